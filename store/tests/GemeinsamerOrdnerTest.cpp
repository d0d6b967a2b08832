// The working folder is shared: other programs, other users and other copies of the
// planner put things there. A save writes only a file of its own and renames it over the
// day; it never writes through a link, never truncates a file it did not create and never
// replaces a day that the user may not write.

#include "Tagesregeln.h"
#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <typeinfo>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace dateistrg;
using namespace testhilfe;
namespace fs = std::filesystem;

namespace {

TTerminTag Tag_Mit(const char* text) {
    TTerminTag t;
    TerminTag_Leeren(t);
    t.Termine[0].Beschreibung.Setzen(text);
    t.Termine[0].Anfang_Stunde = 9;
    t.Termine[0].Ende_Stunde = 10;
    t.Termine[0].Ende_Minute = 0;
    t.Termine[0].Anfang_Minute = 0;
    return t;
}

std::string Inhalt(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void Schreiben(const fs::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << text;
}

class GemeinsamerOrdner : public ::testing::Test {
protected:
    void SetUp() override { Zeitzone("Europe/Berlin"); }

    std::string Gelesen(const std::string& n) {
        TTerminTag t;
        TerminTag_Leeren(t);
        speicher.TerminTag_Lesen(t, n);
        return speicher.DateiFehler() == 0 ? t.Termine[0].Beschreibung.Text() : "Fehler";
    }

    TempOrdner ordner;
    plattform::TestUhr uhr{plattform::lokal(2003, 7, 2, 14, 35, 16)};
    plattform::FehlerDateisystem dateien;
    AufzeichnenderMelder melder;
    TerminSpeicher speicher{{dateien, uhr, melder}};
    const std::string name = "02. 07. 03.dat";
    const std::string anderer = "03. 07. 03.dat";
};

// What may lie at a name that a save could reach for: the old fixed temporary name, a
// hidden name of the new kind, or the day file itself.
struct Gepflanzt {
    const char* was;
    std::function<void(const std::string& ort, const std::string& aussen, const std::string& anderer)> pflanzen;
};

std::vector<Gepflanzt> Pflanzungen() {
    std::vector<Gepflanzt> p{
        {"Ordner", [](const std::string& ort, auto&, auto&) { fs::create_directory(ort); }},
        {"fremde Datei", [](const std::string& ort, auto&, auto&) { Schreiben(ort, "fremd"); }},
    };
#ifndef _WIN32
    p.push_back({"Verweis nach außen",
                 [](const std::string& ort, const std::string& aussen, auto&) { fs::create_symlink(aussen, ort); }});
    p.push_back({"Verweis in den Ordner",
                 [](const std::string& ort, auto&, const std::string& anderer) { fs::create_symlink(anderer, ort); }});
    p.push_back({"Verweis ins Leere",
                 [](const std::string& ort, auto&, auto&) { fs::create_symlink("gibt-es-nicht.dat", ort); }});
    p.push_back({"harter Verweis auf einen anderen Tag",
                 [](const std::string& ort, auto&, const std::string& anderer) { fs::create_hard_link(anderer, ort); }});
    p.push_back({"FIFO", [](const std::string& ort, auto&, auto&) { ASSERT_EQ(::mkfifo(ort.c_str(), 0666), 0); }});
#endif
    return p;
}

TEST_F(GemeinsamerOrdner, GepflanztesWirdNieBeschriebenUndBlockiertNichts) {
    // Outside the working folder, as a link's target would be.
    const fs::path aussen = fs::path(ordner.pfad()).parent_path() / ("wochora-aussen-" + std::to_string(
#ifdef _WIN32
                                                                          GetCurrentProcessId()
#else
                                                                          ::getpid()
#endif
                                                                              ));
    const std::string orte[] = {name + ".tmp", TempPraefix(name) + "tmp",
                                TempName(name, dateien.rechnerName(), dateien.prozessKennung(), "1")};
    for (const auto& g : Pflanzungen()) {
        for (const auto& ort : orte) {
            SCOPED_TRACE(std::string(g.was) + " bei " + ort);
            Schreiben(aussen, "außen");
            Ablegen(speicher, Tag_Mit("anderer Tag"), anderer);
            Ablegen(speicher, Tag_Mit("alt"), name);
            const auto anderBytes = DateiBytes(anderer);
            g.pflanzen(ort, aussen.string(), anderer);
            const auto art = fs::symlink_status(ort).type();

            // The platform's create refuses the name whatever lies there.
            EXPECT_FALSE(dateien.erstellen(ort).has_value());
            melder.meldungen.clear();
            uhr.vorstellen(std::chrono::seconds(2));
            Ablegen(speicher, Tag_Mit("neu"), name);
            EXPECT_TRUE(melder.meldungen.empty()) << melder.meldungen.front().text;
            EXPECT_EQ(Gelesen(name), "neu");
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
            EXPECT_EQ(Inhalt(aussen), "außen");
            EXPECT_EQ(DateiBytes(anderer), anderBytes);
            EXPECT_EQ(fs::symlink_status(ort).type(), art);
            EXPECT_EQ(dateien.offeneDateien(), 0u);

            fs::remove_all(ort);
            fs::remove(aussen);
        }
    }
}

#ifndef _WIN32
// A day kept as a link reads as the file it names; a save replaces the link as a name and
// leaves its target untouched.
TEST_F(GemeinsamerOrdner, TagesdateiAlsVerweisWirdErsetztNichtDurchschrieben) {
    Ablegen(speicher, Tag_Mit("Ziel"), anderer);
    const auto vorher = DateiBytes(anderer);
    fs::create_symlink(anderer, name);
    EXPECT_TRUE(speicher.DateiVorhanden(name));
    EXPECT_EQ(Gelesen(name), "Ziel");
    fs::create_symlink("gibt-es-nicht.dat", "ins-leere.dat");
    EXPECT_FALSE(speicher.DateiVorhanden("ins-leere.dat"));

    Ablegen(speicher, Tag_Mit("neu"), name);
    EXPECT_EQ(speicher.DateiFehler(), 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
    EXPECT_EQ(DateiBytes(anderer), vorher);
    EXPECT_EQ(Gelesen(name), "neu");
}
#endif

#ifndef _WIN32
// Something planted under the name of the folder's lock file is never written through nor
// waited for: the saves and deletes go on without the lock, as on a share that keeps none.
TEST_F(GemeinsamerOrdner, GepflanzteSperrdateiBlockiertNichts) {
    const std::string sperrdatei = plattform::Sperrdatei_Name(name);
    const fs::path aussen = fs::path(ordner.pfad()) / "aussen";
    struct Fall {
        const char* was;
        std::function<void()> pflanzen;
    } faelle[] = {
        {"Verweis", [&] { fs::create_symlink(aussen, sperrdatei); }},
        {"Verweis ins Leere", [&] { fs::create_symlink(fs::path(ordner.pfad()) / "nichts", sperrdatei); }},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(sperrdatei.c_str(), 0666), 0); }},
        {"Ordner", [&] { fs::create_directory(sperrdatei); }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        Schreiben(aussen, "fremd");
        f.pflanzen();
        EXPECT_FALSE(dateien.sperren(name, std::chrono::milliseconds(0)));
        const auto vorher = std::chrono::steady_clock::now();
        EXPECT_EQ(Ablegen(speicher, Tag_Mit("neu"), name), Aenderung::Gespeichert);
        EXPECT_EQ(Gelesen(name), "neu");
        EXPECT_EQ(Tag_Loeschen(speicher, name), Aenderung::Gespeichert);
        EXPECT_FALSE(fs::exists(name));
        EXPECT_LT(std::chrono::steady_clock::now() - vorher, std::chrono::seconds(1));
        EXPECT_TRUE(melder.meldungen.empty()) << melder.meldungen.front().text;
        EXPECT_EQ(Inhalt(aussen), "fremd");
        EXPECT_FALSE(fs::exists(fs::path(ordner.pfad()) / "nichts"));
        EXPECT_EQ(dateien.offeneDateien(), 0u);
        fs::remove(sperrdatei);
    }
}
#endif

// Leftovers of a save that was cut off are no day, and the first save of a run into the
// folder clears away those that this computer's saves left and whose process is gone, of
// every day; nothing else.
TEST_F(GemeinsamerOrdner, ResteAbgebrochenerSpeicherungen) {
    const std::string hier = dateien.rechnerName();
    // No process has this number: beyond Linux's largest, and no multiple of four as on Windows.
    const std::uint64_t vorbei = 99999989;
#ifdef _WIN32
    const std::uint64_t lebt = dateien.prozessKennung();
#else
    const std::uint64_t lebt = static_cast<std::uint64_t>(::getppid());
#endif
    ASSERT_FALSE(dateien.prozessLebt(vorbei));
    ASSERT_TRUE(dateien.prozessLebt(lebt));
    const std::string verwaist[] = {
        TempName(name, hier, vorbei, "abc"),    // this day's
        TempName(anderer, hier, vorbei, "abc"), // another day's
    };
    const std::string bleiben[] = {
        TempName(name, hier, lebt, "abc"),           // a save still under way here
        TempName(name, "anderer-pc", vorbei, "abc"), // another computer's: its processes are unknown here
        "." + name + ".sicherung",                   // the user's own hidden file
        TempPraefix(name, hier) + "kein-prozess.tmp",
        plattform::Sperrdatei_Name(name), // the folder's lock
    };
    for (const auto& n : verwaist)
        Schreiben(n, "rest");
    for (const auto& n : bleiben) Schreiben(n, "rest");
    EXPECT_FALSE(speicher.DateiVorhanden(name));

    Ablegen(speicher, Tag_Mit("neu"), name);
    EXPECT_EQ(speicher.DateiFehler(), 0);
    for (const auto& n : verwaist)
        EXPECT_FALSE(fs::exists(n)) << n;
    for (const auto& n : bleiben) EXPECT_TRUE(fs::exists(n)) << n;
    EXPECT_EQ(Gelesen(name), "neu");

    // Looked for once per folder and run, whichever day is saved: a new leftover waits for
    // the next run.
    for (const auto& n : verwaist)
        Schreiben(n, "rest");
    Ablegen(speicher, Tag_Mit("noch"), name);
    Ablegen(speicher, Tag_Mit("noch"), anderer);
    for (const auto& n : verwaist)
        EXPECT_TRUE(fs::exists(n)) << n;
    TerminSpeicher naechsterLauf{{dateien, uhr, melder}};
    Ablegen(naechsterLauf, Tag_Mit("neuer"), anderer);
    for (const auto& n : verwaist)
        EXPECT_FALSE(fs::exists(n)) << n;
}

// Another program's save that lands at the last moment before the rename, within the same
// two-second step of the stamp, is kept: the change is applied to it instead. The same for
// a delete, and for a day that another program created or deleted.
TEST_F(GemeinsamerOrdner, AenderungLandetAufDemTagDesAnderen) {
    auto termine = [&] {
        TTerminTag t;
        TerminTag_Leeren(t);
        speicher.TerminTag_Lesen(t, name);
        std::vector<std::string> z;
        if (speicher.DateiFehler() == 0)
            for (int k = 0; k < TerminTag_Anzahl(t); ++k) z.push_back(t.Termine[k].Beschreibung.Text());
        return z;
    };
    auto hinzufuegen = [](const char* text, std::uint8_t stunde) {
        return [=](TTerminTag& t) -> std::optional<std::string> {
            const int k = TerminTag_Anzahl(t);
            t.Termine[k].Beschreibung.Setzen(text);
            t.Termine[k].Anfang_Stunde = stunde;
            t.Termine[k].Ende_Stunde = static_cast<std::uint8_t>(stunde + 1);
            t.Termine[k].Anfang_Minute = t.Termine[k].Ende_Minute = 0;
            return std::nullopt;
        };
    };
    auto nichts = [](TTerminTag&) -> std::optional<std::string> { return std::nullopt; };
    struct Fall {
        const char* was;
        bool vorher;                          // the day file exists when read
        const char* anderer;                  // what the other program saves, nullptr: deletes it
        std::function<std::optional<std::string>(TTerminTag&)> aenderung;
        std::vector<std::string> nachher;
    };
    const Fall faelle[] = {
        {"beide fügen hinzu", true, "Arzt", hinzufuegen("Friseur", 10), {"Arzt", "Friseur"}},
        {"der andere legte den Tag an", false, "Arzt", hinzufuegen("Friseur", 10), {"Arzt", "Friseur"}},
        {"der andere löschte den Tag", true, nullptr, hinzufuegen("Friseur", 10), {"Friseur"}},
        // Removing "alt" empties the day, so the file is to go; meanwhile the other saved Arzt.
        {"Löschen des Tages, den der andere änderte", true, "Arzt", nichts, {"Arzt"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        ::unlink(name.c_str());
        if (f.vorher) Ablegen(speicher, Tag_Mit("alt"), name);
        Tagesstand<TTerminTag> tag;
        speicher.Laden(name, tag.tag, tag.stand);
        // The other program acts when this save or delete is about to take the folder's lock
        // for its comparison, the last moment another can act; the clock has not moved. Where
        // the folder keeps no locks, that moment lies between the comparison and the rename;
        // FehlerDateisystem's beiSchritt cannot stop there, and GemeinsamerOrdnerWettlauf
        // shows what the lock is for.
        bool einmal = false;
        dateien.beiSchritt = [&](plattform::Schritt s) {
            if (einmal || s != plattform::Schritt::Sperren) return;
            einmal = true;
            AufzeichnenderMelder m;
            TerminSpeicher anderer{{plattform::systemDateisystem(), uhr, m}};
            if (f.anderer) {
                TTerminTag t = Tag_Mit(f.anderer);
                t.Termine[0].Anfang_Stunde = 8;
                t.Termine[0].Ende_Stunde = 9;
                Ablegen(anderer, t, name);
            } else {
                Tag_Loeschen(anderer, name);
            }
        };
        // Pre-existing "alt" goes first, so that every case starts from the same content.
        auto aenderung = [&](TTerminTag& t) {
            for (int k = 0; k < TerminTag_Anzahl(t); ++k)
                if (t.Termine[k].Beschreibung.Text() == "alt") {
                    for (int i = k; i + 1 < 20; ++i) t.Termine[i] = t.Termine[i + 1];
                    TerminSlot_Leeren(t.Termine[19]);
                }
            return f.aenderung(t);
        };
        std::string grund;
        melder.meldungen.clear();
        const auto e = speicher.Aendern(name, tag, aenderung, nullptr, grund);
        dateien.beiSchritt = nullptr;
        EXPECT_TRUE(einmal);
        EXPECT_EQ(e, Aenderung::Gespeichert);
        EXPECT_TRUE(melder.meldungen.empty()) << melder.meldungen.front().text;
        EXPECT_EQ(termine(), f.nachher);
        EXPECT_EQ(fs::exists(name), !f.nachher.empty());
        EXPECT_TRUE(TempReste(name).empty());
        EXPECT_EQ(dateien.offeneDateien(), 0u);
    }
}

// A day that changes under every attempt is given up with a message, and nothing of the
// other program's is lost.
TEST_F(GemeinsamerOrdner, TagDerSichStaendigAendertWirdAufgegeben) {
    Ablegen(speicher, Tag_Mit("alt"), name);
    Tagesstand<TTerminTag> tag;
    speicher.Laden(name, tag.tag, tag.stand);
    int runde = 0;
    dateien.beiSchritt = [&](plattform::Schritt s) {
        if (s != plattform::Schritt::Flush) return;
        AufzeichnenderMelder m;
        uhr.vorstellen(std::chrono::seconds(2));
        Ablegen(TerminSpeicher({plattform::systemDateisystem(), uhr, m}), Tag_Mit(("anders " + std::to_string(++runde)).c_str()), name);
    };
    std::string grund;
    const auto e = speicher.Aendern(
        name, tag, [](TTerminTag& t) -> std::optional<std::string> {
            t.Termine[0].Beschreibung.Setzen("meins");
            return std::nullopt;
        },
        nullptr, grund);
    dateien.beiSchritt = nullptr;
    EXPECT_EQ(e, Aenderung::Fehler);
    EXPECT_EQ(runde, Aenderung_Versuche);
    EXPECT_EQ(melder.texte(), std::vector<std::string>{"Die Termindatei konnte nicht gespeichert werden!"});
    EXPECT_EQ(Gelesen(name), "anders " + std::to_string(runde));
    EXPECT_TRUE(TempReste(name).empty());
}

#ifdef _WIN32
TEST_F(GemeinsamerOrdner, SchreibgeschuetzterTagBleibt) {
    Ablegen(speicher, Tag_Mit("alt"), name);
    const auto vorher = DateiBytes(name);
    ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));
    uhr.vorstellen(std::chrono::seconds(2));
    Ablegen(speicher, Tag_Mit("neu"), name);
    EXPECT_EQ(speicher.DateiFehler(), 1);
    EXPECT_EQ(melder.texte().back(), "Die Termindatei konnte nicht erstellt werden!");
    EXPECT_EQ(DateiBytes(name), vorher);
    EXPECT_TRUE(GetFileAttributesA(name.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(TempReste(name).empty());
    SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
}
#else
struct Schutz {
    const char* was;
    mode_t modus;
    uid_t besitzer;
    gid_t gruppe;
    bool ersetzbar;
    gid_t gruppeDanach; // the new file's group
    std::uint8_t fehler = 0;
    const char* meldung = nullptr;
};

// Only a day that no one may write is refused, as Windows refuses a read-only file; in a
// folder the user may write, a day saved last by someone else is the user's to replace, and
// it keeps its mode and, where the user belongs to it, its group.
TEST_F(GemeinsamerOrdner, TagDenDerBenutzerNichtSchreibenDarfBleibt) {
    if (::getuid() != 0) GTEST_SKIP() << "nur als root lassen sich Tage anderer Benutzer anlegen";
    fs::permissions(ordner.pfad(), fs::perms::all);
    const Schutz faelle[] = {
        {"eigener Tag mit Modus 444", 0444, 65534, 65534, false, 65534, 1,
         "Die Termindatei konnte nicht erstellt werden!"},
        // Not even readable: the day is refused before anything is written.
        {"fremder Tag mit Modus 400", 0400, 0, 0, false, 0, 2, "Die Termindatei konnte nicht geöffnet werden!"},
        {"eigener Tag mit Modus 640", 0640, 65534, 65534, true, 65534},
        {"fremder Tag, 644", 0644, 0, 0, true, 65534},
        {"Tag des Mitbenutzers in der gemeinsamen Gruppe, 664", 0664, 0, 100, true, 100},
        {"Tag einer Gruppe, der der Benutzer nicht angehört, 664", 0664, 0, 0, true, 65534},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        ::unlink(name.c_str());
        Ablegen(speicher, Tag_Mit("alt"), name);
        ASSERT_EQ(::chown(name.c_str(), f.besitzer, f.gruppe), 0);
        ASSERT_EQ(::chmod(name.c_str(), f.modus), 0);
        const auto vorher = DateiBytes(name);

        const int ergebnis = AlsNiemand([&] {
            plattform::TestUhr kindUhr{plattform::lokal(2003, 7, 2, 14, 40, 0)};
            AufzeichnenderMelder kindMelder;
            TerminSpeicher s{{plattform::systemDateisystem(), kindUhr, kindMelder}};
            Ablegen(s, Tag_Mit("neu"), name);
            if (f.ersetzbar) {
                EXPECT_EQ(s.DateiFehler(), 0);
                EXPECT_TRUE(kindMelder.meldungen.empty());
            } else {
                EXPECT_EQ(s.DateiFehler(), f.fehler);
                EXPECT_EQ(kindMelder.texte(), std::vector<std::string>{f.meldung});
            }
            EXPECT_TRUE(TempReste(name).empty());
        });
        EXPECT_EQ(ergebnis, 0);

        struct stat st{};
        ASSERT_EQ(::lstat(name.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, f.modus); // a replaced day keeps its rights too
        if (f.ersetzbar) {
            EXPECT_EQ(st.st_uid, 65534u);
            EXPECT_EQ(st.st_gid, f.gruppeDanach);
            EXPECT_NE(DateiBytes(name), vorher);
            ::chmod(name.c_str(), 0644);
            EXPECT_EQ(Gelesen(name), "neu");
        } else {
            EXPECT_EQ(DateiBytes(name), vorher);
        }
    }
}

// A household's folder, shared through a group: one member saves a day, with the mode their
// umask gives (0644); another member reads and shows it, and a new appointment of theirs
// joins the first one's instead of replacing the day.
TEST_F(GemeinsamerOrdner, ZweiterBenutzerLiestUndErgaenztDenTagDesErsten) {
    if (::getuid() != 0) GTEST_SKIP() << "nur als root lassen sich zwei Benutzer spielen";
    ASSERT_EQ(::chown(ordner.pfad().c_str(), 0, 100), 0);
    ASSERT_EQ(::chmod(ordner.pfad().c_str(), 02775), 0);
    EXPECT_EQ(AlsBenutzer(65534,
                          [&] {
                              ::umask(022);
                              AufzeichnenderMelder m;
                              TerminSpeicher s{{plattform::systemDateisystem(), uhr, m}};
                              Ablegen(s, Tag_Mit("Arzt"), name);
                              EXPECT_EQ(s.DateiFehler(), 0);
                          }),
              0);
    struct stat st{};
    ASSERT_EQ(::lstat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // The folder's lock file, made by the first: the second may not write it, but may lock it
    // through a handle for reading, and a lock held by one keeps the other out.
    const std::string sperrdatei = plattform::Sperrdatei_Name(name);
    ASSERT_EQ(::lstat(sperrdatei.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    auto& ds = plattform::systemDateisystem();
    {
        const auto gehalten = ds.sperren(name, std::chrono::milliseconds(0));
        ASSERT_TRUE(gehalten);
        EXPECT_EQ(AlsBenutzer(65533, [&] { EXPECT_FALSE(ds.sperren(name, std::chrono::milliseconds(50))); }), 0);
        ds.entsperren(*gehalten);
    }
    EXPECT_EQ(AlsBenutzer(65533,
                          [&] {
                              const auto sperre = ds.sperren(name, std::chrono::milliseconds(0));
                              EXPECT_TRUE(sperre);
                              if (sperre) ds.entsperren(*sperre);
                              ::umask(022);
                              AufzeichnenderMelder m;
                              TerminSpeicher s{{plattform::systemDateisystem(), uhr, m}};
                              TTerminTag tag;
                              Stand stand;
                              Gesehen gesehen;
                              s.Zeigen(name, {tag, stand, gesehen});
                              EXPECT_TRUE(m.meldungen.empty()) << m.texte().front();
                              ASSERT_EQ(TerminTag_Anzahl(tag), 1);
                              EXPECT_EQ(tag.Termine[0].Beschreibung.Text(), "Arzt");
                              const auto e = s.Aendern(
                                  name, {tag, stand, gesehen},
                                  [](TTerminTag& t) -> std::optional<std::string> {
                                      Termin_Eintragen(t, 1, "Friseur", 10, 0, 11, 0);
                                      return std::nullopt;
                                  },
                                  nullptr);
                              EXPECT_EQ(e, Aenderung::Gespeichert);
                              EXPECT_TRUE(m.meldungen.empty()) << m.texte().front();
                          }),
              0);
    TTerminTag t;
    speicher.TerminTag_Lesen(t, name);
    ASSERT_EQ(speicher.DateiFehler(), 0);
    ASSERT_EQ(TerminTag_Anzahl(t), 2);
    EXPECT_EQ(t.Termine[0].Beschreibung.Text(), "Arzt");
    EXPECT_EQ(t.Termine[1].Beschreibung.Text(), "Friseur");
}

// A folder the user may write but not read (mode 0333): a save and a delete happen, and
// neither is reported as failed for want of syncing the folder.
TEST_F(GemeinsamerOrdner, OrdnerOhneLeserechtSpeichertUndLoescht) {
    if (::getuid() != 0) GTEST_SKIP() << "nur als root lässt sich der Ordner einem anderen geben";
    ASSERT_EQ(::chown(ordner.pfad().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(ordner.pfad().c_str(), 0333), 0);
    const int ergebnis = AlsNiemand([&] {
        plattform::TestUhr kindUhr{plattform::lokal(2003, 7, 2, 14, 40, 0)};
        AufzeichnenderMelder kindMelder;
        TerminSpeicher s{{plattform::systemDateisystem(), kindUhr, kindMelder}};
        Ablegen(s, Tag_Mit("neu"), name);
        EXPECT_EQ(s.DateiFehler(), 0);
        EXPECT_EQ(::access(name.c_str(), F_OK), 0);
        Tag_Loeschen(s, name);
        EXPECT_EQ(s.DateiFehler(), 0);
        EXPECT_TRUE(kindMelder.meldungen.empty()) << kindMelder.texte().front();
        EXPECT_NE(::access(name.c_str(), F_OK), 0);
    });
    ::chmod(ordner.pfad().c_str(), 0755);
    EXPECT_EQ(ergebnis, 0);
}

// Times beyond any calendar year (tmpfs and btrfs keep them) read as a changed file.
TEST_F(GemeinsamerOrdner, UnumrechenbareDateizeitGiltAlsGeaendert) {
    const std::string orte[] = {"/dev/shm", ordner.pfad()};
    bool geprueft = false;
    for (const auto& o : orte) {
        if (!fs::is_directory(o)) continue;
        const std::string pfad = o + "/wochora-zeit-" + std::to_string(::getpid()) + ".dat";
        Ablegen(speicher, Tag_Mit("x"), pfad);
        ASSERT_EQ(speicher.DateiFehler(), 0);
        const timespec zeiten[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(1) << 56, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, pfad.c_str(), zeiten, 0), 0);
        struct stat st{};
        ::stat(pfad.c_str(), &st);
        if (st.st_mtim.tv_sec == zeiten[1].tv_sec) {
            EXPECT_EQ(Gelesen(pfad), "Fehler");
            EXPECT_EQ(speicher.DateiFehler(), 7);
            geprueft = true;
        }
        ::unlink(pfad.c_str());
        if (geprueft) break;
    }
    if (!geprueft) GTEST_SKIP() << "kein Dateisystem hier hält solche Zeiten";
}
#endif

} // namespace
