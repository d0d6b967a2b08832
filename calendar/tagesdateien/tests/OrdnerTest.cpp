// wochora-kalender as a user calls it, on a working folder of the test's own: the fixtures
// that other programs send, the round trip, and every exported file read once more by a
// second parser (Python's icalendar).
#include "Aufruf.h"
#include "GeburtstagSpeicher.h"
#include "Kalender.h"
#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

using namespace kalender;
using dateistrg::MachDatum;

namespace {

namespace fs = std::filesystem;

struct Ergebnis {
    int code;
    std::string aus, fehler;
};

class Kalenderordner : public ::testing::Test {
protected:
    void SetUp() override { testhilfe::Zeitzone("Europe/Berlin"); }

    Ergebnis Aufrufen(std::vector<std::string> argumente, const std::string& eingabe = "") {
        std::istringstream ein(eingabe);
        std::ostringstream aus, fehler;
        Konsole k{ein, aus, fehler};
        const int code = Befehl_Ausfuehren(argumente, k, plattform::systemDateisystem(), uhr);
        return {code, aus.str(), fehler.str()};
    }

    // Every appointment of the folder's day files, one line each, as the store reads them.
    std::vector<std::string> Tage(const std::string& ordner) {
        std::vector<std::string> namen, zeilen;
        for (const auto& e : fs::directory_iterator(ordner))
            namen.push_back(e.path().filename().string());
        std::sort(namen.begin(), namen.end());
        for (const auto& n : namen) {
            if (n.size() != 14) continue;
            dateistrg::TTerminTag tag;
            speicher.TerminTag_Lesen(tag, ordner + "/" + n);
            EXPECT_EQ(speicher.DateiFehler(), 0) << n;
            for (const auto& z : dateistrg::TerminZeilen(tag))
                zeilen.push_back(n.substr(0, 10) + " " + z.Anfang.substr(0, 5) + "-" + z.Ende.substr(0, 5) + " " +
                                 Utf8_Von_Cp1252(z.Termin));
        }
        return zeilen;
    }

    testhilfe::TempOrdner temp;
    plattform::TestUhr uhr{plattform::lokal(2026, 12, 15, 12, 0)};
    testhilfe::AufzeichnenderMelder melder;
    dateistrg::Umgebung umgebung{plattform::systemDateisystem(), uhr, melder};
    dateistrg::TerminSpeicher speicher{umgebung};
    dateistrg::GeburtstagSpeicher geburtstage{umgebung};
};

std::string Fixture(const std::string& name) { return std::string(KALENDER_FIXTURES) + "/" + name; }

std::string Text(const std::string& datei) {
    std::ifstream ein(datei, std::ios::binary);
    std::ostringstream s;
    s << ein.rdbuf();
    return s.str();
}

// The independent parser's view of a file: one line per VEVENT, or nothing when it is missing.
std::optional<std::vector<std::string>> Python_Liest(const std::string& datei, std::string& meldung) {
    if (std::system("/usr/bin/python3 -c 'import icalendar' 2>/dev/null") != 0) return std::nullopt;
    const std::string befehl = std::string("/usr/bin/python3 '") + KALENDER_PRUEFER + "' '" + datei + "' 2>&1";
    FILE* p = popen(befehl.c_str(), "r");
    std::vector<std::string> zeilen;
    char puffer[4096];
    std::string zeile;
    while (p && std::fgets(puffer, sizeof puffer, p)) {
        zeile += puffer;
        if (!zeile.empty() && zeile.back() == '\n') {
            zeile.pop_back();
            zeilen.push_back(zeile);
            zeile.clear();
        }
    }
    const int rc = p ? pclose(p) : -1;
    if (rc != 0) {
        meldung = "icalendar meldet:";
        for (const auto& z : zeilen)
            meldung += "\n" + z;
        zeilen.push_back("Rückgabe " + std::to_string(rc));
    }
    return zeilen;
}

// What a mainstream calendar shows of files (recurring_ical_events, on top of icalendar), for
// each one line per date "TT.MM.JJJJ hh:mm-hh:mm Titel", sorted; nothing when it is missing.
// One run of the second parser for all of them: its start costs more than its work.
std::optional<std::map<std::string, std::vector<std::string>>>
Kalender_Zeigt_Alle(const std::vector<std::string>& dateien, const std::string& von, const std::string& bis) {
    if (std::system("/usr/bin/python3 -c 'import icalendar, recurring_ical_events' 2>/dev/null") != 0)
        return std::nullopt;
    std::string befehl = std::string("/usr/bin/python3 '") + KALENDER_PRUEFER + "' --tage " + von + " " + bis;
    for (const auto& d : dateien)
        befehl += " '" + d + "'";
    FILE* p = popen((befehl + " 2>&1").c_str(), "r");
    std::map<std::string, std::vector<std::string>> aus;
    std::vector<std::string>* jetzt = nullptr;
    char puffer[4096];
    while (p && std::fgets(puffer, sizeof puffer, p)) {
        std::string z = puffer;
        if (!z.empty() && z.back() == '\n') z.pop_back();
        if (z.rfind("== ", 0) == 0)
            jetzt = &aus[z.substr(3)];
        else if (jetzt)
            jetzt->push_back(z);
        else
            aus[""].push_back(z);
    }
    if (!p || pclose(p) != 0) aus[""].push_back("Fehler des zweiten Parsers");
    for (auto& [datei, zeilen] : aus)
        std::sort(zeilen.begin(), zeilen.end());
    return aus;
}

std::optional<std::vector<std::string>> Kalender_Zeigt(const std::string& datei, const std::string& von,
                                                       const std::string& bis) {
    auto alle = Kalender_Zeigt_Alle({datei}, von, bis);
    if (!alle) return std::nullopt;
    auto zeilen = (*alle)[datei];
    for (const auto& f : (*alle)[""])
        zeilen.push_back(f);
    return zeilen;
}

// The day files' lines in the same shape: "dd. mm. yy hh:mm-hh:mm Text" → "dd.mm.20yy …".
std::vector<std::string> Wie_Angezeigt(const std::vector<std::string>& tage) {
    std::vector<std::string> aus;
    for (const auto& z : tage)
        aus.push_back(z.substr(0, 2) + "." + z.substr(4, 2) + ".20" + z.substr(8, 2) + z.substr(10));
    std::sort(aus.begin(), aus.end());
    return aus;
}

#define PYTHON_ODER_LAUT_UEBERSPRINGEN(datei, zeilen, meldung)                                                         \
    std::string meldung;                                                                                               \
    auto zeilen = Python_Liest(datei, meldung);                                                                        \
    if (!zeilen)                                                                                                       \
        GTEST_SKIP() << "ÜBERSPRUNGEN: /usr/bin/python3 mit python3-icalendar fehlt; der zweite Parser prüft "       \
                        "die Ausgabe nicht (apt-get install python3-icalendar)";

struct Fall {
    const char* datei;
    int code;
    std::vector<std::string> tage;
    std::string bericht;
    bool ganz = true;          // false: cut off on purpose
    bool zweiterParser = true; // false: not for the second parser (cut off, or vCalendar 1.0)
};

const Fall Faelle[] = {
    {"outlook.ics",
     0,
     {"10. 02. 26 17:00-18:00 Telefonat Seattle", "15. 01. 26 09:00-10:30 Projektbesprechung"},
     "2 Termine eingetragen, 0 schon vorhanden, 0 übersprungen.\n"},
    {"utc.ics",
     0,
     {"01. 07. 26 10:00-11:30 Zahnarzt", "15. 01. 26 09:00-09:45 Frühstück"},
     "2 Termine eingetragen, 0 schon vorhanden, 0 übersprungen.\n"},
    {"schwebend.ics",
     0,
     {"10. 03. 26 14:00-15:00 Schwebende Zeit"},
     "1 Termin eingetragen, 0 schon vorhanden, 0 übersprungen.\n"},
    {"zeitumstellung.ics",
     1,
     {"29. 03. 26 01:30-03:30 Nachtschicht Frühling", "29. 03. 26 10:00-11:00 Brunch"},
     "Übersprungen: „Nachtschicht Herbst“ am 25.10.2026 um 02:30 Uhr: endet in Ortszeit nicht nach seinem "
     "Beginn\n2 Termine eingetragen, 0 schon vorhanden, 1 übersprungen.\n"},
    {"serie.ics",
     0,
     {"02. 03. 26 10:00-11:00 Teamrunde", "06. 04. 26 10:00-11:00 Teamrunde", "09. 03. 26 10:00-11:00 Teamrunde",
      "24. 03. 26 14:00-15:00 Teamrunde (verschoben)", "30. 03. 26 10:00-11:00 Teamrunde"},
     "5 Termine eingetragen, 0 schon vorhanden, 0 übersprungen.\n"},
    {"ganztaegig.ics",
     1,
     {},
     "Übersprungen: „Maifeiertag“ am 01.05.2026: ganztägig; eine Tagesdatei hält nur Termine mit Uhrzeit\n"
     "Übersprungen: „Kurzurlaub“ am 01.06.2026: ganztägig; eine Tagesdatei hält nur Termine mit Uhrzeit\n"
     "Übersprungen: „Messe“ am 10.06.2026: länger als ein Tag\n"
     "0 Termine eingetragen, 0 schon vorhanden, 3 übersprungen.\n"},
    {"mitternacht.ics",
     1,
     {},
     "Übersprungen: „Sommerfest“ am 04.07.2026 um 22:00 Uhr: geht über Mitternacht\n"
     "Übersprungen: „Spätschicht“ am 06.07.2026 um 23:00 Uhr: endet um Mitternacht; eine Tagesdatei kennt kein "
     "Ende um 24:00 Uhr\n0 Termine eingetragen, 0 schon vorhanden, 2 übersprungen.\n"},
    {"abgesagt.ics",
     1,
     {},
     "Übersprungen: „Elternabend“ am 12.08.2026: abgesagt\n0 Termine eingetragen, 0 schon vorhanden, 1 "
     "übersprungen.\n"},
    {"gefaltet.ics",
     0,
     {"15. 09. 26 18:00-20:00 "
      "Jahresversammlung des Gartenbauvereins Überlingen mit Wahl des Vorstands, "
      "Jahresversammlung des Gartenbauvereins Überlingen mit Wahl des Vorstands, "
      "Jahresversammlung des Gartenbauvereins Überlingen mit Wahl des Vorstands, "
      "Jahresversammlung des…"},
     "1 Termin eingetragen, 0 schon vorhanden, 0 übersprungen.\n"},
    {"zeichen.ics",
     0,
     {"03. 11. 26 12:00-13:00 Mittag mit Lukasz – Café „Zur Post“ ? für 12 €, naïve Grüße"},
     "1 Termin eingetragen, 0 schon vorhanden, 0 übersprungen.\n"},
    {"ueberschneidung.ics",
     1,
     {"01. 12. 26 10:00-11:00 Arzt"},
     "Übersprungen: „Landung“ am 02.12.2026: unbekannte Zeitzone „Mars/Olympus_Mons“\n"
     "Übersprungen: „Friseur“ am 01.12.2026 um 10:30 Uhr: Zum Zeitpunkt des Terminanfangs ist bereits ein anderer "
     "Termin aktiv!\n1 Termin eingetragen, 0 schon vorhanden, 2 übersprungen.\n"},
    {"keinkalender.ics", 2, {}, ""},
    {"serie_ende.ics",
     0,
     {"04. 01. 26 23:00-23:30 Standup Sydney", "05. 01. 26 09:00-10:00 Jour fixe",
      "06. 01. 26 15:00-16:00 Call New York", "07. 01. 26 18:00-19:30 Kurs", "08. 01. 26 18:00-19:30 Kurs",
      "09. 01. 26 18:00-19:30 Kurs", "11. 01. 26 23:00-23:30 Standup Sydney", "12. 01. 26 09:00-10:00 Jour fixe",
      "13. 01. 26 15:00-16:00 Call New York", "18. 01. 26 23:00-23:30 Standup Sydney",
      "19. 01. 26 09:00-10:00 Jour fixe", "20. 01. 26 15:00-16:00 Call New York",
      "25. 01. 26 23:00-23:30 Standup Sydney", "26. 01. 26 09:00-10:00 Jour fixe",
      "27. 01. 26 15:00-16:00 Call New York"},
     "15 Termine eingetragen, 0 schon vorhanden, 0 übersprungen.\n"},
    // UNTIL as a DATE with a start that has a time: its whole day counts, as calendars show it
    // (the second parser ends such a series at midnight UTC and loses the last date).
    {"serie_bis_tag.ics",
     0,
     {"12. 01. 26 12:00-13:00 Probe", "13. 01. 26 12:00-13:00 Probe", "14. 01. 26 12:00-13:00 Probe"},
     "3 Termine eingetragen, 0 schon vorhanden, 0 übersprungen.\n"},
    {"alte_zonen.ics",
     0,
     {"10. 02. 26 15:00-16:00 Frühstück im Büro", "11. 02. 26 15:00-15:30 Telefonat mit der Zentrale"},
     "2 Termine eingetragen, 0 schon vorhanden, 0 übersprungen.\n"},
    {"verschoben.ics",
     0,
     {"07. 01. 26 19:00-20:30 Chorprobe (Mittwoch)"},
     "1 Termin eingetragen, 0 schon vorhanden, 0 übersprungen.\n"},
    {"zeitraeume.ics",
     0,
     {"10. 03. 26 09:00-09:30 Sprechstunde", "12. 03. 26 14:00-16:00 Sprechstunde",
      "13. 03. 26 08:00-08:45 Sprechstunde"},
     "3 Termine eingetragen, 0 schon vorhanden, 0 übersprungen.\n"},
    {"gruende.ics",
     1,
     {},
     "Übersprungen: 2 Ereignisse außerhalb des Zeitraums 01.01.2026 bis 31.12.2026 (vom 01.05.2024 bis 15.03.2025)\n"
     "Übersprungen: „Ohne Ende“ am 02.03.2026: ohne Ende und ohne Dauer\n"
     "Übersprungen: „Rückwärts“ am 03.03.2026: endet vor seinem Beginn\n"
     "Übersprungen: „Augenblick“ am 04.03.2026: kürzer als eine Minute\n"
     // One line for a series, not one for each of its dates.
     "Übersprungen: „Dienst: Nachtwache“ am 05.03.2026 um 22:00 Uhr und 2 weitere Male bis 07.03.2026: geht über "
     "Mitternacht\n"
     "0 Termine eingetragen, 0 schon vorhanden, 6 übersprungen.\n"},
    {"abgebrochen.ics",
     1,
     {"20. 04. 26 15:00-16:30 Konferenz", "21. 04. 26 08:00-12:00 Wandertag"},
     "Übersprungen: „Elternsprechtag“: unvollständig, die Datei bricht darin ab\n"
     "Die Datei bricht mitten in einem Ereignis ab; was danach kam, fehlt.\n"
     "2 Termine eingetragen, 0 schon vorhanden, 1 übersprungen.\n",
     false,
     false},
    {"abgebrochen_schluss.ics",
     1,
     {"20. 04. 26 15:00-16:30 Konferenz"},
     "Die Datei bricht nach ihrem letzten vollständigen Ereignis ab (es fehlt ihr Schluss END:VCALENDAR); was danach "
     "kam, fehlt.\n1 Termin eingetragen, 0 schon vorhanden, 0 übersprungen.\n",
     false,
     false},
    {"abgebrochen_leer.ics", 2, {}, "", false, false},
    // vCalendar 1.0 from a phone: quoted-printable text in UTF-8 and in Latin-1, a soft break.
    {"vcalendar.ics",
     0,
     {"05. 05. 26 10:00-11:00 Grüße aus Köln, zweite Zeile – mit Strich",
      "06. 05. 26 17:00-19:00 Straßenfest; München"},
     "2 Termine eingetragen, 0 schon vorhanden, 0 übersprungen.\n",
     true,
     false},
};

} // namespace

TEST_F(Kalenderordner, FixturesAndererProgramme) {
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.datei);
        const std::string ordner = temp.pfad() + "/" + f.datei + ".ordner";
        fs::create_directory(ordner);
        const auto r =
            Aufrufen({"import", "--ordner", ordner, "--von", "01.01.2026", "--bis", "31.12.2026", Fixture(f.datei)});
        EXPECT_EQ(r.code, f.code) << r.fehler;
        EXPECT_EQ(r.aus, f.bericht);
        EXPECT_EQ(Tage(ordner), f.tage);
        if (f.code == 2) {
            EXPECT_NE(r.fehler.find(f.ganz ? "ist keine iCalendar-Datei; nichts eingetragen."
                                           : "bricht ab, bevor ein Ereignis vollständig ist; nichts eingetragen."),
                      std::string::npos)
                << r.fehler;
            continue;
        }
        EXPECT_EQ(r.fehler, "");

        // The same file once more changes nothing, not even a stamp.
        std::map<std::string, fs::file_time_type> zeiten;
        for (const auto& e : fs::directory_iterator(ordner))
            zeiten[e.path().string()] = e.last_write_time();
        uhr.vorstellen(std::chrono::minutes(5));
        const auto nochmal =
            Aufrufen({"import", "--ordner", ordner, "--von", "01.01.2026", "--bis", "31.12.2026", Fixture(f.datei)});
        EXPECT_EQ(nochmal.code, f.code);
        EXPECT_NE(nochmal.aus.find("0 Termine eingetragen, " + std::to_string(f.tage.size()) + " schon vorhanden"),
                  std::string::npos)
            << nochmal.aus;
        for (const auto& e : fs::directory_iterator(ordner))
            EXPECT_EQ(zeiten[e.path().string()], e.last_write_time()) << e.path();
        EXPECT_EQ(Tage(ordner), f.tage);
    }
}

TEST_F(Kalenderordner, RundreiseUndZweiterParser) {
    using dateistrg::TTerminTag;
    const std::string quelle = temp.pfad() + "/quelle", ziel = temp.pfad() + "/ziel";
    fs::create_directory(quelle);
    auto leer = [] {
        TTerminTag t;
        dateistrg::TerminTag_Leeren(t);
        return t;
    };
    std::map<std::string, TTerminTag> tage;
    // Twenty on a winter day, with umlauts and the euro sign.
    TTerminTag winter = leer();
    for (int k = 0; k < 20; ++k) {
        auto& t = winter.Termine[k];
        t.Beschreibung.Setzen("Termin " + std::to_string(k) +
                              " \xe4\xf6\xfc\xdf \x80 \x84"
                              "gut\x93");
        t.Anfang_Stunde = t.Ende_Stunde = static_cast<std::uint8_t>(k);
        t.Anfang_Minute = 0;
        t.Ende_Minute = 45;
    }
    tage["15. 01. 26.dat"] = winter;
    // A summer day: a 255-character text, and one to the last minute of the day.
    TTerminTag sommer = leer();
    std::string lang;
    for (int i = 0; lang.size() < 255; ++i)
        lang += static_cast<char>(i % 3 == 0 ? '\xe9' : 'a' + i % 26);
    sommer.Termine[0] = {};
    sommer.Termine[0].Beschreibung.Setzen(lang.substr(0, 255));
    sommer.Termine[0].Anfang_Stunde = 8;
    sommer.Termine[0].Ende_Stunde = 9;
    sommer.Termine[0].Ende_Minute = 15;
    sommer.Termine[1].Beschreibung.Setzen("Zahnarzt Dr. M\xfcller; Praxis, 2. Stock \\ Raum");
    sommer.Termine[1].Anfang_Stunde = 23;
    sommer.Termine[1].Anfang_Minute = 0;
    sommer.Termine[1].Ende_Stunde = 23;
    sommer.Termine[1].Ende_Minute = 59;
    tage["15. 07. 26.dat"] = sommer;
    TTerminTag herbst = leer();
    herbst.Termine[0].Beschreibung.Setzen("x");
    herbst.Termine[0].Anfang_Stunde = 0;
    herbst.Termine[0].Anfang_Minute = 0;
    herbst.Termine[0].Ende_Stunde = 0;
    herbst.Termine[0].Ende_Minute = 1;
    tage["26. 10. 26.dat"] = herbst;
    // The hour that the change to summer time skips, and the one the change back repeats: the
    // day file means wall-clock time, and so does the way back.
    TTerminTag umstellung = leer();
    umstellung.Termine[0].Beschreibung.Setzen("Nachtzug");
    umstellung.Termine[0].Anfang_Stunde = 2;
    umstellung.Termine[0].Anfang_Minute = 0;
    umstellung.Termine[0].Ende_Stunde = 2;
    umstellung.Termine[0].Ende_Minute = 50;
    tage["29. 03. 26.dat"] = umstellung;
    umstellung.Termine[0].Anfang_Minute = 30;
    umstellung.Termine[0].Ende_Minute = 40;
    tage["25. 10. 26.dat"] = umstellung;
    for (const auto& [name, tag] : tage) {
        testhilfe::Ablegen(speicher, tag, quelle + "/" + name);
        ASSERT_EQ(speicher.DateiFehler(), 0);
    }
    auto anna = testhilfe::GeburtstagTag_Mit({{"Anna", 1970}, {"J\xf6rg", 0}});
    testhilfe::Ablegen(geburtstage, quelle + "/03. 05.dat", anna);
    auto schalt = testhilfe::GeburtstagTag_Mit({{"Lea", 1996}});
    testhilfe::Ablegen(geburtstage, quelle + "/29. 02.dat", schalt);
    ASSERT_TRUE(melder.meldungen.empty());

    const std::string ics = temp.pfad() + "/woche.ics";
    const auto aus = Aufrufen({"export", "--ordner", quelle, ics});
    ASSERT_EQ(aus.code, 0) << aus.fehler;
    EXPECT_EQ(aus.fehler, "25 Termine und 3 Geburtstage ausgegeben (01.01.2000 bis 31.12.2099).\n");
    const std::string text = Text(ics);
    EXPECT_NE(text.find("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"), std::string::npos);

    // Into an empty folder: the appointment days come back record for record, the birthdays
    // into their birthday files, with their years where known.
    const auto ein = Aufrufen({"import", "--ordner", ziel, "--von", "01.01.2026", "--bis", "31.12.2026", ics});
    EXPECT_EQ(ein.code, 0);
    EXPECT_EQ(ein.aus, "25 Termine und 3 Geburtstage eingetragen, 0 schon vorhanden, 0 übersprungen.\n");
    std::set<std::string> namen;
    for (const auto& e : fs::directory_iterator(ziel))
        namen.insert(e.path().filename().string());
    // Beside the days only the folder's lock, which the saves hold for their last steps.
    EXPECT_EQ(namen.erase(fs::path(plattform::Sperrdatei_Name(ziel + "/x")).filename().string()), 1u);
    EXPECT_EQ(namen, (std::set<std::string>{"03. 05.dat", "15. 01. 26.dat", "15. 07. 26.dat", "25. 10. 26.dat",
                                            "26. 10. 26.dat", "29. 02.dat", "29. 03. 26.dat"}));
    for (const auto& [name, erwartet] : {std::pair{"03. 05.dat", anna}, std::pair{"29. 02.dat", schalt}}) {
        dateistrg::TGeburtstagTag gelesen;
        geburtstage.GeburtstagTag_Lesen(ziel + "/" + name, gelesen);
        ASSERT_EQ(geburtstage.DateiFehler(), 0) << name;
        EXPECT_EQ(gelesen.Geburtstage, erwartet.Geburtstage) << name;
    }
    // Once more: nothing new, nothing doubled.
    EXPECT_EQ(Aufrufen({"import", "--ordner", ziel, "--von", "01.01.2026", "--bis", "31.12.2026", ics}).aus,
              "0 Termine und 0 Geburtstage eingetragen, 28 schon vorhanden, 0 übersprungen.\n");
    for (const auto& [name, erwartet] : tage) {
        TTerminTag gelesen;
        speicher.TerminTag_Lesen(gelesen, ziel + "/" + name);
        ASSERT_EQ(speicher.DateiFehler(), 0) << name;
        for (std::size_t k = 0; k < dateistrg::TerminTage_Slots; ++k) {
            const auto &a = erwartet.Termine[k], &b = gelesen.Termine[k];
            EXPECT_EQ(a.Beschreibung.Text(), b.Beschreibung.Text()) << name << " " << k;
            EXPECT_EQ(std::tuple(a.Anfang_Stunde, a.Anfang_Minute, a.Ende_Stunde, a.Ende_Minute),
                      std::tuple(b.Anfang_Stunde, b.Anfang_Minute, b.Ende_Stunde, b.Ende_Minute))
                << name << " " << k;
        }
    }

    // A second export a day later: the same UIDs, a new DTSTAMP.
    uhr.vorstellen(std::chrono::hours(24));
    const std::string ics2 = temp.pfad() + "/woche2.ics";
    ASSERT_EQ(Aufrufen({"export", "--ordner", quelle, ics2}).code, 0);

    PYTHON_ODER_LAUT_UEBERSPRINGEN(ics, zeilen, meldung);
    ASSERT_TRUE(meldung.empty()) << meldung;
    ASSERT_EQ(zeilen->size(), 28u);
    auto felder = [](const std::string& z) {
        std::vector<std::string> f;
        std::stringstream s(z);
        for (std::string teil; std::getline(s, teil, '|');)
            f.push_back(teil);
        return f;
    };
    // By summary; the two Nachtzug lines stand for the change days, where the second parser
    // follows its own zone rules.
    std::map<std::string, std::string> sicht;
    for (const auto& z : *zeilen) {
        auto f = felder(z);
        ASSERT_EQ(f.size(), 5u) << z;
        sicht[f[0]] += f[1] + "|" + f[2] + "|" + f[3] + ";";
    }
    EXPECT_EQ(sicht["Termin 0 äöüß € „gut“"], "2026-01-15T00:00:00+01:00|2026-01-15T00:45:00+01:00|-;");
    EXPECT_EQ(sicht["Termin 19 äöüß € „gut“"], "2026-01-15T19:00:00+01:00|2026-01-15T19:45:00+01:00|-;");
    EXPECT_EQ(sicht[Utf8_Von_Cp1252(lang.substr(0, 255))], "2026-07-15T08:00:00+02:00|2026-07-15T09:15:00+02:00|-;");
    EXPECT_EQ(sicht["Zahnarzt Dr. Müller; Praxis, 2. Stock \\ Raum"],
              "2026-07-15T23:00:00+02:00|2026-07-15T23:59:00+02:00|-;");
    EXPECT_EQ(sicht["x"], "2026-10-26T00:00:00+01:00|2026-10-26T00:01:00+01:00|-;");
    EXPECT_EQ(sicht["Geburtstag: Lea (geboren 1996)"], "1996-02-29|1996-03-01|FREQ=YEARLY;BYMONTHDAY=-1;BYMONTH=2;");
    EXPECT_EQ(sicht["Geburtstag: Anna (geboren 1970)"], "1970-05-03|1970-05-04|FREQ=YEARLY;");
    EXPECT_EQ(sicht["Geburtstag: Jörg"], "2000-05-03|2000-05-04|FREQ=YEARLY;");
    EXPECT_NE(sicht["Nachtzug"].find("2026-10-25T02:30:00+0"), std::string::npos) << sicht["Nachtzug"];

    // A calendar shows a birthday of the 29th of February every year: on the 28th where the
    // year has no 29th.
    const auto gezeigt = Kalender_Zeigt(ics, "27.02.2027", "01.03.2028");
    if (gezeigt) {
        std::vector<std::string> lea;
        std::copy_if(gezeigt->begin(), gezeigt->end(), std::back_inserter(lea),
                     [](const std::string& z) { return z.find("Lea") != std::string::npos; });
        EXPECT_EQ(lea, (std::vector<std::string>{"28.02.2027 ganztägig Geburtstag: Lea (geboren 1996)",
                                                 "29.02.2028 ganztägig Geburtstag: Lea (geboren 1996)"}));
    }

    std::string meldung2;
    const auto zeilen2 = Python_Liest(ics2, meldung2);
    ASSERT_TRUE(zeilen2 && meldung2.empty()) << meldung2;
    ASSERT_EQ(zeilen2->size(), zeilen->size());
    for (std::size_t i = 0; i < zeilen->size(); ++i)
        EXPECT_EQ(felder((*zeilen)[i])[4], felder((*zeilen2)[i])[4]);
    EXPECT_NE(Text(ics2), text);
}

TEST_F(Kalenderordner, JedeFixtureAuchFuerDenZweitenParser) {
    // The fixtures stand for what other programs write; the second parser must take them too,
    // or they would test a libical dialect.
    for (const Fall& f : Faelle) {
        if (f.code == 2 || !f.zweiterParser) continue;
        PYTHON_ODER_LAUT_UEBERSPRINGEN(Fixture(f.datei), zeilen, meldung);
        EXPECT_TRUE(meldung.empty()) << f.datei << ": " << meldung;
    }
}

// Every date of every series arrives as a mainstream calendar shows it, wherever this machine
// is: a limit in UTC at the start of the last date (as Exchange writes it) east and west of
// UTC, a limit in local time, zones of old programs, X-WR-TIMEZONE.
TEST_F(Kalenderordner, JedesDatumWieImKalenderInJederZone) {
    const char* dateien[] = {"serie_ende.ics", "serie.ics",      "outlook.ics",   "utc.ics",
                             "schwebend.ics",  "alte_zonen.ics", "verschoben.ics"};
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Australia/Sydney", "UTC"}) {
        testhilfe::Zeitzone(zone);
        std::vector<std::string> pfade;
        for (const char* datei : dateien)
            pfade.push_back(Fixture(datei));
        pfade.push_back(Fixture("serie_bis_tag.ics"));
        auto alle = Kalender_Zeigt_Alle(pfade, "01.01.2026", "31.12.2026");
        if (!alle) GTEST_SKIP() << "ÜBERSPRUNGEN: python3-recurring-ical-events fehlt";
        EXPECT_EQ((*alle)[""], std::vector<std::string>{}) << zone;
        for (const char* datei : dateien) {
            SCOPED_TRACE(std::string(zone) + " " + datei);
            const std::string ordner = temp.pfad() + "/" + zone + "-" + datei;
            fs::create_directories(ordner);
            const auto r =
                Aufrufen({"import", "--ordner", ordner, "--von", "01.01.2026", "--bis", "31.12.2026", Fixture(datei)});
            EXPECT_EQ(r.code, 0) << r.aus;
            EXPECT_EQ(Wie_Angezeigt(Tage(ordner)), (*alle)[Fixture(datei)]);
        }
        // UNTIL as a DATE includes its day here; the second parser ends the series at midnight
        // UTC of that day and so shows one date less, the rest the same.
        const auto gezeigt = (*alle)[Fixture("serie_bis_tag.ics")];
        const std::string ordner = temp.pfad() + "/" + zone + "-bis-tag";
        fs::create_directories(ordner);
        Aufrufen(
            {"import", "--ordner", ordner, "--von", "01.01.2026", "--bis", "31.12.2026", Fixture("serie_bis_tag.ics")});
        auto hier = Wie_Angezeigt(Tage(ordner));
        ASSERT_EQ(hier.size(), 3u) << zone;
        EXPECT_EQ(hier.back().substr(0, 10), "14.01.2026") << zone;
        hier.pop_back();
        EXPECT_EQ(hier, gezeigt) << zone;
    }
    testhilfe::Zeitzone("Europe/Berlin");
}

// A year of appointments, each in a file of its own as the sync writes them: its zone holds
// only the rules in force (not Berlin's history since 1893), under a kilobyte an event, read
// by both parsers. One in the hour the change to summer time skips keeps its length.
TEST_F(Kalenderordner, JahrInEinzeldateienUnterEinemKilobyte) {
    std::vector<TerminEintrag> jahr;
    for (Datum d = MachDatum(2026, 1, 1); d <= MachDatum(2026, 12, 31); d = dateistrg::PlusTage(d, 1))
        for (int k : {0, 1}) {
            TerminEintrag e{d, {}};
            e.termin.Beschreibung.Setzen(k ? "Sprechstunde Dr. M\xfcller" : "Fr\xfch");
            e.termin.Anfang_Stunde = static_cast<std::uint8_t>(k ? 14 : 2);
            e.termin.Anfang_Minute = 30;
            e.termin.Ende_Stunde = static_cast<std::uint8_t>(k ? 15 : 3);
            e.termin.Ende_Minute = 30;
            jahr.push_back(e);
        }
    std::size_t bytes = 0;
    std::string fruehling;
    for (const auto& e : jahr) {
        const std::string text = Kalender_Schreiben({e}, {}, "Europe/Berlin", uhr.jetzt());
        bytes += text.size();
        // libical reads each back as it was in the day file.
        const Gelesen g = Kalender_Lesen(text, {e.tag, e.tag});
        ASSERT_EQ(g.termine.size(), 1u) << text;
        EXPECT_EQ(std::tuple(g.termine[0].tag, g.termine[0].Anfang_Stunde, g.termine[0].Ende_Stunde,
                             g.termine[0].Ende_Minute),
                  std::tuple(e.tag, e.termin.Anfang_Stunde, e.termin.Ende_Stunde, e.termin.Ende_Minute));
        if (e.tag == MachDatum(2026, 3, 29) && e.termin.Anfang_Stunde == 2) fruehling = text;
    }
    EXPECT_LT(bytes / jahr.size(), 1024u) << bytes / jahr.size();
    ASSERT_FALSE(fruehling.empty());
    EXPECT_EQ(fruehling.find("+005328"), std::string::npos);
    EXPECT_NE(fruehling.find("DTSTART;TZID=Europe/Berlin:20260329T023000\r\nDURATION:PT1H\r\n"), std::string::npos)
        << fruehling;
    // The second parser, on the change day and on an ordinary one: the time that does not exist
    // is read as the one after the change, an hour long still.
    const std::string datei = temp.pfad() + "/fruehling.ics", sommer = temp.pfad() + "/sommer.ics";
    std::ofstream(datei, std::ios::binary) << fruehling;
    std::ofstream(sommer, std::ios::binary) << Kalender_Schreiben({jahr[400]}, {}, "Europe/Berlin", uhr.jetzt());
    const auto gezeigt = Kalender_Zeigt(datei, "29.03.2026", "29.03.2026");
    if (!gezeigt) GTEST_SKIP() << "ÜBERSPRUNGEN: python3-recurring-ical-events fehlt";
    EXPECT_EQ(*gezeigt, std::vector<std::string>{"29.03.2026 03:30-04:30 Früh"});
    EXPECT_EQ(*Kalender_Zeigt(sommer, "01.01.2026", "31.12.2026"),
              std::vector<std::string>{"20.07.2026 02:30-03:30 Früh"});
    for (const auto& d : {datei, sommer}) {
        std::string meldung;
        ASSERT_TRUE(Python_Liest(d, meldung));
        EXPECT_EQ(meldung, "") << d;
    }
}

// Exported in the machine's zone, wherever it is, a calendar shows the day file's wall-clock
// times, and its zone (UTC: none, the times in "Z") has offsets in minutes.
TEST_F(Kalenderordner, ExportInJederZoneWieImPlaner) {
    std::vector<TerminEintrag> termine(2);
    termine[0].tag = MachDatum(2026, 1, 15);
    termine[1].tag = MachDatum(2026, 7, 15);
    for (auto* t : {&termine[0].termin, &termine[1].termin})
        t->Beschreibung.Setzen("Termin");
    termine[0].termin.Anfang_Stunde = 10;
    termine[0].termin.Ende_Stunde = 11;
    termine[1].termin.Anfang_Stunde = 23;
    termine[1].termin.Ende_Stunde = 23;
    termine[1].termin.Ende_Minute = 59;
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Australia/Sydney", "UTC"}) {
        SCOPED_TRACE(zone);
        testhilfe::Zeitzone(zone);
        EXPECT_EQ(Lokale_Zone(), zone);
        const std::string text = Kalender_Schreiben(termine, {}, Lokale_Zone(), uhr.jetzt());
        for (std::size_t pos = text.find("TZOFFSET"); pos != std::string::npos; pos = text.find("TZOFFSET", pos + 1)) {
            const std::size_t ende = text.find("\r\n", pos);
            EXPECT_EQ(ende - text.find(':', pos), 6u) << text.substr(pos, ende - pos);
        }
        EXPECT_EQ(text.find("VTIMEZONE") == std::string::npos, std::string(zone) == "UTC");
        const std::string datei = temp.pfad() + "/zone.ics";
        std::ofstream(datei, std::ios::binary | std::ios::trunc) << text;
        const auto gezeigt = Kalender_Zeigt(datei, "01.01.2026", "31.12.2026");
        if (!gezeigt) GTEST_SKIP() << "ÜBERSPRUNGEN: python3-recurring-ical-events fehlt";
        EXPECT_EQ(*gezeigt,
                  (std::vector<std::string>{"15.01.2026 10:00-11:00 Termin", "15.07.2026 23:00-23:59 Termin"}));
        EXPECT_EQ(Kalender_Lesen(text, {MachDatum(2026, 1, 1), MachDatum(2026, 12, 31)}).termine.size(), 2u);
    }
    testhilfe::Zeitzone("Europe/Berlin");
}

// Yearly all-day events that are clearly birthdays go into the birthday files, as the birthday
// planner holds them; another yearly all-day event stays a skipped one.
TEST_F(Kalenderordner, GeburtstageAndererKalender) {
    const std::string ordner = temp.pfad();
    const auto r = Aufrufen(
        {"import", "--ordner", ordner, "--von", "01.01.2026", "--bis", "31.12.2026", Fixture("geburtstage.ics")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.aus, "Übersprungen: „Hochzeitstag“ am 12.06.2010: ganztägig; eine Tagesdatei hält nur Termine mit "
                     "Uhrzeit\n0 Termine und 3 Geburtstage eingetragen, 0 schon vorhanden, 1 übersprungen.\n");
    struct Erwartet {
        const char* datei;
        const char* name;
        int jahr;
    };
    // The year only where the file says it; the name as the planner cuts it, at 20 characters.
    for (const auto& e : {Erwartet{"12. 04.dat", "Max Mustermann", 0}, Erwartet{"29. 02.dat", "Tim", 2004},
                          Erwartet{"01. 01.dat", "Maximiliane von Hohe", 0}}) {
        dateistrg::TGeburtstagTag tag;
        geburtstage.GeburtstagTag_Lesen(ordner + "/" + e.datei, tag);
        ASSERT_EQ(geburtstage.DateiFehler(), 0) << e.datei;
        ASSERT_EQ(dateistrg::GeburtstagTag_Anzahl(tag), 1) << e.datei;
        EXPECT_EQ(tag.Geburtstage[0].Name.Text(), e.name);
        EXPECT_EQ(tag.Geburtstage[0].Jahr, e.jahr);
    }
    // A day with ten birthdays already takes no eleventh, and says so.
    dateistrg::TGeburtstagTag voll;
    dateistrg::GeburtstagTag_Leeren(voll);
    for (int k = 0; k < 10; ++k)
        voll.Geburtstage[static_cast<std::size_t>(k)].Name.Setzen("Gast " + std::to_string(k));
    testhilfe::Ablegen(geburtstage, ordner + "/12. 04.dat", voll);
    const auto nochmal = Aufrufen(
        {"import", "--ordner", ordner, "--von", "01.01.2026", "--bis", "31.12.2026", Fixture("geburtstage.ics")});
    EXPECT_NE(
        nochmal.aus.find("Übersprungen: Geburtstag „Max Mustermann“ am 12.04.: der Tag hat schon 10 Geburtstage\n"),
        std::string::npos)
        << nochmal.aus;
    EXPECT_NE(nochmal.aus.find("0 Termine und 0 Geburtstage eingetragen, 2 schon vorhanden, 2 übersprungen."),
              std::string::npos)
        << nochmal.aus;
}

TEST_F(Kalenderordner, GeaenderteTagesdateiBleibtUnberuehrt) {
    const std::string ordner = temp.pfad();
    dateistrg::TTerminTag tag;
    dateistrg::TerminTag_Leeren(tag);
    tag.Termine[0].Beschreibung.Setzen("Eigenes");
    tag.Termine[0].Anfang_Stunde = 7;
    tag.Termine[0].Anfang_Minute = 0;
    tag.Termine[0].Ende_Stunde = 8;
    tag.Termine[0].Ende_Minute = 0;
    const std::string name = ordner + "/01. 07. 26.dat";
    testhilfe::Ablegen(speicher, tag, name);
    // Ten minutes: no time zone lies that far from another (a whole hour would pass for one).
    testhilfe::DateizeitVerschieben(name, 600);
    const auto vorher = testhilfe::DateiBytes(name);

    const auto r =
        Aufrufen({"import", "--ordner", ordner, "--von", "01.01.2026", "--bis", "31.12.2026", Fixture("utc.ics")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.aus, "Übersprungen: „Zahnarzt“ am 01.07.2026 um 10:00 Uhr: die Tagesdatei ist nicht lesbar\n"
                     "1 Termin eingetragen, 0 schon vorhanden, 1 übersprungen.\n");
    EXPECT_EQ(r.fehler, "wochora-kalender: Die Termindatei wurde geändert!\n");
    EXPECT_EQ(testhilfe::DateiBytes(name), vorher);

    // Export leaves that day out and says so; a slot with an impossible time from a foreign
    // file is left out too, never written as an invalid event.
    tag.Termine[0].Anfang_Stunde = 25;
    tag.Termine[1].Beschreibung.Setzen("Gut");
    tag.Termine[1].Anfang_Stunde = 9;
    tag.Termine[1].Anfang_Minute = 0;
    tag.Termine[1].Ende_Stunde = 9;
    tag.Termine[1].Ende_Minute = 30;
    testhilfe::Ablegen(speicher, tag, ordner + "/02. 07. 26.dat");
    const auto aus = Aufrufen({"export", "--ordner", ordner, "-"});
    EXPECT_EQ(aus.code, 1);
    EXPECT_EQ(aus.fehler,
              "wochora-kalender: Die Termindatei wurde geändert!\n"
              "wochora-kalender: „01. 07. 26.dat“ wurde nicht ausgegeben.\n"
              "wochora-kalender: „02. 07. 26.dat“: ein Termin mit unmöglicher Zeit wurde nicht ausgegeben.\n"
              "2 Termine und 0 Geburtstage ausgegeben (01.01.2000 bis 31.12.2099).\n");
    EXPECT_NE(aus.aus.find("SUMMARY:Gut"), std::string::npos);
    EXPECT_EQ(aus.aus.find("T25"), std::string::npos);
}

TEST_F(Kalenderordner, TagVollUndStandardeingabe) {
    std::string vevents;
    for (int k = 0; k < 21; ++k) {
        char z[256];
        std::snprintf(z, sizeof z,
                      "BEGIN:VEVENT\r\nUID:n%d\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260603T%02d0000\r\n"
                      "DTEND:20260603T%02d3000\r\nSUMMARY:Nr. %d\r\nEND:VEVENT\r\n",
                      k, k, k, k);
        vevents += z;
    }
    const std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n" + vevents + "END:VCALENDAR\r\n";
    const auto r =
        Aufrufen({"import", "--ordner", temp.pfad(), "--von", "01.06.2026", "--bis", "30.06.2026", "-"}, text);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.aus, "Übersprungen: „Nr. 20“ am 03.06.2026 um 20:00 Uhr: der Tag hat schon 20 Termine\n"
                     "20 Termine eingetragen, 0 schon vorhanden, 1 übersprungen.\n");
    EXPECT_EQ(Tage(temp.pfad()).size(), 20u);
}

TEST_F(Kalenderordner, AufrufUndZeitraum) {
    const auto hilfe = Aufrufen({"--help"});
    EXPECT_EQ(hilfe.code, 0);
    EXPECT_EQ(hilfe.aus.rfind("Aufruf: wochora-kalender export", 0), 0u);
    EXPECT_NE(hilfe.aus.find("Rückgabewert"), std::string::npos);
    // Answered before anything else is looked at, as by the programs' launchers.
    const auto version = Aufrufen({"sync", "--version", "--ordner="});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.aus, "wochora-kalender " WOCHORA_VERSION "\n");
    EXPECT_EQ(version.fehler, "");

    struct Falsch {
        std::vector<std::string> argumente;
        std::string meldung;
    };
    const std::string o = temp.pfad();
    const Falsch falsch[] = {
        {{}, "Bitte export, import, sync, liste, suchen, neu, sichern, wiederherstellen-ordner oder reparieren angeben."},
        {{"sync", "--ordner", o}, "sync braucht einen Kalenderordner."},
        {{"sync", "--ordner", o, o + "/fehlt"},
         "Den Kalenderordner „" + o + "/fehlt“ gibt es nicht; nichts abgeglichen."},
        {{"sync", "--ordner", o + "/fehlt/auch", o}, "Den Arbeitsordner „" + o + "/fehlt/auch“ gibt es nicht"},
        {{"import", "--ordner", o}, "import braucht eine Datei"},
        {{"export", "--ordner", o, "--von", "31.02.2026"}, "„31.02.2026“ ist kein gültiges Datum (TT.MM.JJJJ)."},
        {{"export", "--ordner", o, "--von", "01.01.2000", "--bis", "01.01.2100"}, "kürzer als 100 Jahre"},
        {{"import", "--ordner", o, "--von", "02.01.2026", "--bis", "01.01.2026", "-"}, "--bis liegt vor --von."},
        {{"export", "--ordner", o, "--schnell"}, "Unbekannte Option „--schnell“."},
        {{"export", "--ordner", o + "/fehlt/auch"}, "gibt es nicht"},
        {{"import", "--ordner", o, "--von", "01.01.2026", Fixture("fehlt.ics")}, "konnte nicht gelesen werden"},
        {{"import", "--ordner", o + "/fehlt/auch", Fixture("utc.ics")},
         "Der Ordner „" + o +
             "/fehlt“, in dem der Arbeitsordner liegen soll, fehlt. Ist das Laufwerk eingebunden? "
             "Nichts eingetragen."},
    };
    for (const auto& f : falsch) {
        const auto r = Aufrufen(f.argumente);
        EXPECT_EQ(r.code, 2) << f.meldung;
        EXPECT_NE(r.fehler.find(f.meldung), std::string::npos) << r.fehler;
        EXPECT_NE(r.fehler.find("wochora-kalender --help"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_empty(o));

    // A two-digit year is read into the range: 50 is 1950 from June on, 2050 before.
    dateistrg::TTerminTag tag;
    dateistrg::TerminTag_Leeren(tag);
    tag.Termine[0].Beschreibung.Setzen("Jubil\xe4um");
    tag.Termine[0].Anfang_Stunde = 10;
    tag.Termine[0].Anfang_Minute = 0;
    tag.Termine[0].Ende_Stunde = 11;
    tag.Termine[0].Ende_Minute = 0;
    testhilfe::Ablegen(speicher, tag, o + "/01. 03. 50.dat");
    testhilfe::Ablegen(speicher, tag, o + "/01. 07. 50.dat");
    const auto r = Aufrufen({"export", "--ordner", o, "--von", "01.06.1950", "--bis", "31.05.2050", "-"});
    EXPECT_EQ(r.code, 0) << r.fehler;
    EXPECT_NE(r.aus.find("DTSTART;TZID=Europe/Berlin:20500301T100000"), std::string::npos);
    EXPECT_NE(r.aus.find("DTSTART;TZID=Europe/Berlin:19500701T100000"), std::string::npos);
    EXPECT_NE(r.aus.find("SUMMARY:Jubiläum"), std::string::npos);
    // Outside the range nothing is written; by default the clock's century.
    const auto jahrhundert = Aufrufen({"export", "--ordner", o, "-"});
    EXPECT_NE(jahrhundert.aus.find("20500301T100000"), std::string::npos);
    EXPECT_NE(jahrhundert.aus.find("20500701T100000"), std::string::npos);
    EXPECT_EQ(jahrhundert.aus.find("1950"), std::string::npos);
}

// A file of many rules by the second and by the minute from long ago, imported as a user
// would: within a second (some more under the sanitizers), and what was not expanded is said,
// event by event.
TEST_F(Kalenderordner, VieleSekundenregelnImportiertInEinerSekunde) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int faktor = 5;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    constexpr int faktor = 5;
#else
    constexpr int faktor = 1;
#endif
#else
    constexpr int faktor = 1;
#endif
    std::string vevents;
    for (int i = 0; i < 40; ++i) {
        char z[400];
        std::snprintf(z, sizeof z,
                      "BEGIN:VEVENT\r\nUID:r%d\r\nDTSTAMP:20000101T000000Z\r\nDTSTART;TZID=Europe/Berlin:2000010%dT%02d0000\r\n"
                      "DTEND;TZID=Europe/Berlin:2000010%dT%02d3000\r\nRRULE:FREQ=%s\r\nSUMMARY:Regel %d\r\nEND:VEVENT\r\n",
                      i, 1 + i % 9, i % 24, 1 + i % 9, i % 24, i % 2 ? "MINUTELY" : "SECONDLY", i);
        vevents += z;
    }
    const std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n" + vevents + "END:VCALENDAR\r\n";
    // The work counted as the processor time this process spent, which other work on a busy
    // machine does not stretch as it stretches the wall-clock time.
    const std::clock_t anfang = std::clock();
    // A week: the day files written are the same few, however far back the rules begin.
    const auto r = Aufrufen({"import", "--ordner", temp.pfad(), "--von", "15.12.2026", "--bis", "21.12.2026", "-"}, text);
    const double sekunden = static_cast<double>(std::clock() - anfang) / CLOCKS_PER_SEC;
    EXPECT_LT(sekunden, faktor) << sekunden;
    EXPECT_EQ(r.code, 1);
    // Every event is in the day files or named as not expanded.
    const auto tage = Tage(temp.pfad());
    for (int i = 0; i < 40; ++i) {
        const std::string titel = "Regel " + std::to_string(i);
        const bool drin =
            std::any_of(tage.begin(), tage.end(), [&](const std::string& z) { return z.ends_with(" " + titel); });
        const bool gesagt = r.aus.find("Übersprungen: „" + titel + "“ am ") != std::string::npos &&
                            r.aus.find("„" + titel + "“ am ") != std::string::npos;
        EXPECT_TRUE(drin || gesagt) << titel;
    }
    EXPECT_NE(r.aus.find("nicht ausgeschrieben (mehr Aufwand, als eine Datei haben darf)"), std::string::npos)
        << r.aus.substr(0, 2000);
    EXPECT_EQ(r.aus.find("außerhalb des Zeitraums"), std::string::npos) << r.aus.substr(0, 2000);
}
