// The working folder is shared: other programs, other users and other copies of the
// planner put things there. A save writes only a file of its own and renames it over the
// day; it never writes through a link, never truncates a file it did not create and never
// replaces a day that the user may not write.

#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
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
    const std::string orte[] = {name + ".tmp", TempPraefix(name) + "tmp", TempPraefix(name) + "1.0.tmp"};
    for (const auto& g : Pflanzungen()) {
        for (const auto& ort : orte) {
            SCOPED_TRACE(std::string(g.was) + " bei " + ort);
            Schreiben(aussen, "außen");
            speicher.TerminTag_Schreiben(Tag_Mit("anderer Tag"), anderer);
            speicher.TerminTag_Schreiben(Tag_Mit("alt"), name);
            const auto anderBytes = DateiBytes(anderer);
            g.pflanzen(ort, aussen.string(), anderer);
            const auto art = fs::symlink_status(ort).type();

            // The platform's create refuses the name whatever lies there.
            EXPECT_FALSE(dateien.erstellen(ort).has_value());
            melder.meldungen.clear();
            uhr.vorstellen(std::chrono::seconds(2));
            speicher.TerminTag_Schreiben(Tag_Mit("neu"), name);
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
// A link in the day file's own place is replaced as a name; its target stays untouched,
// and reading never follows it.
TEST_F(GemeinsamerOrdner, TagesdateiAlsVerweisWirdErsetztNichtDurchschrieben) {
    speicher.TerminTag_Schreiben(Tag_Mit("Ziel"), anderer);
    const auto vorher = DateiBytes(anderer);
    fs::create_symlink(anderer, name);
    EXPECT_FALSE(speicher.DateiVorhanden(name));

    speicher.TerminTag_Schreiben(Tag_Mit("neu"), name);
    EXPECT_EQ(speicher.DateiFehler(), 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
    EXPECT_EQ(DateiBytes(anderer), vorher);
    EXPECT_EQ(Gelesen(name), "neu");
}
#endif

// Leftovers of a save that was cut off are no day, and a later save of the same day clears
// them away once they are old enough that no save can still be writing them.
TEST_F(GemeinsamerOrdner, ResteAbgebrochenerSpeicherungen) {
    const std::string alt = TempPraefix(name) + "77.abc.tmp";
    const std::string frisch = TempPraefix(name) + "78.abc.tmp";
    const std::string fremd = TempPraefix(anderer) + "77.abc.tmp";
    for (const auto& n : {alt, frisch, fremd}) Schreiben(n, "rest");
    EXPECT_FALSE(speicher.DateiVorhanden(name));

    // Nothing is old yet: all stay.
    speicher.TerminTag_Schreiben(Tag_Mit("neu"), name);
    EXPECT_EQ(TempReste(name).size(), 2u);
    EXPECT_TRUE(dateien.verwaist(TempPraefix(name), std::chrono::seconds(3600)).empty());

    // Once they are old, the first save of that day in the next run of the program removes
    // them, and only them.
    dateien.verwaistAb = std::chrono::seconds(0);
    speicher.TerminTag_Schreiben(Tag_Mit("noch"), name);
    EXPECT_EQ(TempReste(name).size(), 2u); // this run has looked already
    TerminSpeicher naechsterLauf{{dateien, uhr, melder}};
    naechsterLauf.TerminTag_Schreiben(Tag_Mit("neuer"), name);
    EXPECT_EQ(speicher.DateiFehler(), 0);
    EXPECT_TRUE(TempReste(name).empty());
    EXPECT_TRUE(fs::exists(fremd));
    EXPECT_EQ(Gelesen(name), "neuer");
}

#ifdef _WIN32
TEST_F(GemeinsamerOrdner, SchreibgeschuetzterTagBleibt) {
    speicher.TerminTag_Schreiben(Tag_Mit("alt"), name);
    const auto vorher = DateiBytes(name);
    ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));
    uhr.vorstellen(std::chrono::seconds(2));
    speicher.TerminTag_Schreiben(Tag_Mit("neu"), name);
    EXPECT_EQ(speicher.DateiFehler(), 1);
    EXPECT_EQ(melder.texte().back(), "Die Termindatei konnte nicht erstellt werden!");
    EXPECT_EQ(DateiBytes(name), vorher);
    EXPECT_TRUE(GetFileAttributesA(name.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(TempReste(name).empty());
    SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
}
#else
// Root passes every permission check, so the user is played by a child process that has
// dropped to nobody. The child's verdict is its exit status.
int AlsNiemand(const std::function<void()>& tun) {
    const pid_t kind = ::fork();
    if (kind == 0) {
        if (::getuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
            ::_exit(3);
        tun();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

struct Schutz {
    const char* was;
    mode_t modus;
    bool gehoertNiemand;
    bool ersetzbar;
};

TEST_F(GemeinsamerOrdner, TagDenDerBenutzerNichtSchreibenDarfBleibt) {
    const bool root = ::getuid() == 0;
    // The user may create files in the folder, as in a shared working folder.
    fs::permissions(ordner.pfad(), fs::perms::all);
    const Schutz faelle[] = {
        {"Modus 444", 0444, true, false},
        {"gehört einem anderen", 0644, false, false},
        {"eigener Tag mit Modus 640", 0640, true, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        if (!f.gehoertNiemand && !root) continue; // only root can give a file away
        ::unlink(name.c_str());
        speicher.TerminTag_Schreiben(Tag_Mit("alt"), name);
        ASSERT_EQ(::chmod(name.c_str(), f.modus), 0);
        if (root) {
            ASSERT_EQ(::chown(name.c_str(), f.gehoertNiemand ? 65534 : 0, f.gehoertNiemand ? 65534 : 0), 0);
        }
        const auto vorher = DateiBytes(name);

        const int ergebnis = AlsNiemand([&] {
            plattform::TestUhr kindUhr{plattform::lokal(2003, 7, 2, 14, 40, 0)};
            AufzeichnenderMelder kindMelder;
            TerminSpeicher s{{plattform::systemDateisystem(), kindUhr, kindMelder}};
            s.TerminTag_Schreiben(Tag_Mit("neu"), name);
            if (f.ersetzbar) {
                EXPECT_EQ(s.DateiFehler(), 0);
                EXPECT_TRUE(kindMelder.meldungen.empty());
            } else {
                EXPECT_EQ(s.DateiFehler(), 1);
                EXPECT_EQ(kindMelder.texte(),
                          std::vector<std::string>{"Die Termindatei konnte nicht erstellt werden!"});
            }
            EXPECT_TRUE(TempReste(name).empty());
        });
        EXPECT_EQ(ergebnis, 0);

        struct stat st{};
        ASSERT_EQ(::lstat(name.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, f.modus); // a replaced day keeps its rights too
        if (f.ersetzbar) {
            EXPECT_NE(DateiBytes(name), vorher);
            ::chmod(name.c_str(), 0644);
            EXPECT_EQ(Gelesen(name), "neu");
        } else {
            EXPECT_EQ(DateiBytes(name), vorher);
        }
    }
}

// Times beyond any calendar year (tmpfs and btrfs keep them) read as a changed file.
TEST_F(GemeinsamerOrdner, UnumrechenbareDateizeitGiltAlsGeaendert) {
    const std::string orte[] = {"/dev/shm", ordner.pfad()};
    bool geprueft = false;
    for (const auto& o : orte) {
        if (!fs::is_directory(o)) continue;
        const std::string pfad = o + "/wochora-zeit-" + std::to_string(::getpid()) + ".dat";
        speicher.TerminTag_Schreiben(Tag_Mit("x"), pfad);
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
