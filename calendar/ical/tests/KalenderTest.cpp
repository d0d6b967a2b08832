// The calendar's mapping without any file: ranges, texts, zones, repetitions and the editor's
// checks on import.
#include "Kalender.h"
#include "Testhilfe.h"
#include "Windowszonen.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace kalender;
using dateistrg::MachDatum;

namespace {

// Every test runs with the process zone set to Europe/Berlin. Expected local times depend on this:
// for example, 09:00Z in January reads as 10:00.
class Kalender : public ::testing::Test {
protected:
    void SetUp() override { testhilfe::Zeitzone("Europe/Berlin"); }
};

std::string Zeilen(const Gelesen& g, const Zeitraum& bereich = {}) {
    std::string s;
    for (const auto& v : g.termine) {
        char z[64];
        // A 10-character date plus 13 characters of times fits well within the 64-byte buffer.
        std::snprintf(z, sizeof z, "%s %02u:%02u-%02u:%02u ", Datum_Text(v.tag).c_str(), v.Anfang_Stunde,
                      v.Anfang_Minute, v.Ende_Stunde, v.Ende_Minute);
        s += z + Utf8_Von_Cp1252(v.Beschreibung) + "\n";
    }
    if (g.ausserhalb.anzahl > 0) s += "Übersprungen: " + Ausserhalb_Zeile(g, bereich) + "\n";
    for (const auto& u : g.uebersprungen)
        s += "Übersprungen: " + u + "\n";
    return s;
}

// Wraps the given VEVENT text in a minimal VCALENDAR with CRLF line ends; an empty argument gives
// a calendar with no components.
std::string Ereignisse(const std::string& vevents) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n" + vevents + "END:VCALENDAR\r\n";
}

const Zeitraum Jahr2026{MachDatum(2026, 1, 1), MachDatum(2026, 12, 31)};

// Under the sanitizers every step costs some times more.
#if defined(__SANITIZE_ADDRESS__)
#define KALENDER_LANGSAM 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALENDER_LANGSAM 1
#endif
#endif
#ifdef KALENDER_LANGSAM
// Multiplies the one-second limit in VieleSekundenregelnKostenWenig under AddressSanitizer.
constexpr int Zeitfaktor = 5;
#else
constexpr int Zeitfaktor = 1;
#endif

} // namespace

TEST_F(Kalender, ZweistelligeJahreFallenInDenZeitraum) {
    // A range just under a hundred years, so each two-digit year names one date. For 50, July lies
    // in 1950 and March in 2050.
    const Zeitraum z{MachDatum(1950, 6, 1), MachDatum(2050, 5, 31)};
    EXPECT_TRUE(Zeitraum_Gueltig(z));
    EXPECT_EQ(Datum_Im_Zeitraum(1, 7, 50, z), MachDatum(1950, 7, 1));
    EXPECT_EQ(Datum_Im_Zeitraum(1, 3, 50, z), MachDatum(2050, 3, 1));
    EXPECT_EQ(Datum_Im_Zeitraum(15, 8, 99, z), MachDatum(1999, 8, 15));
    // Year 0 falls on 2000, a leap year, so 29 February exists; year 1 falls on 2001, which has
    // none, so no date comes back.
    EXPECT_EQ(Datum_Im_Zeitraum(29, 2, 0, z), MachDatum(2000, 2, 29));
    EXPECT_EQ(Datum_Im_Zeitraum(29, 2, 1, z), std::nullopt);
    EXPECT_EQ(Datum_Im_Zeitraum(31, 4, 20, z), std::nullopt);
    // A hundred years would give some names two dates.
    EXPECT_FALSE(Zeitraum_Gueltig({MachDatum(1950, 6, 1), MachDatum(2050, 6, 1)}));
    EXPECT_TRUE(Zeitraum_Gueltig({MachDatum(2000, 2, 29), MachDatum(2100, 2, 27)}));
    // A start after the end is invalid too.
    EXPECT_FALSE(Zeitraum_Gueltig({MachDatum(2026, 2, 1), MachDatum(2026, 1, 31)}));

    // One- or two-digit day and month, with a four-digit year.
    EXPECT_EQ(Datum_Lesen("5.3.2026"), MachDatum(2026, 3, 5));
    EXPECT_EQ(Datum_Lesen("29.02.2028"), MachDatum(2028, 2, 29));
    // The bad inputs are, in order: no leap day in 2026, a two-digit year, month 13, empty,
    // trailing text, an empty field, and day zero.
    for (const char* falsch : {"29.02.2026", "1.1.26", "01.13.2026", "", "01.01.2026x", "1..2026", "00.01.2026"})
        EXPECT_EQ(Datum_Lesen(falsch), std::nullopt) << falsch;
}

TEST_F(Kalender, Zeichensatz) {
    // Every storable byte goes to UTF-8 and back unchanged.
    std::string alle;
    // Builds 218 bytes: 0x20 to 0xFF without DEL and without the five bytes in 0x80 to 0x9F that
    // Windows-1252 leaves unassigned.
    for (int b = 0x20; b <= 0xFF; ++b)
        if (b != 0x7F && !(b >= 0x80 && b < 0xA0 && (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)))
            alle += static_cast<char>(b);
    // A limit of 1000 keeps the round trip uncut; by default the result ends at 255 bytes.
    EXPECT_EQ(Cp1252_Von_Utf8(Utf8_Von_Cp1252(alle), 1000), alle);
    EXPECT_EQ(Utf8_Von_Cp1252("\x80 \xe4\xf6\xfc\xdf \x84Zitat\x93"), "€ äöüß „Zitat“");
    // Outside Windows-1252: a close character where it has one, else one '?' for what the user
    // sees as one character; breaks become blanks, controls go.
    struct Fall {
        const char* utf8;
        const char* cp1252;
    };
    // The literals are split after hex escapes such as \xf3 so that the escape does not swallow
    // the following letters ("dz", "d", "e", "000").
    const Fall faelle[] = {
        {"Łódź 🎉 Müll", "L\xf3"
                        "dz ? M\xfcll"},
        {"Familie 👨‍👩‍👧‍👦 und 👍🏽", "Familie ? und ?"}, // ZWJ sequence, skin tone: one each
        {"Flagge 🇩🇪!", "Flagge ?!"},                                           // two regional indicators
        {"Cafe\u0301 Zoe\u0308", "Caf\xe9 Zo\xeb"},                            // combining accents compose
        {"a\u2010b\u2011c\u2012d\u2015e", "a-b-c\x96"
                                          "d\x97"
                                          "e"},
        {"5\u2032 3\u2033 10\u202F000\u2007€", "5' 3\" 10\xa0"
                                               "000\xa0\x80"},
        {"Встреча", "???????"},
        {"\xef\xbb\xbf"
         "BOM\u200b weg",
         "BOM weg"}, // invisible format characters go
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Cp1252_Von_Utf8(f.utf8), f.cp1252) << f.utf8;
    // CR LF turns into a single blank, the tab into a blank, and BEL is removed.
    EXPECT_EQ(Cp1252_Von_Utf8("Zeile 1\r\nZeile\t2\x07"), "Zeile 1 Zeile 2");
    // Broken UTF-8 costs only its own bytes.
    EXPECT_EQ(Cp1252_Von_Utf8("a\xff"
                              "b\xc3"),
              "a?b?");
    // With no limit given, the output is cut at 255 bytes; an explicit limit such as 20 replaces
    // that.
    EXPECT_EQ(Cp1252_Von_Utf8(std::string(300, 'x')).size(), 255u);
    EXPECT_EQ(Cp1252_Von_Utf8(std::string(300, 'x'), 20).size(), 20u);
    // A title too long for a day file ends at a word with "…"; one long word within it.
    std::string lang;
    // Builds words such as "Wort0 " and "Wort6 ", whose digit is the length so far modulo 10,
    // until the text reaches 300 bytes.
    while (lang.size() < 300)
        lang += "Wort" + std::to_string(lang.size() % 10) + " ";
    const std::string titel = Titel_Cp1252(lang);
    EXPECT_LE(titel.size(), 255u);
    EXPECT_GT(titel.size(), 240u);
    // 0x85 is the Windows-1252 ellipsis.
    EXPECT_EQ(titel.back(), '\x85');
    // All bytes before the ellipsis are an exact prefix of the input.
    EXPECT_EQ(lang.compare(0, titel.size() - 1, titel, 0, titel.size() - 1), 0);
    // The input has a blank where the ellipsis stands, so the cut falls at the end of a word.
    EXPECT_EQ(lang[titel.size() - 1], ' ') << titel;
    // A single 300-byte word cannot end at a word, so it is cut at 254 bytes and the ellipsis
    // makes 255.
    EXPECT_EQ(Titel_Cp1252(std::string(300, 'x')), std::string(254, 'x') + "\x85");
    // A short title is trimmed and gets no ellipsis.
    EXPECT_EQ(Titel_Cp1252("  kurz  "), "kurz");
}

TEST_F(Kalender, JedeWindowszoneIstLibicalBekannt) {
    for (std::size_t i = 0; i < Windowszonen_Anzahl; ++i) {
        const std::string iana(Windowszonen[i].iana);
        // Every IANA name in the Windows table must resolve among libical's built-in zones.
        EXPECT_NE(icaltimezone_get_builtin_timezone(iana.c_str()), nullptr) << Windowszonen[i].windows;
    }
    EXPECT_EQ(Iana_Von_Windows("W. Europe Standard Time"), "Europe/Berlin");
    // Lookup goes by Windows name only; an IANA name passed in gives the empty string.
    EXPECT_EQ(Iana_Von_Windows("Europe/Berlin"), "");
}

TEST_F(Kalender, KeinICalendar) {
    // Empty text, plain text, a vCard and binary data are all not calendars, so ok stays false.
    for (const char* text :
         {"", "Hallo Welt", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nEND:VCARD\r\n", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"})
        EXPECT_FALSE(Kalender_Lesen(text, Jahr2026).ok) << text;
    // An empty calendar is one, with nothing in it.
    const Gelesen leer = Kalender_Lesen(Ereignisse(""), Jahr2026);
    // An empty VCALENDAR is valid and yields nothing.
    EXPECT_TRUE(leer.ok);
    EXPECT_TRUE(leer.termine.empty() && leer.uebersprungen.empty());
}

TEST_F(Kalender, WiederholungenNurImZeitraum) {
    struct Fall {
        const char* name;
        std::string vevents;
        Zeitraum bereich;
        std::string erwartet;
    };
    // Case a: a weekly rule from Monday 06.01.2020 yields only the Mondays 2, 9 and 16 March
    // inside the range. Case b: COUNT=3 daily at 09:00Z gives 10:00 local; the date-only EXDATE
    // removes 06.01 even though that instance is timed, and RDATE adds 10.01 15:00Z as 16:00 with
    // the same hour. Case c: a series entirely before the range becomes one summary line, dated by
    // its first instance.
    const Fall faelle[] = {
        {"endlose Serie, nur der Zeitraum",
         "BEGIN:VEVENT\r\nUID:a\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=Europe/Berlin:20200106T073000\r\n"
         "DTEND;TZID=Europe/Berlin:20200106T080000\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Joggen\r\nEND:VEVENT\r\n",
         {MachDatum(2026, 3, 1), MachDatum(2026, 3, 20)},
         "02.03.2026 07:30-08:00 Joggen\n09.03.2026 07:30-08:00 Joggen\n16.03.2026 07:30-08:00 Joggen\n"},
        {"RDATE dazu, EXDATE als Tag weg",
         "BEGIN:VEVENT\r\nUID:b\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260105T090000Z\r\nDURATION:PT1H\r\n"
         "RRULE:FREQ=DAILY;COUNT=3\r\nRDATE:20260110T150000Z\r\nEXDATE;VALUE=DATE:20260106\r\n"
         "SUMMARY:Kurs\r\nEND:VEVENT\r\n",
         Jahr2026, "05.01.2026 10:00-11:00 Kurs\n07.01.2026 10:00-11:00 Kurs\n10.01.2026 16:00-17:00 Kurs\n"},
        {"Serie, ganz vor dem Zeitraum",
         "BEGIN:VEVENT\r\nUID:c\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20240105T090000Z\r\nDTEND:20240105T100000Z\r\n"
         "RRULE:FREQ=DAILY;UNTIL=20240110T090000Z\r\nSUMMARY:Alt\r\nEND:VEVENT\r\n",
         Jahr2026, "Übersprungen: 1 Ereignis außerhalb des Zeitraums 01.01.2026 bis 31.12.2026 (am 05.01.2024)\n"},
        {"ohne Titel, ohne Ende, ohne Beginn",
         "BEGIN:VEVENT\r\nUID:d\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260105T090000Z\r\n"
         "DTEND:20260105T093000Z\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:e\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260106T090000Z\r\nSUMMARY:Punkt\r\n"
         "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:f\r\nSUMMARY:Nie\r\nEND:VEVENT\r\n",
         Jahr2026,
         "05.01.2026 10:00-10:30 (ohne Titel)\nÜbersprungen: „Punkt“ am 06.01.2026: ohne Ende und ohne Dauer\n"
         "Übersprungen: „Nie“: ohne gültigen Beginn\n"},
        {"Zeitzone libicals mit Präfix, Sekunden fallen weg",
         "BEGIN:VEVENT\r\nUID:g\r\nDTSTAMP:20260101T000000Z\r\n"
         "DTSTART;TZID=/freeassociation.sourceforge.net/America/New_York:20260105T090015\r\n"
         "DTEND;TZID=/freeassociation.sourceforge.net/America/New_York:20260105T100045\r\nSUMMARY:NY\r\n"
         "END:VEVENT\r\n",
         Jahr2026, "05.01.2026 15:00-16:00 NY\n"},
        {"Zone nur aus dem VTIMEZONE der Datei, mit Anzeigenamen als TZID",
         "BEGIN:VTIMEZONE\r\nTZID:(UTC+03:00) Irgendwo\\, Nirgendwo\r\nBEGIN:STANDARD\r\n"
         "DTSTART:16011028T030000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nTZOFFSETFROM:+0400\r\n"
         "TZOFFSETTO:+0300\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:16010325T020000\r\n"
         "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nTZOFFSETFROM:+0300\r\nTZOFFSETTO:+0400\r\nEND:DAYLIGHT\r\n"
         "END:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:h\r\nDTSTAMP:20260101T000000Z\r\n"
         "DTSTART;TZID=\"(UTC+03:00) Irgendwo, Nirgendwo\":20260705T090000\r\n"
         "DTEND;TZID=\"(UTC+03:00) Irgendwo, Nirgendwo\":20260705T100000\r\nSUMMARY:Sommer\r\nEND:VEVENT\r\n",
         Jahr2026, "05.07.2026 07:00-08:00 Sommer\n"},
    };
    // Case d: a missing SUMMARY reads as "(ohne Titel)"; no end or duration skips with the date;
    // no start skips without a date. Case e: 09:00:15 New York (UTC-5) gives 15:00 Berlin, and the
    // seconds drop. Case f: the zone comes only from the file, with quoted TZID; in July it is
    // +0400, so 09:00 is 05:00Z, which is 07:00 Berlin.
    for (const auto& f : faelle)
        EXPECT_EQ(Zeilen(Kalender_Lesen(Ereignisse(f.vevents), f.bereich), f.bereich), f.erwartet) << f.name;
}

TEST_F(Kalender, EintragenWieDerEditor) {
    dateistrg::TTerminTag tag;
    // The day starts empty, so the counts and order below come from these calls alone.
    dateistrg::TerminTag_Leeren(tag);
    // Builds an entry on 04.05.2026 with the given whole hours and text.
    auto v = [](int as, int es, const char* text) {
        Vorhaben x;
        x.tag = MachDatum(2026, 5, 4);
        x.Anfang_Stunde = static_cast<std::uint8_t>(as);
        x.Ende_Stunde = static_cast<std::uint8_t>(es);
        x.Beschreibung = text;
        return x;
    };
    std::string grund;
    EXPECT_EQ(Termin_Hinzufuegen(tag, v(10, 11, "B"), grund), Eintragung::Neu);
    // Entered after B but stored before it, as shown by the next check.
    EXPECT_EQ(Termin_Hinzufuegen(tag, v(8, 9, "A"), grund), Eintragung::Neu);
    // Sorted by start, as the planner keeps a day.
    EXPECT_EQ(tag.Termine[0].Beschreibung.Text(), "A");
    // Same start, end and text count as already present, not as a new entry or a clash.
    EXPECT_EQ(Termin_Hinzufuegen(tag, v(10, 11, "B"), grund), Eintragung::Vorhanden);
    // Blanks around a text do not survive an iCalendar parser; the appointment is the same.
    EXPECT_EQ(Termin_Hinzufuegen(tag, v(10, 11, "  B "), grund), Eintragung::Vorhanden);
    // Same start with a different text is refused with the start reason.
    EXPECT_EQ(Termin_Hinzufuegen(tag, v(10, 11, "C"), grund), Eintragung::Abgelehnt);
    EXPECT_EQ(grund, "Zu diesem Zeitpunkt beginnt bereits ein Termin!");
    // 07:00-12:00 covers A and B, so the overlap reason applies.
    EXPECT_EQ(Termin_Hinzufuegen(tag, v(7, 12, "D"), grund), Eintragung::Abgelehnt);
    EXPECT_EQ(grund, "In diesem Zeitraum ist bereits ein anderer Termin aktiv!");
    // Eighteen more half hours (12..23 and 0..5 o'clock) fill the day.
    for (int h : {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 0, 1, 2, 3, 4, 5}) {
        Vorhaben halb = v(h, h, "x");
        halb.Ende_Minute = 30;
        ASSERT_EQ(Termin_Hinzufuegen(tag, halb, grund), Eintragung::Neu) << h << ": " << grund;
    }
    // A and B plus 18 make 20.
    ASSERT_EQ(dateistrg::TerminTag_Anzahl(tag), 20);
    // 23:40-23:50 overlaps nothing, so the refusal can only come from the 20-entry limit.
    Vorhaben spaet = v(23, 23, "y");
    spaet.Anfang_Minute = 40;
    spaet.Ende_Minute = 50;
    EXPECT_EQ(Termin_Hinzufuegen(tag, spaet, grund), Eintragung::Abgelehnt);
    EXPECT_EQ(grund, "der Tag hat schon 20 Termine");
}

TEST_F(Kalender, OhneZonennamenInUtc) {
    // A machine whose zone has no name (a bare TZ rule) still writes the right moment.
    dateistrg::TTermin t;
    t.Beschreibung.Setzen("Frost");
    t.Anfang_Stunde = 10;
    t.Anfang_Minute = 0;
    t.Ende_Stunde = 11;
    t.Ende_Minute = 30;
    // An empty zone name gives UTC times. 10:00 in January (UTC+1) becomes 09:00Z, and 11:30 in
    // July (UTC+2) becomes 09:30Z. The last argument, 12:00 on 15 December, becomes DTSTAMP
    // 11:00Z.
    const std::string text = Kalender_Schreiben({{MachDatum(2026, 1, 20), t}, {MachDatum(2026, 7, 20), t}}, {}, "",
                                                plattform::lokal(2026, 12, 15, 12, 0));
    EXPECT_EQ(text.find("VTIMEZONE"), std::string::npos);
    EXPECT_NE(text.find("DTSTART:20260120T090000Z"), std::string::npos);
    EXPECT_NE(text.find("DTEND:20260720T093000Z"), std::string::npos);
    EXPECT_NE(text.find("DTSTAMP:20261215T110000Z"), std::string::npos);
    // Read back under Berlin, both entries show their original local times.
    EXPECT_EQ(Zeilen(Kalender_Lesen(text, Jahr2026)), "20.01.2026 10:00-11:30 Frost\n20.07.2026 10:00-11:30 Frost\n");
}

// A rule from long ago is walked from just before the range, and gives what it gave when it was
// walked from its start.
TEST_F(Kalender, WiederholungenVonLangeHer) {
    struct Fall {
        const char* name;
        std::string vevents;
        Zeitraum bereich;
        std::string erwartet;
    };
    // December 2026 begins on a Tuesday, so its second Tuesday is the 8th.
    const Zeitraum dezember{MachDatum(2026, 12, 1), MachDatum(2026, 12, 31)};
    // Case a: floating time steps in 5 hours. From 05.01.2000 09:30 to 01.12.2026 01:30 is 9827
    // days less 8 hours, which is 235840 hours, a multiple of 5. Case b: Thursday 3rd, then the
    // off week, then Monday 14th and Thursday 17th. Case c: 08:00Z gives 09:00 in December. Case d
    // ends in 1990. Case e's hundredth year is 2049, so 2026 is inside. Case f never occurs and is
    // dated by its DTSTART.
    const Fall faelle[] = {
        {"alle fünf Stunden seit 2000, ohne Zeitzone",
         "BEGIN:VEVENT\r\nUID:a\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20000105T093000\r\nDTEND:20000105T100000\r\n"
         "RRULE:FREQ=HOURLY;INTERVAL=5\r\nSUMMARY:Tablette\r\nEND:VEVENT\r\n",
         {MachDatum(2026, 12, 1), MachDatum(2026, 12, 2)},
         "01.12.2026 01:30-02:00 Tablette\n01.12.2026 06:30-07:00 Tablette\n01.12.2026 11:30-12:00 Tablette\n"
         "01.12.2026 16:30-17:00 Tablette\n01.12.2026 21:30-22:00 Tablette\n02.12.2026 02:30-03:00 Tablette\n"
         "02.12.2026 07:30-08:00 Tablette\n02.12.2026 12:30-13:00 Tablette\n02.12.2026 17:30-18:00 Tablette\n"
         "02.12.2026 22:30-23:00 Tablette\n"},
        {"alle zwei Wochen montags und donnerstags seit 1990",
         "BEGIN:VEVENT\r\nUID:b\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=Europe/Berlin:19900104T180000\r\n"
         "DTEND;TZID=Europe/Berlin:19900104T190000\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH\r\nSUMMARY:Chor\r\n"
         "END:VEVENT\r\n",
         dezember,
         "03.12.2026 18:00-19:00 Chor\n14.12.2026 18:00-19:00 Chor\n17.12.2026 18:00-19:00 Chor\n"
         "28.12.2026 18:00-19:00 Chor\n31.12.2026 18:00-19:00 Chor\n"},
        {"jeden zweiten Dienstag seit 1980, in UTC",
         "BEGIN:VEVENT\r\nUID:c\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:19800108T080000Z\r\nDTEND:19800108T090000Z\r\n"
         "RRULE:FREQ=MONTHLY;BYDAY=2TU\r\nSUMMARY:Verein\r\nEND:VEVENT\r\n",
         dezember, "08.12.2026 09:00-10:00 Verein\n"},
        {"mit COUNT, lange vor dem Zeitraum zu Ende",
         "BEGIN:VEVENT\r\nUID:d\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:19900105T090000Z\r\nDTEND:19900105T100000Z\r\n"
         "RRULE:FREQ=SECONDLY;COUNT=5\r\nSUMMARY:Kurz\r\nEND:VEVENT\r\n",
         dezember, "Übersprungen: 1 Ereignis außerhalb des Zeitraums 01.12.2026 bis 31.12.2026 (am 05.01.1990)\n"},
        {"mit COUNT bis in den Zeitraum",
         "BEGIN:VEVENT\r\nUID:e\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=Europe/Berlin:19501215T150000\r\n"
         "DTEND;TZID=Europe/Berlin:19501215T160000\r\nRRULE:FREQ=YEARLY;COUNT=100\r\nSUMMARY:Jahrestag\r\n"
         "END:VEVENT\r\n",
         dezember, "15.12.2026 15:00-16:00 Jahrestag\n"},
        {"der 30. Februar: keiner",
         "BEGIN:VEVENT\r\nUID:f\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260101T090000Z\r\nDTEND:20260101T100000Z\r\n"
         "RRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30\r\nSUMMARY:Nie\r\nEND:VEVENT\r\n",
         dezember, "Übersprungen: 1 Ereignis außerhalb des Zeitraums 01.12.2026 bis 31.12.2026 (am 01.01.2026)\n"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Zeilen(Kalender_Lesen(Ereignisse(f.vevents), f.bereich), f.bereich), f.erwartet) << f.name;

    // A rule by the minute that in truth comes once a day: walked as far as the work for one
    // file goes, and then said, never dropped unsaid (nor called outside the range).
    const Gelesen g = Kalender_Lesen(
        Ereignisse("BEGIN:VEVENT\r\nUID:g\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=Europe/Berlin:20000105T090000\r\n"
                   "DTEND;TZID=Europe/Berlin:20000105T093000\r\nRRULE:FREQ=MINUTELY;BYHOUR=9;BYMINUTE=0\r\n"
                   "SUMMARY:Morgenrunde\r\nEND:VEVENT\r\n"),
        {MachDatum(2026, 12, 1), MachDatum(2027, 11, 30)});
    ASSERT_FALSE(g.termine.empty());
    EXPECT_EQ(Datum_Text(g.termine.front().tag), "01.12.2026");
    // Exactly one message for the part left unexpanded.
    ASSERT_EQ(g.uebersprungen.size(), 1u);
    const std::string zeile = g.uebersprungen.front();
    // The moment named lies after the last instance expanded and before the next one.
    const std::string letzter = Datum_Text(g.termine.back().tag);
    // The next moment may fall on the following day, in which case its hour begins with 0.
    const std::string naechster = Datum_Text(dateistrg::PlusTage(g.termine.back().tag, 1));
    EXPECT_TRUE(zeile.rfind("„Morgenrunde“ am " + letzter + " um ", 0) == 0 ||
                zeile.rfind("„Morgenrunde“ am " + naechster + " um 0", 0) == 0)
        << zeile;
    // The message names the range end up to which instances were not expanded.
    EXPECT_NE(zeile.find("bis 30.11.2027 nicht ausgeschrieben"), std::string::npos) << zeile;
}

// Many rules by the second and by the minute from long ago: within a second, and every event
// that is not in the day files is named.
TEST_F(Kalender, VieleSekundenregelnKostenWenig) {
    std::string vevents;
    // 60 events in January 2000: day 1+i%9, hour i%10, minutely for odd i and secondly for even i.
    // Every third event (i%3==0) also asks for 30 February.
    for (int i = 0; i < 60; ++i) {
        char z[400];
        std::snprintf(z, sizeof z,
                      "BEGIN:VEVENT\r\nUID:r%d\r\nDTSTAMP:20000101T000000Z\r\nDTSTART:2000010%dT0%d0000Z\r\n"
                      "DTEND:2000010%dT0%d3000Z\r\nRRULE:FREQ=%s%s\r\nSUMMARY:Regel %d\r\nEND:VEVENT\r\n",
                      i, 1 + i % 9, i % 10, 1 + i % 9, i % 10, i % 2 ? "MINUTELY" : "SECONDLY",
                      i % 3 ? "" : ";BYMONTH=2;BYMONTHDAY=30", i);
        vevents += z;
    }
    // Processor time, which a busy machine does not stretch as it stretches the wall clock.
    const std::clock_t anfang = std::clock();
    const Gelesen g = Kalender_Lesen(Ereignisse(vevents), {MachDatum(2026, 12, 15), MachDatum(2027, 12, 15)});
    const double sekunden = static_cast<double>(std::clock() - anfang) / CLOCKS_PER_SEC;
    EXPECT_LT(sekunden, Zeitfaktor) << sekunden;
    int ausgeschrieben = 0, genannt = 0;
    for (int i = 0; i < 60; ++i) {
        const std::string titel = "Regel " + std::to_string(i);
        const bool drin = std::any_of(g.termine.begin(), g.termine.end(),
                                      [&](const Vorhaben& v) { return v.Beschreibung == titel; });
        // The closing quote after the title keeps "Regel 1" from matching "Regel 10".
        const bool gesagt = std::any_of(g.uebersprungen.begin(), g.uebersprungen.end(), [&](const std::string& z) {
            return z.rfind("„" + titel + "“", 0) == 0 && z.find("nicht ausgeschrieben") != std::string::npos;
        });
        // The 30th of February never comes: nothing to expand, said as outside the range.
        if (i % 3 == 0) continue;
        EXPECT_TRUE(drin || gesagt) << titel;
        // Each rule must be either expanded or named as not expanded; the last checks require both
        // kinds to appear.
        ausgeschrieben += drin;
        genannt += gesagt;
    }
    EXPECT_GT(genannt, 0);
    EXPECT_GT(ausgeschrieben, 0);
}

// An event edited in place gets the same small zone as the export: the rules from its day on,
// not the zone's history.
TEST_F(Kalender, BearbeitungBekommtDieKleineZone) {
    const std::string datei = Ereignisse("BEGIN:VEVENT\r\nUID:x@example.org\r\nDTSTAMP:20260101T000000Z\r\n"
                                         "DTSTART:20260310T090000Z\r\nDTEND:20260310T100000Z\r\n"
                                         "SUMMARY:Rad\r\nLOCATION:Hof\r\nEND:VEVENT\r\n");
    // Moves the 10:00-11:00 entry, which is 09:00Z in the file, from 10.03 to 11.03 with the same
    // times.
    TerminEintrag vorher{MachDatum(2026, 3, 10), {}}, nachher{MachDatum(2026, 3, 11), {}};
    vorher.termin.Beschreibung.Setzen("Rad");
    vorher.termin.Anfang_Stunde = 10;
    vorher.termin.Ende_Stunde = 11;
    nachher.termin = vorher.termin;
    // The result is empty when the change fails, which the assertion rules out.
    const auto neu = Ereignis_Aendern(datei, vorher, nachher, "Europe/Berlin", plattform::lokal(2026, 3, 1, 12, 0));
    ASSERT_TRUE(neu);
    const auto anfang = neu->find("BEGIN:VTIMEZONE"), ende = neu->find("END:VTIMEZONE");
    ASSERT_NE(anfang, std::string::npos);
    // A zone block under 500 bytes.
    EXPECT_LT(ende - anfang, 500u) << *neu;
    EXPECT_EQ(neu->find("+005328"), std::string::npos);
    // Properties that were not edited, such as LOCATION, stay in the event.
    EXPECT_NE(neu->find("LOCATION:Hof"), std::string::npos);
    // The old day is gone, so the event was changed in place and not copied.
    EXPECT_EQ(Zeilen(Kalender_Lesen(*neu, Jahr2026)), "11.03.2026 10:00-11:00 Rad\n");
}

namespace {

// All that a reading gives, as one text to compare.
std::string Alles(const Gelesen& g, const Zeitraum& bereich) {
    // Adds ok, wiederholt, abgebrochen, each title and each birthday to the lines from Zeilen, so
    // two readings must match in all of these.
    std::string s = Zeilen(g, bereich);
    s += "ok " + std::to_string(g.ok) + ", wiederholt " + std::to_string(g.wiederholt) +
         ", abgebrochen: " + g.abgebrochen + "\n";
    for (const auto& v : g.termine)
        s += "Titel: " + v.Titel + "\n";
    for (const auto& e : g.geburtstage)
        s += "Geburtstag " + std::to_string(e.tag) + "." + std::to_string(e.monat) + ". " + e.geburtstag.Name.Text() +
             " " + std::to_string(e.geburtstag.Jahr) + "\n";
    return s;
}

std::optional<Gelesen> Aus_Datei(const std::string& text, const Zeitraum& bereich) {
    // A temporary file that std::fclose removes again.
    std::FILE* f = std::tmpfile();
    if (!f) return std::nullopt;
    std::fwrite(text.data(), 1, text.size(), f);
    auto g = Kalender_Lesen_Datei(f, bereich);
    // The file is closed after reading; the reading itself is kept in g.
    std::fclose(f);
    return g;
}

} // namespace

// The import reads a file twice, one event at a time; it must give what reading its whole text
// gives: every example file, and each of them broken off after every line (and within one).
TEST_F(Kalender, DateiEreignisFuerEreignisWieGanzerText) {
    // Spans the fixtures' dates, next to the one-year Jahr2026.
    const Zeitraum weit{MachDatum(2000, 1, 1), MachDatum(2040, 12, 31)};
    std::vector<std::pair<std::string, std::string>> texte;
    // Reads every file in the fixture folder as bytes, with nothing converted.
    for (const auto& e : std::filesystem::directory_iterator(KALENDER_FIXTURES)) {
        std::ifstream ein(e.path(), std::ios::binary);
        std::ostringstream s;
        s << ein.rdbuf();
        texte.push_back({e.path().filename().string(), s.str()});
    }
    ASSERT_GE(texte.size(), 20u);
    // Two calendars one after the other, a zone of the file's own after the events, a NUL.
    texte.push_back({"zwei Kalender",
                     Ereignisse("BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260105T090000Z\r\nDTEND:20260105T100000Z\r\n"
                                "SUMMARY:Eins\r\nEND:VEVENT\r\n") +
                         Ereignisse("BEGIN:VEVENT\r\nUID:b\r\nDTSTART;TZID=Eigene:20260106T090000\r\n"
                                    "DTEND;TZID=Eigene:20260106T100000\r\nSUMMARY:Zwei\r\nEND:VEVENT\r\n"
                                    "BEGIN:VTIMEZONE\r\nTZID:Eigene\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                                    "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n")});
    // A NUL after a complete calendar, followed by an unfinished event.
    texte.push_back({"NUL", Ereignisse("BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260105T090000Z\r\nDTEND:20260105T100000Z\r\n"
                                       "SUMMARY:Eins\r\nEND:VEVENT\r\n") +
                                std::string(1, '\0') + "BEGIN:VEVENT\r\n"});
    for (const auto& [name, text] : texte) {
        // Cut points: the whole text, after every line break, and within the last SUMMARY line
        // after its first four letters.
        std::vector<std::size_t> schnitte = {text.size()};
        for (std::size_t pos = text.find('\n'); pos != std::string::npos; pos = text.find('\n', pos + 1))
            schnitte.push_back(pos + 1);
        // Within a line: in the middle of the last summary.
        if (const auto summary = text.rfind("SUMMARY"); summary != std::string::npos) schnitte.push_back(summary + 4);
        for (const Zeitraum& bereich : {Jahr2026, weit})
            for (const std::size_t schnitt : schnitte) {
                const std::string teil = text.substr(0, schnitt);
                const auto datei = Aus_Datei(teil, bereich);
                ASSERT_TRUE(datei) << name;
                // Each cut is read both from a file and from text, for both ranges, and the two
                // full readings must match.
                EXPECT_EQ(Alles(*datei, bereich), Alles(Kalender_Lesen(teil, bereich, true), bereich))
                    << name << " bis " << schnitt;
            }
    }
}
