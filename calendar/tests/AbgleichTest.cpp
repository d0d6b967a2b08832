// The sync's decisions as a table, without any file; then the command on folders of the
// test's own where no server is needed: birthdays, unreadable days, a lost or broken state.
#include "Abgleichen.h"
#include "Aufruf.h"
#include "GeburtstagSpeicher.h"
#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace kalender;
using dateistrg::MachDatum;

namespace {

namespace fs = std::filesystem;

// Builds a key from a day and a start hour, with the end one hour later and both minutes zero, in
// January 2027 unless given otherwise; S(5, 9, "Zahnarzt") is 5 Jan 2027 from 9:00 to 10:00, the
// same appointment that Termin(MachDatum(2027, 1, 5), 9, "Zahnarzt") writes in the fixture below.
Schluessel S(int tag, int stunde, const char* text, int monat = 1, int jahr = 2027) {
    return {MachDatum(jahr, monat, tag),
            static_cast<std::uint8_t>(stunde),
            0,
            static_cast<std::uint8_t>(stunde + 1),
            0,
            text};
}

// Every January 2027 key made by S lies between these two days, while S(1, 9, "Alt", 1, 2026) lies
// before the start, which the planning cases below rely on.
const Zeitraum Bereich{MachDatum(2026, 12, 1), MachDatum(2027, 12, 1)};

} // namespace

// Each row gives what happened here, what happened on the server, whether the file stands for a
// single appointment (false for a series) and the step expected from Entscheiden.
TEST(Abgleich, WasGeschiehtBeiWelcherAenderung) {
    struct Fall {
        Hier hier;
        Server server;
        bool einzeln;
        Schritt schritt;
    };
    const Fall faelle[] = {
        {Hier::Unveraendert, Server::Unveraendert, true, Schritt::Nichts},
        {Hier::Unveraendert, Server::Geaendert, true, Schritt::Eintragen},
        {Hier::Unveraendert, Server::Geloescht, true, Schritt::Austragen},
        {Hier::Geloescht, Server::Unveraendert, true, Schritt::Loeschen},
        {Hier::Geloescht, Server::Geaendert, true, Schritt::Konflikt},
        {Hier::Geloescht, Server::Geloescht, true, Schritt::Vergessen},
        // A series is never deleted there for what was deleted here.
        {Hier::Geloescht, Server::Unveraendert, false, Schritt::Serie_Melden},
        {Hier::Teilweise, Server::Unveraendert, false, Schritt::Serie_Melden},
        {Hier::Teilweise, Server::Geaendert, false, Schritt::Konflikt},
        {Hier::Teilweise, Server::Geloescht, false, Schritt::Austragen},
        // A file that cannot be read decides nothing, whatever happened here.
        {Hier::Geloescht, Server::Unlesbar, true, Schritt::Nichts},
        {Hier::Unveraendert, Server::Unlesbar, false, Schritt::Nichts},
    };
    // The enums are streamed as int, so a failing row is reported by its numbers.
    for (const Fall& f : faelle)
        EXPECT_EQ(Entscheiden(f.hier, f.server, f.einzeln), f.schritt)
            << static_cast<int>(f.hier) << " " << static_cast<int>(f.server) << " " << f.einzeln;
}

TEST(Abgleich, PlanAusZustandOrdnerUndTagen) {
    // The state of the last sync: four files, each standing for appointments of January 2027,
    // one also for an old one outside the range.
    Zustand z;
    z.zeitraum = Bereich;
    // The first string is what the listing passed to Planen is compared with: "1" there means
    // unchanged, any other string means changed on the server; single files carry the flags
    // true,false and the series file sport.ics false,true.
    z.dateien["zahnarzt.ics"] = {"1", {S(5, 9, "Zahnarzt")}, true, false};
    z.dateien["sport.ics"] = {"2", {S(6, 18, "Sport"), S(13, 18, "Sport"), S(20, 18, "Sport")}, false, true};
    z.dateien["alt.ics"] = {"3", {S(1, 9, "Alt", 1, 2026)}, true, false};
    z.dateien["kino.ics"] = {"4", {S(8, 20, "Kino")}, true, false};
    // Holds the appointments here, but not the old one; since the "nichts geändert" case plans
    // nothing, a key outside the range that is missing here is not taken as deleted.
    const std::set<Schluessel> alles = {S(5, 9, "Zahnarzt"), S(6, 18, "Sport"), S(13, 18, "Sport"), S(20, 18, "Sport"),
                                        S(8, 20, "Kino")};
    // Each file name maps to the same string as in the state, so the server counts as unchanged.
    const std::map<std::string, std::optional<std::string>> unveraendert = {
        {"zahnarzt.ics", "1"}, {"sport.ics", "2"}, {"alt.ics", "3"}, {"kino.ics", "4"}};
    // Returns a copy of alles without the given keys, standing for appointments deleted here.
    auto ohne = [&](std::initializer_list<Schluessel> weg) {
        auto s = alles;
        for (const auto& w : weg)
            s.erase(w);
        return s;
    };
    // Applies changes to a copy of the listing: the value "weg" removes the name, as if deleted on
    // the server, nullopt marks an unreadable file and any other string a changed or new one;
    // {"kino.ics", "weg"} leaves only zahnarzt, sport, alt.
    auto mit = [&](std::map<std::string, std::optional<std::string>> m,
                   std::initializer_list<std::pair<const char*, std::optional<std::string>>> aenderungen) {
        for (const auto& [n, summe] : aenderungen)
            if (summe && *summe == "weg")
                m.erase(n);
            else
                m[n] = summe;
        return m;
    };
    struct Fall {
        const char* was;
        std::set<Schluessel> hier;
        std::set<dateistrg::Datum> unbekannt;
        std::map<std::string, std::optional<std::string>> vdir;
        Zeitraum bereich;
        std::vector<Aktion> plan;
    };
    // Moved on by one day against Bereich; with nothing else changed, only the series file is to
    // be looked at again, never the single ones.
    const Zeitraum spaeter{MachDatum(2026, 12, 2), MachDatum(2027, 12, 2)};
    // Plans are compared as whole vectors, so the order of the actions is part of what each case
    // checks.
    const std::vector<Fall> faelle = {
        {"nichts geändert", alles, {}, unveraendert, Bereich, {}},
        {"der Zeitraum rückt weiter: die Serie wird nachgesehen",
         alles,
         {},
         unveraendert,
         spaeter,
         {{Schritt::Nachsehen, "sport.ics"}}},
        {"hier gelöscht",
         ohne({S(5, 9, "Zahnarzt")}),
         {},
         unveraendert,
         Bereich,
         {{Schritt::Loeschen, "zahnarzt.ics"}}},
        {"ein Tag nicht lesbar: nichts gilt als gelöscht",
         ohne({S(5, 9, "Zahnarzt")}),
         {MachDatum(2027, 1, 5)},
         unveraendert,
         Bereich,
         {}},
        {"ein Termin der Serie hier gelöscht",
         ohne({S(13, 18, "Sport")}),
         {},
         unveraendert,
         Bereich,
         {{Schritt::Serie_Melden, "sport.ics"}}},
        {"auf dem Server geändert, gelöscht, neu; Geburtstage nie zurück",
         alles,
         {},
         mit(unveraendert, {{"zahnarzt.ics", "9"},
                            {"kino.ics", "weg"},
                            {"neu.ics", "5"},
                            {"geburtstag-0101-1990-00@wochora.ics", "6"}}),
         Bereich,
         {{Schritt::Austragen, "kino.ics"}, {Schritt::Eintragen, "zahnarzt.ics"}, {Schritt::Eintragen, "neu.ics"}}},
        {"auf beiden Seiten geändert",
         ohne({S(5, 9, "Zahnarzt")}),
         {},
         mit(unveraendert, {{"zahnarzt.ics", "9"}}),
         Bereich,
         {{Schritt::Konflikt, "zahnarzt.ics"}}},
        {"auf beiden Seiten gelöscht",
         ohne({S(8, 20, "Kino")}),
         {},
         mit(unveraendert, {{"kino.ics", "weg"}}),
         Bereich,
         {{Schritt::Vergessen, "kino.ics"}}},
        {"unlesbare Datei entscheidet nichts",
         ohne({S(8, 20, "Kino")}),
         {},
         mit(unveraendert, {{"kino.ics", std::nullopt}}),
         Bereich,
         {}},
    };
    // Every case starts from the same state z with its own range, keys here and unreadable days,
    // so no case sees what another did.
    for (const Fall& f : faelle) {
        const Abgleich a(z, f.bereich, f.hier, f.unbekannt);
        EXPECT_EQ(a.Planen(f.vdir), f.plan) << f.was;
    }
}

// Both files on the server are to be entered, the one already known as well as the unknown one,
// and the result may not hold the known appointment twice.
TEST(Abgleich, OhneZustandWirdNurZusammengefuehrt) {
    // A lost state: every file is entered (what is there already stays once), every
    // appointment that no file stands for afterwards is written; nothing is deleted.
    const Zustand leer;
    const std::set<Schluessel> hier = {S(5, 9, "Zahnarzt"), S(8, 20, "Kino")};
    const Abgleich a(leer, Bereich, hier, {});
    const auto plan = a.Planen({{"zahnarzt.ics", "1"}, {"fremd.ics", "2"}});
    EXPECT_EQ(plan, (std::vector<Aktion>{{Schritt::Eintragen, "fremd.ics"}, {Schritt::Eintragen, "zahnarzt.ics"}}));

    // The state as it would stand after zahnarzt.ics was entered; only keys that no file stands
    // for and that lie inside the range are new, so Kino is written, Zahnarzt is covered and Alt
    // is out of range.
    Zustand danach;
    danach.dateien["zahnarzt.ics"] = {"1", {S(5, 9, "Zahnarzt")}, true, false};
    auto jetzt = hier;
    jetzt.insert(S(1, 9, "Alt", 1, 2026)); // outside the range: never written
    EXPECT_EQ(a.Neue_Termine(danach, jetzt), (std::vector<Schluessel>{S(8, 20, "Kino")}));
}

// The state must survive its own text form unchanged, and any text that is not a complete state
// must give nullopt.
TEST(Abgleich, ZustandAlsText) {
    Zustand z;
    z.zeitraum = Bereich;
    // A name with a space, a tab and a newline, an appointment text holding a byte above 0x7F and
    // a trailing newline, and an empty text: all must come back equal after Zustand_Text and
    // Zustand_Lesen.
    z.dateien["a b\tc\n.ics"] = {"00ff-1a", {S(5, 9, "Zahn\xe4rzt \n"), S(6, 10, "")}, true, false};
    z.dateien["serie.ics"] = {"01-2", {}, false, true};
    z.geburtstage["geburtstag-0101-0-00@wochora.ics"] = "02-3";
    const std::string text = Zustand_Text(z);
    EXPECT_EQ(Zustand_Lesen(text), z);
    // Cut off anywhere, or not a state at all: not taken.
    EXPECT_EQ(Zustand_Lesen(text.substr(0, text.size() - 5)), std::nullopt);
    // Cut just before the first "termin" record, the text still begins like a state, yet it is
    // refused.
    EXPECT_EQ(Zustand_Lesen(text.substr(0, text.find("termin"))), std::nullopt);
    EXPECT_EQ(Zustand_Lesen("BEGIN:VCALENDAR\n"), std::nullopt);
    EXPECT_EQ(Zustand_Lesen(""), std::nullopt);
    // A short text in the state's line form that Zustand_Text did not write is refused as well.
    EXPECT_EQ(Zustand_Lesen("wochora-abgleich 1\ntermin 20270105 0900 1000 41\nende\n"), std::nullopt);
}

// ---------------------------------------------------------------------------------------
// The command, on folders of the test's own

namespace {

// Runs the real command on a working folder and a calendar folder inside a temporary folder, with
// a fixed clock.
class Abgleichordner : public ::testing::Test {
protected:
    // The Berlin time zone fixes local times such as the 18:00 series start; XDG_STATE_HOME sends
    // the state and lock files into the temporary folder, where OrdnerFehltOderZustandKaputt finds
    // them under state/wochora.
    void SetUp() override {
        testhilfe::Zeitzone("Europe/Berlin");
        fs::create_directories(ordner);
        fs::create_directories(vdir);
        setenv("XDG_STATE_HOME", (fs::path(temp.pfad()) / "state").c_str(), 1);
    }
    // Unset so later tests do not write state into a folder that is gone.
    void TearDown() override { unsetenv("XDG_STATE_HOME"); }

    struct Ergebnis {
        int code;
        std::string aus, fehler;
    };
    // Runs "sync" with empty input, collecting output and errors; the tests expect 0 for a clean
    // run, 1 when a day or a series note was reported, and 2 when nothing was synced.
    Ergebnis Sync() {
        std::istringstream ein;
        std::ostringstream aus, fehler;
        Konsole k{ein, aus, fehler};
        const int code = Befehl_Ausfuehren({"sync", "--ordner", ordner, vdir}, k, plattform::systemDateisystem(), uhr);
        return {code, aus.str(), fehler.str()};
    }
    // File names only, as a set, so the order of the directory listing does not matter.
    std::set<std::string> Vdir() {
        std::set<std::string> namen;
        for (const auto& e : fs::directory_iterator(vdir))
            namen.insert(e.path().filename().string());
        return namen;
    }
    std::string Lesen(const std::string& pfad) {
        std::ifstream f(pfad);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Writes a day file through the store with one appointment in the first slot, from stunde to
    // stunde+1 at full hours; the day is cleared first so no other slot holds anything.
    void Termin(dateistrg::Datum tag, int stunde, const char* text) {
        dateistrg::TTerminTag t;
        dateistrg::TerminTag_Leeren(t);
        t.Termine[0].Beschreibung.Setzen(text);
        t.Termine[0].Anfang_Stunde = static_cast<std::uint8_t>(stunde);
        t.Termine[0].Ende_Stunde = static_cast<std::uint8_t>(stunde + 1);
        t.Termine[0].Anfang_Minute = t.Termine[0].Ende_Minute = 0;
        testhilfe::Ablegen(speicher, t, ordner + "/" + dateistrg::TerminDateiName(tag));
    }

    // temp must stay declared before ordner and vdir, and uhr and melder before umgebung, because
    // members are built in declaration order and each later one uses the earlier ones.
    testhilfe::TempOrdner temp;
    std::string ordner = temp.pfad() + "/Wochora", vdir = temp.pfad() + "/kalender";
    plattform::TestUhr uhr{plattform::lokal(2026, 12, 15, 12, 0)};
    testhilfe::AufzeichnenderMelder melder;
    dateistrg::Umgebung umgebung{plattform::systemDateisystem(), uhr, melder};
    dateistrg::TerminSpeicher speicher{umgebung};
    dateistrg::GeburtstagSpeicher geburtstage{umgebung};
};

} // namespace

TEST_F(Abgleichordner, GeburtstageGehenNurInDenKalenderordner) {
    auto tag = testhilfe::GeburtstagTag_Mit({{"Oma", 1940}});
    // Day 3, month 4, for someone born in 1940, which the written calendar file must show as
    // DTSTART 19400403 with a yearly rule.
    testhilfe::Ablegen(geburtstage, ordner + "/" + dateistrg::GeburtstagDateiName(3, 4), tag);
    auto r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    const auto namen = Vdir();
    ASSERT_EQ(namen.size(), 1u);
    const std::string name = *namen.begin();
    EXPECT_TRUE(Ist_Geburtstagsdatei(name)) << name;
    const std::string ics = Lesen(vdir + "/" + name);
    EXPECT_NE(ics.find("RRULE:FREQ=YEARLY"), std::string::npos) << ics;
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:19400403"), std::string::npos) << ics;

    // Never back into the day files as an all-day event, and written once.
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus;
    EXPECT_NE(r.aus.find("0 in die Tagesdateien übernommen, 0 dort entfernt; 0 in den Kalenderordner geschrieben, 0 "
                         "dort gelöscht; 0 Geburtstage"),
              std::string::npos)
        << r.aus;
    EXPECT_EQ(Lesen(vdir + "/" + name), ics);

    // Deleted in Festora: gone from the vdir.
    testhilfe::Tag_Loeschen(geburtstage, ordner + "/" + dateistrg::GeburtstagDateiName(3, 4));
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus;
    EXPECT_TRUE(Vdir().empty());
}

TEST_F(Abgleichordner, UnlesbarerTagGiltNichtAlsGeloescht) {
    const auto tag = MachDatum(2027, 1, 5);
    Termin(tag, 9, "Zahnarzt");
    ASSERT_EQ(Sync().code, 0);
    ASSERT_EQ(Vdir().size(), 1u);
    // Changed behind the store's back: the day is refused, not taken for empty.
    testhilfe::DateizeitVerschieben(ordner + "/" + dateistrg::TerminDateiName(tag), 100);
    const auto r = Sync();
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.fehler.find("Der Tag 05.01.2027 ist nicht lesbar"), std::string::npos) << r.fehler;
    EXPECT_EQ(Vdir().size(), 1u);
}

TEST_F(Abgleichordner, OrdnerFehltOderZustandKaputt) {
    Termin(MachDatum(2027, 1, 5), 9, "Zahnarzt");
    ASSERT_EQ(Sync().code, 0);
    const auto vorher = Vdir();
    ASSERT_EQ(vorher.size(), 1u);

    // A working folder that is not there (a drive not mounted) syncs nothing.
    fs::rename(ordner, ordner + ".weg");
    auto r = Sync();
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.fehler.find("nichts abgeglichen"), std::string::npos) << r.fehler;
    EXPECT_EQ(Vdir(), vorher);
    fs::rename(ordner + ".weg", ordner);

    // A broken state is said, and the sync merges without doubling.
    const fs::path zustaende = fs::path(temp.pfad()) / "state" / "wochora";
    // Every state file except the lock is overwritten with a cut-off state, which Zustand_Lesen
    // refuses, so the run falls back to the merge of OhneZustandWirdNurZusammengefuehrt: nothing
    // is counted and the calendar folder is unchanged.
    for (const auto& e : fs::directory_iterator(zustaende))
        if (!e.path().string().ends_with(".sperre")) std::ofstream(e.path()) << "wochora-abgleich 1\ndatei";
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_NE(r.fehler.find("nicht lesbar; dieser Abgleich führt beide Seiten zusammen"), std::string::npos);
    EXPECT_NE(r.aus.find("0 in die Tagesdateien übernommen, 0 dort entfernt; 0 in den Kalenderordner geschrieben"),
              std::string::npos)
        << r.aus;
    EXPECT_EQ(Vdir(), vorher);

    // A second sync of the same pair at the same time is refused.
    std::string fehler;
    // erste holds the lock for the same pair of folders and lives until the test ends, so it is
    // still held while Sync runs.
    Zustandsablage erste(Zustandsdatei(ordner, vdir, fehler));
    ASSERT_TRUE(erste.Nehmen(fehler)) << fehler;
    r = Sync();
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.fehler.find("Ein anderer Abgleich"), std::string::npos) << r.fehler;
}

TEST_F(Abgleichordner, SerieMitUnlesbaremTagWirdNichtDoppelt) {
    // A weekly series from the server; one of its days holds a day file that was changed
    // behind the store's back.
    std::ofstream(vdir + "/serie.ics") << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//DE\r\nBEGIN:VEVENT\r\n"
                                          "UID:serie@anderer\r\nDTSTAMP:20260101T000000Z\r\n"
                                          "DTSTART;TZID=Europe/Berlin:20270104T180000\r\n"
                                          "DTEND;TZID=Europe/Berlin:20270104T190000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"
                                          "SUMMARY:Chor\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const auto gestoert = MachDatum(2027, 1, 11);
    Termin(gestoert, 9, "Zahnarzt");
    testhilfe::DateizeitVerschieben(ordner + "/" + dateistrg::TerminDateiName(gestoert), 100);
    auto r = Sync();
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.aus.find("2 in die Tagesdateien übernommen"), std::string::npos) << r.aus;
    // The two that came in are the series' own, never written back as new.
    EXPECT_EQ(Vdir(), (std::set<std::string>{"serie.ics"}));

    // The day readable again (here: gone): the third one comes, and still nothing is doubled.
    fs::remove(ordner + "/" + dateistrg::TerminDateiName(gestoert));
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_NE(r.aus.find("1 in die Tagesdateien übernommen"), std::string::npos) << r.aus;
    EXPECT_EQ(Vdir(), (std::set<std::string>{"serie.ics"}));
    r = Sync();
    EXPECT_NE(r.aus.find("0 in die Tagesdateien übernommen, 0 dort entfernt; 0 in den Kalenderordner geschrieben"),
              std::string::npos)
        << r.aus;

    // One of them deleted here: the series stays there, and that is said once.
    fs::remove(ordner + "/" + dateistrg::TerminDateiName(MachDatum(2027, 1, 18)));
    r = Sync();
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.aus.find("„Chor“ am 18.01.2027 um 18:00 Uhr: hier gelöscht, gehört aber zu einer Serie"),
              std::string::npos)
        << r.aus;
    EXPECT_EQ(Vdir(), (std::set<std::string>{"serie.ics"}));
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus;
}
