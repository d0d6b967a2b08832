// The one guarded change through which every program writes a day, for both kinds of day:
// what it writes, what the user is told, and that a day it must not replace stays byte for
// byte as it was.

#include "MonitorLeser.h"
#include "Tagesregeln.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace dateistrg;
using namespace testhilfe;
using plattform::lokal;
using plattform::Schritt;
namespace fs = std::filesystem;

namespace {

// Entries are told apart by their text; both kinds are changed the way their planner does.
template <class Art> struct Art_Hilfe;

template <> struct Art_Hilfe<TerminArt> {
    using Speicher = TerminSpeicher;
    static std::string Name() { return TerminDateiName(MachDatum(2003, 7, 2)); }
    static std::vector<std::string> Namen(const TTerminTag& t) {
        std::vector<std::string> n;
        for (int k = 0; k < TerminTag_Anzahl(t); ++k)
            n.push_back(t.Termine[k].Beschreibung.Text());
        return n;
    }
    static std::optional<std::string> Hinzu(TTerminTag& t, const std::string& text) {
        const int k = TerminTag_Anzahl(t);
        if (k >= Max_Termine) return "voll";
        const auto stunde = static_cast<std::uint8_t>(text[0] - 'A' + 6);
        Termin_Eintragen(t, static_cast<std::uint8_t>(k), text, stunde, 0, stunde, 30);
        return std::nullopt;
    }
    static int Finden(const TTerminTag& t, const std::string& text) {
        for (int k = 0; k < TerminTag_Anzahl(t); ++k)
            if (t.Termine[k].Beschreibung.Text() == text) return k;
        return -1;
    }
    static std::optional<std::string> Umbenennen(TTerminTag& t, const std::string& alt, const std::string& neu) {
        const int k = Finden(t, alt);
        if (k < 0) return "weg";
        t.Termine[k].Beschreibung.Setzen(neu);
        return std::nullopt;
    }
    static std::optional<std::string> Entfernen(TTerminTag& t, const std::string& text) {
        const int k = Finden(t, text);
        if (k < 0) return "weg";
        for (int i = k; i + 1 < Max_Termine; ++i)
            t.Termine[i] = t.Termine[i + 1];
        TerminSlot_Leeren(t.Termine[Max_Termine - 1]);
        return std::nullopt;
    }
};

template <> struct Art_Hilfe<GeburtstagArt> {
    using Speicher = GeburtstagSpeicher;
    static std::string Name() { return GeburtstagDateiName(2, 7); }
    static std::vector<std::string> Namen(const TGeburtstagTag& t) {
        std::vector<std::string> n;
        for (const auto& g : t.Geburtstage)
            if (!g.Name.Leer()) n.push_back(g.Name.Text());
        return n;
    }
    static std::optional<std::string> Hinzu(TGeburtstagTag& t, const std::string& name) {
        for (auto& g : t.Geburtstage)
            if (g.Name.Leer()) {
                g.Name.Setzen(name);
                g.Jahr = 1990;
                return std::nullopt;
            }
        return "voll";
    }
    static int Finden(const TGeburtstagTag& t, const std::string& name) {
        for (int k = 0; k < Max_Geburtstage; ++k)
            if (!t.Geburtstage[k].Name.Leer() && t.Geburtstage[k].Name.Text() == name) return k;
        return -1;
    }
    static std::optional<std::string> Umbenennen(TGeburtstagTag& t, const std::string& alt, const std::string& neu) {
        const int k = Finden(t, alt);
        if (k < 0) return "weg";
        t.Geburtstage[k].Name.Setzen(neu);
        return std::nullopt;
    }
    static std::optional<std::string> Entfernen(TGeburtstagTag& t, const std::string& name) {
        const int k = Finden(t, name);
        if (k < 0) return "weg";
        t.Geburtstage[k].Name.Laenge = 0;
        t.Geburtstage[k].Jahr = 0;
        Luecken_Schliessen(t);
        return std::nullopt;
    }
};

enum class Op { Neu, Bearbeiten, Loeschen };
const char* OpText(Op o) { return o == Op::Neu ? "neu" : o == Op::Bearbeiten ? "bearbeiten" : "löschen"; }

// A code of the kind's messages, or the refusal of a day that was not read cleanly, or the
// reason a change no longer fits (told as a notice).
enum Erwartet : int { Ablehnung = -1, Weg = -2 };

struct Ausgang {
    Aenderung aenderung;
    std::optional<std::vector<std::string>> nachher; // nothing: the file byte for byte as before
    std::vector<int> meldungen;
};

struct Lage {
    const char* was;
    // Runs before the day is shown, and after it is shown (another program at work).
    std::function<void(const std::string&name)> vorher, nachher;
    std::vector<int> beimLaden; // codes told while the day is shown
    Ausgang neu, bearbeiten, loeschen;
};

template <class Art> class Tagesaenderung : public ::testing::Test {
protected:
    using H = Art_Hilfe<Art>;
    using Tag = typename Art::Tag;
    void SetUp() override { Zeitzone("Europe/Berlin"); }

    TempOrdner ordner;
    plattform::TestUhr uhr{lokal(2003, 7, 2, 9, 0, 0)};
    plattform::FehlerDateisystem dateien;
    AufzeichnenderMelder melder;
    typename H::Speicher speicher{{dateien, uhr, melder}};

    Tag Mit(std::initializer_list<const char*> namen) {
        Tag t{};
        Art::Leeren(t);
        for (const char* n : namen)
            H::Hinzu(t, n);
        return t;
    }
    std::string Text(int code, const std::string& name) {
        if (code == Ablehnung) return Art::Nicht_Ersetzbar(name);
        if (code == Weg) return "weg";
        return Art::Meldung(static_cast<std::uint8_t>(code));
    }
    std::vector<std::string> Texte(const std::vector<int>& codes, const std::string& name) {
        std::vector<std::string> t;
        for (int c : codes)
            t.push_back(Text(c, name));
        return t;
    }
};

using Arten = ::testing::Types<TerminArt, GeburtstagArt>;
TYPED_TEST_SUITE(Tagesaenderung, Arten);

TYPED_TEST(Tagesaenderung, JedeLageMitJederAenderung) {
    using H = typename TestFixture::H;
    using Tag = typename TestFixture::Tag;
    const std::string name = H::Name();
    auto& dateien = this->dateien;
    const std::vector<std::string> leer;
    const Lage lagen[] = {
        {"sauber gelesen",
         nullptr,
         nullptr,
         {},
         {Aenderung::Gespeichert, std::vector<std::string>{"A", "B"}, {}},
         {Aenderung::Gespeichert, std::vector<std::string>{"A2"}, {}},
         {Aenderung::Gespeichert, leer, {}}},
        // Copied without its time, touched by a backup tool, or caught between another
        // program's rename and its time fix: shown empty, and never saved over.
        {"Stempel passt nicht zur Zeit",
         [](const std::string& n) { DateizeitVerschieben(n, 60); },
         nullptr,
         {code::Geaendert},
         {Aenderung::Nicht_Lesbar, std::nullopt, {Ablehnung}},
         {Aenderung::Nicht_Lesbar, std::nullopt, {Ablehnung}},
         {Aenderung::Nicht_Lesbar, std::nullopt, {Ablehnung}}},
        {"Datei zu kurz",
         [](const std::string& n) {
             auto b = DateiBytes(n);
             const std::string kopie = n + ".kopie";
             DateiSchreiben(kopie, b);
             DateizeitUebernehmen(n, kopie);
             b.pop_back();
             DateiSchreiben(n, b);
             DateizeitUebernehmen(kopie, n);
             fs::remove(kopie);
         },
         nullptr,
         {code::Lesen},
         {Aenderung::Nicht_Lesbar, std::nullopt, {Ablehnung}},
         {Aenderung::Nicht_Lesbar, std::nullopt, {Ablehnung}},
         {Aenderung::Nicht_Lesbar, std::nullopt, {Ablehnung}}},
        // Unreadable for a moment: the change reads the day anew and applies to it.
        {"einmal nicht lesbar",
         [&dateien](const std::string&) { dateien.scheitern(Schritt::Lesen); },
         nullptr,
         {code::Lesen},
         {Aenderung::Gespeichert, std::vector<std::string>{"A", "B"}, {}},
         {Aenderung::Gespeichert, std::vector<std::string>{"A2"}, {}},
         {Aenderung::Gespeichert, leer, {}}},
#ifndef _WIN32
        {"schreibgeschützt",
         nullptr,
         [](const std::string& n) { ::chmod(n.c_str(), 0444); },
         {},
         {Aenderung::Fehler, std::nullopt, {code::Erstellen}},
         {Aenderung::Fehler, std::nullopt, {code::Erstellen}},
         {Aenderung::Fehler, std::nullopt, {code::Loeschen}}},
#endif
        {"inzwischen gelöscht",
         nullptr,
         [](const std::string& n) { fs::remove(n); },
         {},
         {Aenderung::Gespeichert, std::vector<std::string>{"B"}, {}},
         {Aenderung::Passt_Nicht, leer, {Weg}},
         {Aenderung::Passt_Nicht, leer, {Weg}}},
        {"von einem anderen Programm geändert",
         nullptr,
         [this](const std::string& n) {
             AufzeichnenderMelder m;
             typename H::Speicher anderer{{plattform::systemDateisystem(), this->uhr, m}};
             Tag t = this->Mit({"A", "C"});
             Tag_Ablegen(anderer, n, t);
         },
         {},
         {Aenderung::Gespeichert, std::vector<std::string>{"A", "C", "B"}, {}},
         {Aenderung::Gespeichert, std::vector<std::string>{"A2", "C"}, {}},
         {Aenderung::Gespeichert, std::vector<std::string>{"C"}, {}}},
    };
    // FAT keeps no modes, and NTFS and the network mounts show their own: a file made
    // read-only by its mode is a case for the folders of this machine only.
    const bool modi = std::getenv("WOCHORA_ORDNER_ART") == nullptr;
    for (const Lage& lage : lagen) {
        if (!modi && std::string(lage.was) == "schreibgeschützt") continue;
        for (const Op op : {Op::Neu, Op::Bearbeiten, Op::Loeschen}) {
            SCOPED_TRACE(std::string(lage.was) + ", " + OpText(op));
            fs::remove(name);
            dateien.zuruecksetzen();
            Tag_Ablegen(this->speicher, name, this->Mit({"A"}));
            this->uhr.vorstellen(std::chrono::seconds(10));
            if (lage.vorher) lage.vorher(name);

            // The day as a window shows it.
            Tag tag{};
            Stand stand;
            Gesehen gesehen;
            this->melder.meldungen.clear();
            this->speicher.Zeigen(name, {tag, stand, gesehen});
            EXPECT_EQ(this->melder.texte(), this->Texte(lage.beimLaden, name));
            if (lage.nachher) lage.nachher(name);
            const bool da = fs::exists(name);
            const auto vorher = da ? DateiBytes(name) : std::vector<unsigned char>{};

            this->melder.meldungen.clear();
            const Ausgang& soll = op == Op::Neu ? lage.neu : op == Op::Bearbeiten ? lage.bearbeiten : lage.loeschen;
            const auto e = this->speicher.Aendern(
                name, {tag, stand, gesehen},
                [&](Tag& t) -> std::optional<std::string> {
                    if (op == Op::Neu) return H::Hinzu(t, "B");
                    if (op == Op::Bearbeiten) return H::Umbenennen(t, "A", "A2");
                    return H::Entfernen(t, "A");
                },
                nullptr);
            EXPECT_EQ(e, soll.aenderung);
            EXPECT_EQ(this->melder.texte(), this->Texte(soll.meldungen, name));
            if (!soll.nachher) {
                ASSERT_EQ(fs::exists(name), da);
                EXPECT_EQ(DateiBytes(name), vorher) << "die Datei wurde verändert";
            } else {
                EXPECT_EQ(fs::exists(name), !soll.nachher->empty());
                Tag gelesen{};
                TypeParam::Leeren(gelesen);
                if (fs::exists(name)) this->speicher.Lesen(name, gelesen);
                EXPECT_EQ(H::Namen(gelesen), *soll.nachher);
            }
            // What the window shows afterwards is what the file holds, or the empty day of a
            // file it must not touch.
            if (soll.aenderung == Aenderung::Nicht_Lesbar) {
                EXPECT_TRUE(H::Namen(tag).empty());
            }
            EXPECT_EQ(dateien.offeneDateien(), 0u);
            EXPECT_TRUE(TempReste(name).empty());
#ifndef _WIN32
            if (fs::exists(name)) ::chmod(name.c_str(), 0644);
#endif
        }
    }
}

// A refused day is asked about before the user types a change, and a day that reads cleanly
// by now is shown and may be changed.
TYPED_TEST(Tagesaenderung, AenderbarFragtVorDerEingabe) {
    using H = typename TestFixture::H;
    using Tag = typename TestFixture::Tag;
    const std::string name = H::Name();
    Tag_Ablegen(this->speicher, name, this->Mit({"A"}));
    DateizeitVerschieben(name, 60);
    Tag tag{};
    Stand stand;
    Gesehen gesehen;
    this->speicher.Zeigen(name, {tag, stand, gesehen});
    this->melder.meldungen.clear();
    int gezeigt = 0;
    EXPECT_FALSE(this->speicher.Aenderbar(name, {tag, stand, gesehen}, [&] { ++gezeigt; }));
    EXPECT_EQ(this->melder.texte(), std::vector<std::string>{TypeParam::Nicht_Ersetzbar(name)});
    EXPECT_EQ(gezeigt, 0);

    // The program that saved it fixes the time: now the day shows and takes the change.
    DateizeitVerschieben(name, -60);
    this->melder.meldungen.clear();
    EXPECT_TRUE(this->speicher.Aenderbar(name, {tag, stand, gesehen}, [&] { ++gezeigt; }));
    EXPECT_EQ(gezeigt, 1);
    EXPECT_TRUE(this->melder.meldungen.empty());
    EXPECT_EQ(H::Namen(tag), std::vector<std::string>{"A"});
}

// The look once a second: a day caught unclean reads again at the next look, though its
// bytes did not change, and shows once it reads cleanly; a shown day that another program
// touched is shown as loading it would show it, once, and the monitor agrees.
TYPED_TEST(Tagesaenderung, NachschauHoltEinenUnsauberenTagZurueck) {
    using H = typename TestFixture::H;
    using Tag = typename TestFixture::Tag;
    const std::string name = H::Name();
    Tag_Ablegen(this->speicher, name, this->Mit({"A"}));
    Tag tag{};
    Stand stand;
    Gesehen gesehen;
    this->speicher.Zeigen(name, {tag, stand, gesehen});
    ASSERT_EQ(H::Namen(tag), std::vector<std::string>{"A"});

    // Touched: the bytes are the same, the time is not.
    DateizeitVerschieben(name, 2);
    this->melder.meldungen.clear();
    EXPECT_TRUE(this->speicher.Nachschauen(name, {tag, stand, gesehen}));
    EXPECT_TRUE(H::Namen(tag).empty());
    EXPECT_EQ(this->melder.texte(), std::vector<std::string>{TypeParam::Meldung(code::Geaendert)});
    MonitorLeser leser{{this->dateien, this->uhr, this->melder}};
    Tag beimMonitor = this->Mit({"vorher"});
    if constexpr (std::is_same_v<TypeParam, TerminArt>)
        leser.TerminTag_Lesen(beimMonitor, name);
    else
        leser.GeburtstagTag_Lesen(name, beimMonitor);
    EXPECT_EQ(leser.DateiFehler(), code::Geaendert);
    EXPECT_EQ(H::Namen(beimMonitor), std::vector<std::string>{"vorher"}) << "der Monitor nahm den Tag";
    // Said once: the next looks find nothing new.
    this->melder.meldungen.clear();
    EXPECT_FALSE(this->speicher.Nachschauen(name, {tag, stand, gesehen}));
    EXPECT_FALSE(this->speicher.Nachschauen(name, {tag, stand, gesehen}));
    EXPECT_TRUE(this->melder.meldungen.empty());

    // Its time put right: the next look shows the day, with the same bytes as before.
    DateizeitVerschieben(name, -2);
    EXPECT_TRUE(this->speicher.Nachschauen(name, {tag, stand, gesehen}));
    EXPECT_EQ(H::Namen(tag), std::vector<std::string>{"A"});
    EXPECT_TRUE(this->melder.meldungen.empty());
    EXPECT_TRUE(stand.sauber);
}

// A day saved under one time zone reads clean under any other: its stamp and its file time
// are both local, and differ by the zones' difference. A stamp that is off by anything else
// is still another program's change.
TYPED_TEST(Tagesaenderung, ZeitzonenwechselIstKeineAenderung) {
    using H = typename TestFixture::H;
    using Tag = typename TestFixture::Tag;
    const std::string name = H::Name();
    const std::string verschoben = "verschoben.dat";
    struct Fall {
        const char* geschrieben;
        plattform::Zeitpunkt wann;
    };
    // Both seasons of the writer's zone.
    const Fall faelle[] = {{"Europe/Berlin", lokal(2003, 7, 2, 9, 0, 0)},
                           {"Europe/Berlin", lokal(2003, 1, 15, 23, 30, 0)}};
    for (const Fall& f : faelle) {
        for (const char* gelesen : {"America/New_York", "Asia/Kolkata", "Australia/Sydney", "Europe/Berlin"}) {
            SCOPED_TRACE(std::string(f.geschrieben) + " → " + gelesen);
            Zeitzone(f.geschrieben);
            fs::remove(name);
            this->uhr.stellen(f.wann);
            Tag_Ablegen(this->speicher, name, this->Mit({"A"}));
            DateiSchreiben(verschoben, DateiBytes(name));
            DateizeitUebernehmen(name, verschoben);
            DateizeitVerschieben(verschoben, 2);

            Zeitzone(gelesen);
            this->melder.meldungen.clear();
            Tag tag{};
            Stand stand;
            this->speicher.Laden(name, tag, stand);
            EXPECT_TRUE(this->melder.meldungen.empty()) << this->melder.texte().front();
            EXPECT_EQ(H::Namen(tag), std::vector<std::string>{"A"});
            MonitorLeser leser{{this->dateien, this->uhr, this->melder}};
            Tag beimMonitor{};
            if constexpr (std::is_same_v<TypeParam, TerminArt>)
                leser.TerminTag_Lesen(beimMonitor, name);
            else
                leser.GeburtstagTag_Lesen(name, beimMonitor);
            EXPECT_EQ(leser.DateiFehler(), 0);
            // And it may be changed there.
            Gesehen gesehen;
            const auto e = this->speicher.Aendern(
                name, {tag, stand, gesehen}, [&](Tag& t) -> std::optional<std::string> { return H::Hinzu(t, "B"); },
                nullptr);
            EXPECT_EQ(e, Aenderung::Gespeichert);

            // Two seconds off is a change, in any zone.
            this->melder.meldungen.clear();
            this->speicher.Laden(verschoben, tag, stand);
            EXPECT_EQ(this->melder.texte(), std::vector<std::string>{TypeParam::Meldung(code::Geaendert)});
            fs::remove(verschoben);
        }
    }
    Zeitzone("Europe/Berlin");
}

} // namespace
