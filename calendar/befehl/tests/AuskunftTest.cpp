// liste, suchen and neu as a user calls them, on day files that the store made in a folder of
// the test's own, with the clock standing on Thursday, 5 March 2026.
#include "Auskunft.h"
#include "Aufruf.h"
#include "GeburtstagSpeicher.h"
#include "Tagesregeln.h"
#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <set>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace kalender;

namespace {

// The exit code and both output streams of one call.
struct Ergebnis {
    int code;
    std::string aus, fehler;
};

// Each test gets its own temporary folder and a clock fixed at 05.03.2026, 12:00 local time.
class Auskunft : public ::testing::Test {
protected:
    // Dates are computed in the Berlin time zone, so results do not depend on the machine's zone.
    void SetUp() override { testhilfe::Zeitzone("Europe/Berlin"); }

    Ergebnis Aufrufen(std::vector<std::string> argumente) {
        // Inserts --ordner right after the first element, so every call works in the test's own
        // folder; argumente must not be empty.
        argumente.insert(argumente.begin() + 1, {"--ordner", temp.pfad()});
        std::istringstream ein;
        std::ostringstream aus, fehler;
        Konsole k{ein, aus, fehler};
        const int code = Befehl_Ausfuehren(argumente, k, plattform::systemDateisystem(), uhr);
        return {code, aus.str(), fehler.str()};
    }

    std::string Datei(const std::string& name) { return temp.pfad() + "/" + name; }

    // A day of appointments (text in Windows-1252, times "hh:mm-hh:mm"), saved by the store.
    void Tag(const std::string& name, std::initializer_list<std::pair<const char*, const char*>> termine) {
        dateistrg::TTerminTag tag;
        dateistrg::TerminTag_Leeren(tag);
        int i = 0;
        for (const auto& [zeit, text] : termine) {
            unsigned as, am, es, em;
            // Each pair must hold all four numbers. A failing ASSERT only leaves this helper, and
            // the test then goes on.
            ASSERT_EQ(std::sscanf(zeit, "%u:%u-%u:%u", &as, &am, &es, &em), 4);
            // Slots are filled in the order given, counting up from 0.
            dateistrg::Termin_Eintragen(tag, static_cast<std::uint8_t>(i++), text, static_cast<std::uint8_t>(as),
                                        static_cast<std::uint8_t>(am), static_cast<std::uint8_t>(es),
                                        static_cast<std::uint8_t>(em));
        }
        // Saving through the store writes the file as the planner would.
        ASSERT_EQ(testhilfe::Ablegen(speicher, tag, Datei(name)), dateistrg::Aenderung::Gespeichert);
    }

    // Reads a day back through the store and gives "hh:mm-hh:mm text" per appointment, with the
    // text in UTF-8, so tests can compare what was saved.
    std::vector<std::string> Zeilen(const std::string& name) {
        dateistrg::TTerminTag tag;
        speicher.TerminTag_Lesen(tag, Datei(name));
        EXPECT_EQ(speicher.DateiFehler(), 0);
        std::vector<std::string> z;
        for (const auto& r : dateistrg::TerminZeilen(tag))
            z.push_back(r.Anfang.substr(0, 5) + "-" + r.Ende.substr(0, 5) + " " + Utf8_Von_Cp1252(r.Termin));
        return z;
    }

    testhilfe::TempOrdner temp;
    // Thursday, 5 March 2026, at noon: liste's default week runs to Wednesday, 11 March.
    plattform::TestUhr uhr{plattform::lokal(2026, 3, 5, 12, 0)};
    testhilfe::AufzeichnenderMelder melder;
    // Built after melder and uhr, which it refers to; the stores below refer to it in turn.
    dateistrg::Umgebung umgebung{plattform::systemDateisystem(), uhr, melder};
    dateistrg::TerminSpeicher speicher{umgebung};
    dateistrg::GeburtstagSpeicher geburtstage{umgebung};
};

TEST_F(Auskunft, ListeZeigtSiebenTageMitGeburtstagenUndAlter) {
    // The window runs from 05.03 to 11.03, so the files for 04.03 and 12.03 must stay out.
    Tag("05. 03. 26.dat", {{"09:00-10:00", "Zahnarzt"},
                           {"14:30-15:00", "Anruf B\xe4"
                                           "ckerei"}});
    Tag("11. 03. 26.dat", {{"08:00-08:15", "Letzter Tag der Woche"}});
    Tag("12. 03. 26.dat", {{"08:00-09:00", "Schon zu weit"}});
    Tag("04. 03. 26.dat", {{"08:00-09:00", "Gestern"}});
    // Birthday files are named by day and month only, so they apply in every year.
    testhilfe::Ablegen(geburtstage, Datei("07. 03.dat"),
                       testhilfe::GeburtstagTag_Mit({{"J\xfcrgen", 1986}, {"Ohne Jahr", 0}}));
    testhilfe::Ablegen(geburtstage, Datei("06. 03.dat"), testhilfe::GeburtstagTag_Mit({{"Baby", 2025}}));

    // Birth year 0 shows the name alone; 2025 gives the singular "Jahr".
    const auto r = Aufrufen({"liste"});
    EXPECT_EQ(r.code, 0) << r.fehler;
    EXPECT_EQ(r.fehler, "");
    EXPECT_EQ(r.aus, "Do 05.03.2026  09:00-10:00  Zahnarzt\n"
                     "Do 05.03.2026  14:30-15:00  Anruf Bäckerei\n"
                     "Fr 06.03.2026  Geburtstag  Baby, 1 Jahr (geboren 2025)\n"
                     "Sa 07.03.2026  Geburtstag  Jürgen, 40 Jahre (geboren 1986)\n"
                     "Sa 07.03.2026  Geburtstag  Ohne Jahr\n"
                     "Mi 11.03.2026  08:00-08:15  Letzter Tag der Woche\n");

    // A range of its own; the birthday comes round in every year of it.
    const auto z = Aufrufen({"liste", "--von", "07.03.2027", "--bis", "12.03.2027"});
    EXPECT_EQ(z.code, 0);
    // The age is 41 in 2027, and the birthday is the only entry in that range.
    EXPECT_EQ(z.aus, "So 07.03.2027  Geburtstag  Jürgen, 41 Jahre (geboren 1986)\n"
                     "So 07.03.2027  Geburtstag  Ohne Jahr\n");
    // --von alone: seven days from there.
    const auto v = Aufrufen({"liste", "--von", "12.03.2026"});
    EXPECT_EQ(v.aus, "Do 12.03.2026  08:00-09:00  Schon zu weit\n");

    // A range with no files at all is reported as empty on stdout, with exit 0.
    const auto leer = Aufrufen({"liste", "--von", "01.01.2026", "--bis", "02.01.2026"});
    EXPECT_EQ(leer.code, 0);
    EXPECT_EQ(leer.aus, "Keine Termine und keine Geburtstage vom 01.01.2026 bis 02.01.2026.\n");
}

TEST_F(Auskunft, ListeAlsJson) {
    // The description holds a quote and a backslash, which the JSON must escape, and Windows-1252
    // bytes, which must come out as UTF-8.
    Tag("05. 03. 26.dat", {{"09:00-10:00", "Sag \"Hallo\" \\ tsch\xfc\xdf"}});
    testhilfe::Ablegen(geburtstage, Datei("06. 03.dat"), testhilfe::GeburtstagTag_Mit({{"Anna", 1990}, {"Bert", 0}}));
    // Only --bis is given, so von is today.
    const auto r = Aufrufen({"liste", "--json", "--bis", "06.03.2026"});
    EXPECT_EQ(r.code, 0) << r.fehler;
    EXPECT_EQ(r.aus, R"({
  "von": "2026-03-05",
  "bis": "2026-03-06",
  "eintraege": [
    {"datum": "2026-03-05", "art": "termin", "anfang": "09:00", "ende": "10:00", "text": "Sag \"Hallo\" \\ tschüß"},
    {"datum": "2026-03-06", "art": "geburtstag", "name": "Anna", "geburtsjahr": 1990, "alter": 36},
    {"datum": "2026-03-06", "art": "geburtstag", "name": "Bert", "geburtsjahr": null, "alter": null}
  ],
  "nicht_lesbar": []
}
)");
    // An empty list closes as [] on one line.
    const auto leer = Aufrufen({"liste", "--json", "--von", "01.01.2026", "--bis", "01.01.2026"});
    EXPECT_EQ(leer.aus, "{\n  \"von\": \"2026-01-01\",\n  \"bis\": \"2026-01-01\",\n  \"eintraege\": [],\n"
                        "  \"nicht_lesbar\": []\n}\n");
}

// A day that cannot be read is never shown as a day without appointments.
TEST_F(Auskunft, NichtLesbarerTagWirdGenannt) {
    Tag("06. 03. 26.dat", {{"09:00-10:00", "Verborgen"}});
    Tag("07. 03. 26.dat", {{"09:00-10:00", "Sichtbar"}});
    testhilfe::Ablegen(geburtstage, Datei("08. 03.dat"), testhilfe::GeburtstagTag_Mit({{"Carla", 1970}}));
    // Shifting the file times by 600 makes the store report these files as unreadable, as the
    // expectations below show.
    testhilfe::DateizeitVerschieben(Datei("06. 03. 26.dat"), 600);
    testhilfe::DateizeitVerschieben(Datei("08. 03.dat"), 600);
    const auto vorher = testhilfe::DateiBytes(Datei("06. 03. 26.dat"));

    const auto r = Aufrufen({"liste"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.aus, "Sa 07.03.2026  09:00-10:00  Sichtbar\n");
    EXPECT_NE(r.fehler.find("Die Termine vom Fr 06.03.2026 konnten nicht gelesen werden; sie fehlen hier."),
              std::string::npos)
        << r.fehler;
    EXPECT_NE(r.fehler.find("Die Geburtstage vom 08.03.2026 konnten nicht gelesen werden"), std::string::npos)
        << r.fehler;
    // A range of nothing but that day is not reported as empty.
    const auto nur = Aufrufen({"liste", "--von", "06.03.2026", "--bis", "06.03.2026"});
    EXPECT_EQ(nur.code, 1);
    // Nothing is printed on stdout, because a range that could not be read is not called empty.
    EXPECT_EQ(nur.aus, "");
    const auto j = Aufrufen({"liste", "--json"});
    EXPECT_EQ(j.code, 1);
    EXPECT_NE(j.aus.find("\"nicht_lesbar\": [\"2026-03-06\", \"2026-03-08\"]"), std::string::npos) << j.aus;

    // suchen meets the same unreadable files and reports them in its own wording.
    const auto s = Aufrufen({"suchen", "sicht"});
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.aus, "Sa 07.03.2026  09:00-10:00  Sichtbar\n");
    EXPECT_NE(s.fehler.find("Die Termine vom Fr 06.03.2026 konnten nicht gelesen werden und wurden nicht durchsucht."),
              std::string::npos)
        << s.fehler;
    // The birthday message names day and month only.
    EXPECT_NE(s.fehler.find("Die Geburtstage vom 08.03. konnten nicht gelesen werden"), std::string::npos);
    // Reading changed nothing.
    EXPECT_EQ(testhilfe::DateiBytes(Datei("06. 03. 26.dat")), vorher);
}

TEST_F(Auskunft, SuchenOhneGrossKleinMitUmlauten) {
    // The descriptions and names are Windows-1252 bytes, spread over two years and a leap-day
    // birthday.
    Tag("05. 03. 26.dat", {{"09:00-10:00", "\xc4rztin M\xfcller"},
                           {"11:00-12:00", "Hauptstra\xdf"
                                           "e 5"}});
    Tag("20. 11. 26.dat", {{"18:00-19:00", "Chor: \xe4rztliche Pr\xfc"
                                           "fung"}});
    Tag("02. 01. 25.dat", {{"07:00-08:00", "Vorjahr beim Arzt"}});
    testhilfe::Ablegen(geburtstage, Datei("01. 03.dat"), testhilfe::GeburtstagTag_Mit({{"\xc4nne Arztkind", 2000}}));
    testhilfe::Ablegen(geburtstage, Datei("29. 02.dat"), testhilfe::GeburtstagTag_Mit({{"Schalt", 1996}}));

    struct Fall {
        std::string text;
        std::string aus;
    };
    // Each search must give exit 0 and exactly the lines listed.
    const Fall faelle[] = {
        {"ärzt", "Do 05.03.2026  09:00-10:00  Ärztin Müller\nFr 20.11.2026  18:00-19:00  Chor: ärztliche Prüfung\n"},
        {"MÜLLER", "Do 05.03.2026  09:00-10:00  Ärztin Müller\n"},
        {"STRASSE", "Do 05.03.2026  11:00-12:00  Hauptstraße 5\n"},
        // Every year of the day files, and a birthday on its next day from today on.
        {"arzt", "Do 02.01.2025  07:00-08:00  Vorjahr beim Arzt\n"
                 "Mo 01.03.2027  Geburtstag  Änne Arztkind, 27 Jahre (geboren 2000)\n"},
        {"schalt", "Di 29.02.2028  Geburtstag  Schalt, 32 Jahre (geboren 1996)\n"},
        {"Aerzt", ""},
    };
    // The 2025 file lies in the century 2000 to 2099 that suchen reads. The 01.03 birthday has
    // passed by 05.03.2026, so it shows in 2027; 29.02 waits for 2028.
    for (const auto& f : faelle) {
        const auto r = Aufrufen({"suchen", f.text});
        EXPECT_EQ(r.code, 0) << f.text << r.fehler;
        EXPECT_EQ(r.aus, f.aus) << f.text;
    }
    // Several words are one text; nothing found is said where a user reads it.
    const auto w = Aufrufen({"suchen", "Ärztin", "müller"});
    EXPECT_EQ(w.aus, "Do 05.03.2026  09:00-10:00  Ärztin Müller\n");
    const auto n = Aufrufen({"suchen", "Zahnarzt"});
    EXPECT_EQ(n.code, 0);
    // Finding nothing is reported on stderr, and the exit code stays 0.
    EXPECT_EQ(n.fehler, "wochora-kalender: Kein Termin und kein Geburtstag enthält „Zahnarzt“.\n");
    // suchen's JSON has no von and bis keys.
    const auto j = Aufrufen({"suchen", "--json", "schalt"});
    EXPECT_EQ(j.aus, "{\n  \"eintraege\": [\n    {\"datum\": \"2028-02-29\", \"art\": \"geburtstag\", \"name\": "
                     "\"Schalt\", \"geburtsjahr\": 1996, \"alter\": 32}\n  ],\n  \"nicht_lesbar\": []\n}\n");
}

TEST_F(Auskunft, NeuPrueftWieDasTerminfenster) {
    // A single appointment from 10:00 to 11:00, against which each case below is checked.
    Tag("10. 03. 26.dat", {{"10:00-11:00", "Besprechung"}});
    struct Fall {
        std::vector<std::string> angaben;
        int code;
        std::string meldung; // on stderr
    };
    // Cases with exit 1 reach the day's checks; cases with exit 2 stop earlier, at the argument
    // checks.
    const Fall faelle[] = {
        {{"10.03.2026", "10:00", "10:30", "a"}, 1, "Zu diesem Zeitpunkt beginnt bereits ein Termin!"},
        {{"10.03.2026", "09:30", "11:00", "b"}, 1, "Zu diesem Zeitpunkt endet bereits ein Termin!"},
        {{"10.03.2026", "10:30", "12:00", "c"},
         1,
         "Zum Zeitpunkt des Terminanfangs ist bereits ein anderer Termin aktiv!"},
        {{"10.03.2026", "09:00", "10:30", "d"},
         1,
         "Zum Zeitpunkt des Terminendes ist bereits ein anderer Termin aktiv!"},
        {{"10.03.2026", "09:00", "12:00", "e"}, 1, "In diesem Zeitraum ist bereits ein anderer Termin aktiv!"},
        {{"10.03.2026", "22:00", "01:00", "f"}, 1, "Ein Termin muss mindestens 1 Minute dauern!"},
        {{"10.03.2026", "25:00", "26:75", "g"}, 1, "Der Wert für die Stunde muss zwischen 0 und 23 liegen!"},
        {{"10.03.2026", "08:00", "08:60", "h"}, 1, "Der Wert für die Minute muss zwischen 0 und 59 liegen!"},
        {{"31.02.2026", "08:00", "09:00", "i"}, 2, "„31.02.2026“ ist kein gültiges Datum (TT.MM.JJJJ)."},
        {{"10.03.2026", "8.00", "09:00", "j"}, 2, "„8.00“ ist keine Uhrzeit (HH:MM)."},
        {{"10.03.2026", "08:00", "09:00"}, 2, "neu braucht Datum, Anfang, Ende und Text"},
        {{"10.03.2026", "08:00", "09:00", ""}, 2, "Der Termin braucht einen Text."},
        {{"10.03.2026", "08:00", "09:00", "Zeile\neins"}, 2, "keine Zeilenumbrüche"},
        {{"10.03.2026", "08:00", "09:00", "Kaffee ☕"}, 2, "Das Zeichen „☕“ kann eine Tagesdatei nicht speichern."},
        {{"10.03.2026", "08:00", "09:00", std::string(256, 'x')}, 2, "ein Termin hält höchstens 255"},
    };
    // Every case must leave stdout empty and the day file unchanged, which the check after the
    // loop confirms.
    for (const auto& f : faelle) {
        std::vector<std::string> a{"neu"};
        a.insert(a.end(), f.angaben.begin(), f.angaben.end());
        const auto r = Aufrufen(a);
        EXPECT_EQ(r.code, f.code) << f.meldung;
        EXPECT_NE(r.fehler.find(f.meldung), std::string::npos) << r.fehler;
        EXPECT_EQ(r.aus, "");
    }
    EXPECT_EQ(Zeilen("10. 03. 26.dat"), std::vector<std::string>{"10:00-11:00 Besprechung"});
    // An impossible date creates no file.
    EXPECT_FALSE(std::filesystem::exists(Datei("31. 02. 26.dat")));

    // Accepted next to it, sorted by start, the text of several words and umlauts.
    for (const auto& [anfang, ende] : {std::pair{"11:00", "12:00"}, std::pair{"9:00", "10:00"}}) {
        // "9:00" is padded to "09:00", and "-5" is taken as text, not as an option.
        const auto r = Aufrufen({"neu", "10.03.2026", anfang, ende, "Mit", "Jürgen", "über", "-5"});
        EXPECT_EQ(r.code, 0) << r.fehler;
    }
    EXPECT_EQ(Zeilen("10. 03. 26.dat"),
              (std::vector<std::string>{"09:00-10:00 Mit Jürgen über -5", "10:00-11:00 Besprechung",
                                        "11:00-12:00 Mit Jürgen über -5"}));
    // After "--", the word "--kurz" is text.
    const auto r = Aufrufen({"neu", "11.03.2026", "07:00", "07:01", "--", "--kurz"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.aus, "Eingetragen: Mi 11.03.2026  07:00-07:01  --kurz\n");

    // A full day: the planner offers no new appointment there.
    testhilfe::Ablegen(speicher, testhilfe::Stuendliche_Termine(20, 0), Datei("12. 03. 26.dat"));
    // The count is checked before any time, so the full day refuses this appointment on its count
    // alone.
    const auto voll = Aufrufen({"neu", "12.03.2026", "23:55", "23:59", "Noch einer"});
    EXPECT_EQ(voll.code, 1);
    EXPECT_NE(voll.fehler.find("Der Tag hat schon 20 Termine!"), std::string::npos) << voll.fehler;
}

TEST_F(Auskunft, NeuLaesstUnlesbarenTagUnberuehrt) {
    Tag("10. 03. 26.dat", {{"10:00-11:00", "Fremd geändert"}});
    // Makes the store treat the file as unreadable; neu must then exit 2 and leave the bytes as
    // they were.
    testhilfe::DateizeitVerschieben(Datei("10. 03. 26.dat"), 600);
    const auto vorher = testhilfe::DateiBytes(Datei("10. 03. 26.dat"));
    const auto r = Aufrufen({"neu", "10.03.2026", "12:00", "13:00", "Neu"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.fehler.find("ist nicht lesbar; nicht eingetragen"), std::string::npos) << r.fehler;
    EXPECT_EQ(testhilfe::DateiBytes(Datei("10. 03. 26.dat")), vorher);
}

// The trial run tells line by line what the import then does, and writes nothing, not even
// a missing folder.
TEST_F(Auskunft, ImportProbeSagtVorherWasDerImportTut) {
    const std::string datei = OEFFNEN_FIXTURES "/einladung.ics";
    Tag("10. 03. 26.dat", {{"10:00-11:00", "Besprechung"}});
    const auto vorher = testhilfe::DateiBytes(Datei("10. 03. 26.dat"));
    const auto zeilen = [](const std::string& t) {
        std::vector<std::string> z;
        std::istringstream s(t);
        for (std::string l; std::getline(s, l);)
            z.push_back(l);
        return z;
    };
    const auto namen = [&] {
        std::set<std::string> n;
        for (const auto& e : std::filesystem::directory_iterator(temp.pfad()))
            n.insert(e.path().filename().string());
        return n;
    };
    const auto davor = namen();
    // The trial run must change neither the day file nor the list of names in the folder.
    const auto probe = Aufrufen({"import", "--probe", datei});
    EXPECT_EQ(probe.code, 1);
    EXPECT_EQ(testhilfe::DateiBytes(Datei("10. 03. 26.dat")), vorher);
    EXPECT_EQ(namen(), davor);
    const auto import = Aufrufen({"import", datei});
    EXPECT_EQ(import.code, 1);
    // Apart from the closing summary line, the trial run's lines must equal the import's.
    auto p = zeilen(probe.aus), i = zeilen(import.aus);
    ASSERT_FALSE(p.empty());
    ASSERT_FALSE(i.empty());
    EXPECT_EQ(p.back(), "Einzutragen: 2 Termine und 1 Geburtstag; 0 schon vorhanden, 3 übersprungen.");
    EXPECT_EQ(i.back(), "2 Termine und 1 Geburtstag eingetragen, 0 schon vorhanden, 3 übersprungen.");
    p.pop_back();
    i.pop_back();
    EXPECT_EQ(p, i);
    EXPECT_EQ(p.size(), 3u);
    EXPECT_EQ(Zeilen("10. 03. 26.dat"),
              (std::vector<std::string>{"10:00-11:00 Besprechung", "19:00-20:30 Elternabend"}));
    // A second trial run finds the three entries already present.
    EXPECT_EQ(zeilen(Aufrufen({"import", "--probe", datei}).aus).back(),
              "Einzutragen: 0 Termine und 0 Geburtstage; 3 schon vorhanden, 3 übersprungen.");

    // A trial run does not create a folder that does not exist.
    const auto fehlt = Aufrufen({"import", "--probe", "--ordner", temp.pfad() + "/neu", datei});
    EXPECT_EQ(fehlt.code, 1);
    EXPECT_FALSE(std::filesystem::exists(temp.pfad() + "/neu"));
}

// Every command and option of --help is in the manual page and in the shell's completion, so
// that neither falls behind the command.
TEST(AuskunftTexte, HilfeManseiteUndVervollstaendigungGleich) {
    std::istringstream ein;
    std::ostringstream aus, fehler;
    Konsole k{ein, aus, fehler};
    plattform::TestUhr uhr{plattform::lokal(2026, 3, 5, 12, 0)};
    // --help alone, without --ordner, prints the help of the whole program.
    ASSERT_EQ(Befehl_Ausfuehren({"--help"}, k, plattform::systemDateisystem(), uhr), 0);
    const auto lesen = [](const char* datei) {
        std::ifstream f(datei);
        std::ostringstream t;
        t << f.rdbuf();
        std::string s = t.str();
        // roff writes a dash as "\-".
        for (std::size_t p; (p = s.find("\\-")) != std::string::npos;)
            s.erase(p, 1);
        return s;
    };
    const std::string man = lesen(KALENDER_MANSEITE), bash = lesen(KALENDER_VERVOLLSTAENDIGUNG);
    ASSERT_FALSE(man.empty());
    ASSERT_FALSE(bash.empty());
    // Each word must appear in the help output, the manual page and the completion script.
    for (const char* wort : {"export", "import", "sync", "liste", "suchen", "neu", "oeffnen", "--ordner", "--von",
                             "--bis", "--probe", "--json", "--loeschen-erlauben", "drucken", "--woche", "sichern",
                             "wiederherstellen-ordner", "--ueberschreiben", "reparieren", "--ja"}) {
        EXPECT_NE(aus.str().find(wort), std::string::npos) << wort;
        EXPECT_NE(man.find(wort), std::string::npos) << wort;
        EXPECT_NE(bash.find(wort), std::string::npos) << wort;
    }
}

TEST(AuskunftTexte, JsonUndVergleich) {
    EXPECT_EQ(Json_Text("a\"b\\c\td\x01"), "\"a\\\"b\\\\c\\u0009d\\u0001\"");
    EXPECT_TRUE(Enthaelt_Ohne_Gross_Klein("Große Straße", "GROSSE"));
    EXPECT_TRUE(Enthaelt_Ohne_Gross_Klein("ÄÖÜ", "äöü"));
    // Case folding does not turn Ä into Ae.
    EXPECT_FALSE(Enthaelt_Ohne_Gross_Klein("Ärztin", "Aerztin"));
    // An empty pattern matches any text.
    EXPECT_TRUE(Enthaelt_Ohne_Gross_Klein("egal", ""));
}

} // namespace
