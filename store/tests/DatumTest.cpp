/*
 * Checks the date and record helpers of the day files: names built from a date, the Monday a week
 * starts on, long day texts, time texts and minutes, the packed 32-bit stamp and how it matches a
 * file time, and the byte layout of both day records.
 */
#include "DateiStrg_Unit.h"
#include "TestPlattform.h"

#include <gtest/gtest.h>

using namespace dateistrg;
using plattform::lokal;

TEST(DateiName, TerminUndGeburtstag) {
    struct Fall {
        Datum d;
        const char* termin;
        const char* geburtstag;
    } faelle[] = {
        {MachDatum(2004, 3, 5), "05. 03. 04.dat", "05. 03.dat"},
        {MachDatum(2000, 1, 1), "01. 01. 00.dat", "01. 01.dat"},
        {MachDatum(1999, 12, 31), "31. 12. 99.dat", "31. 12.dat"},
        {MachDatum(2105, 10, 9), "09. 10. 05.dat", "09. 10.dat"},
        {MachDatum(2005, 10, 9), "09. 10. 05.dat", "09. 10.dat"},
        {MachDatum(2003, 2, 28), "28. 02. 03.dat", "28. 02.dat"},
    };
    // 2105 and 2005 give the same appointment name because only the year modulo 100 is kept;
    // birthday names carry no year at all.
    for (const auto& f : faelle) {
        EXPECT_EQ(TerminDateiName(f.d), f.termin);
        EXPECT_EQ(GeburtstagDateiName(f.d), f.geburtstag);
    }
    EXPECT_EQ(GeburtstagDateiName(29, 2), "29. 02.dat");
    // Two digits each for day, month and year, with the separators and ".dat", always make 14
    // characters.
    EXPECT_EQ(TerminDateiName(MachDatum(2004, 3, 5)).size(), 14u);
}

TEST(Datum, WochenanfangUndTagText) {
    EXPECT_EQ(Wochenanfang(MachDatum(2003, 3, 10)), MachDatum(2003, 3, 10)); // Monday
    EXPECT_EQ(Wochenanfang(MachDatum(2003, 3, 16)), MachDatum(2003, 3, 10)); // Sunday
    EXPECT_EQ(Wochenanfang(MachDatum(2003, 3, 15)), MachDatum(2003, 3, 10)); // Saturday
    // 2 January 2027 is a Saturday, so its week's Monday, 28 December 2026, lies in the year
    // before.
    EXPECT_EQ(Wochenanfang(MachDatum(2027, 1, 2)), MachDatum(2026, 12, 28)); // across New Year
    EXPECT_EQ(Tag_Text(MachDatum(2004, 3, 1)), "Montag, 1. März 2004");
    EXPECT_EQ(Tag_Text(MachDatum(2003, 7, 6)), "Sonntag, 6. Juli 2003");
    EXPECT_EQ(Tag_Text(MachDatum(2026, 12, 15)), "Dienstag, 15. Dezember 2026");
    // Years below 1000 keep four digits; the go-to dialog reaches them.
    EXPECT_EQ(Tag_Text(MachDatum(999, 12, 31)), "Dienstag, 31. Dezember 0999");
    EXPECT_EQ(Tag_Text(MachDatum(1, 1, 1)), "Montag, 1. Januar 0001");
}

TEST(Zeit, TextUndMinuten) {
    EXPECT_EQ(Zeit_Text(8, 5), "08:05 Uhr");
    EXPECT_EQ(Zeit_Text(23, 59), "23:59 Uhr");
    EXPECT_EQ(Zeit_Text(0, 0), "00:00 Uhr");
    // Any byte is formatted as it stands, so the empty-slot value 99 shows as 99:99 and 255 keeps
    // three digits.
    EXPECT_EQ(Zeit_Text(99, 99), "99:99 Uhr");
    EXPECT_EQ(Zeit_Text(255, 7), "255:07 Uhr");
    // Minutes are hour·60 + minute: 99·60 + 99 = 6039, behind the latest real time of 23·60 + 59 =
    // 1439.
    EXPECT_EQ(Zeit_Minuten(99, 99), 6039);
    EXPECT_EQ(Zeit_Minuten(10, 1), 601);
}

TEST(Stempel, PackenUndZurueck) {
    const auto t = lokal(2003, 7, 2, 14, 35, 59, 999);
    const std::uint32_t s = Stempel_Von(t);
    // Packed from the top: year minus 1980 (2003 − 1980 = 23), then month, day, hour and minute,
    // with halved seconds in the lowest five bits.
    EXPECT_EQ(s >> 25, 23u);
    EXPECT_EQ((s >> 21) & 0xF, 7u);
    EXPECT_EQ((s >> 16) & 0x1F, 2u);
    EXPECT_EQ((s >> 11) & 0x1F, 14u);
    EXPECT_EQ((s >> 5) & 0x3F, 35u);
    EXPECT_EQ(s & 0x1F, 29u); // 59 s halved, rounded down
    // Halving drops the odd second and the milliseconds, so 14:35:59.999 comes back as 14:35:58.
    EXPECT_EQ(Stempel_Zeit(s), lokal(2003, 7, 2, 14, 35, 58));
    // Times outside 1980 to 2099 pack to 0, and Stempel_Zeit reads 0 as no time.
    EXPECT_EQ(Stempel_Von(lokal(2100, 1, 1)), 0u);
    EXPECT_EQ(Stempel_Von(lokal(1979, 12, 31, 23, 59, 59)), 0u);
    EXPECT_NE(Stempel_Von(lokal(2099, 12, 31, 23, 59, 59)), 0u);
    EXPECT_FALSE(Stempel_Zeit(0).has_value());
}

// A file time shifted against its stamp by the difference of two time zones still stands
// for it; anything else does not.
TEST(Stempel, PasstAuchNachEinemZonenwechsel) {
    const auto gespeichert = lokal(2003, 7, 2, 14, 35, 16);
    const std::uint32_t s = Stempel_Von(gespeichert);
    using std::chrono::hours, std::chrono::minutes, std::chrono::seconds;
    const struct {
        std::chrono::milliseconds verschoben;
        bool passt;
    } faelle[] = {
        {{}, true},
        {seconds(1), true}, // within the stamp's two seconds
        {seconds(2), false},
        {hours(-6), true},                // Berlin, read in New York
        {hours(3) + minutes(30), true},   // Kolkata: half hours
        {hours(3) + minutes(45), true},   // Nepal: quarter hours
        {hours(26), true},                // from UTC-12 to UTC+14
        {hours(26) + minutes(15), false}, // no two zones lie further apart
        {hours(1) + seconds(2), false},   // a zone's hour, and two seconds besides
        {minutes(10), false},
        {hours(-24), true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::chrono::duration_cast<seconds>(f.verschoben).count());
        // As these cases expect, a shift passes when it is a multiple of 15 minutes of at most 26
        // hours either way, plus less than two seconds.
        EXPECT_EQ(Stempel_Passt(s, gespeichert + f.verschoben), f.passt);
    }
    EXPECT_FALSE(Stempel_Passt(s, lokal(2100, 1, 1)));
    EXPECT_FALSE(Stempel_Passt(0, lokal(1980, 1, 1)));
}

TEST(Satz, TerminTagByteFuerByte) {
    TTerminTag tag;
    TerminTag_Leeren(tag);
    // The stamp is stored little-endian, so 0x44 lands in byte 0 and 0x11 in byte 3.
    tag.Stempel = 0x11223344;
    tag.Termine[1].Beschreibung.Setzen("Zahnarzt");
    tag.Termine[1].Anfang_Stunde = 8;
    tag.Termine[1].Anfang_Minute = 5;
    tag.Termine[1].Ende_Stunde = 9;
    tag.Termine[1].Ende_Minute = 0;
    const auto b = Kodieren(tag);
    ASSERT_EQ(b.size(), 5204u);
    EXPECT_EQ(b[0], 0x44);
    EXPECT_EQ(b[3], 0x11);
    EXPECT_EQ(b[4], 0);    // slot 0 empty
    EXPECT_EQ(b[260], 99); // slot 0 start hour
    EXPECT_EQ(b[264], 8);  // slot 1 length
    EXPECT_EQ(b[265], 'Z');
    // Slot 1's time bytes follow its 256-byte text, at 264 + 256 through 264 + 259.
    EXPECT_EQ(b[264 + 256], 8);
    EXPECT_EQ(b[264 + 257], 5);
    EXPECT_EQ(b[264 + 259], 0);
    EXPECT_EQ(Dekodieren_TerminTag(b), tag);
}

TEST(Satz, GeburtstagTagByteFuerByte) {
    TGeburtstagTag tag;
    tag.Stempel = 7;
    tag.Geburtstage[2].Name.Setzen("Zoe");
    tag.Geburtstage[2].Ausrichtung = {1, 2, 3};
    tag.Geburtstage[2].Jahr = -2;
    const auto b = Kodieren(tag);
    // A 4-byte stamp plus 10 slots of 28 bytes gives 284.
    ASSERT_EQ(b.size(), 284u);
    // Slot 2 starts at 64: a length byte, 20 name bytes, Ausrichtung at +21 to +23 and Jahr at +24
    // to +27.
    const std::size_t k = 4 + 2 * 28;
    EXPECT_EQ(b[k], 3);
    EXPECT_EQ(b[k + 1], 'Z');
    EXPECT_EQ(b[k + 21], 1);
    // Jahr −2 is stored as a little-endian 32-bit two's complement value, FE FF FF FF.
    EXPECT_EQ(b[k + 24], 0xFE);
    EXPECT_EQ(b[k + 27], 0xFF);
    EXPECT_EQ(Dekodieren_GeburtstagTag(b), tag);
}

TEST(Satz, FremdeLaengeLiestNieUeberDasFeld) {
    GeburtstagTag_Bytes b{};
    b[4] = 200; // a length byte no planner writes
    // A length of 200 is cut to the field's 20 characters, so decoding stays inside the name
    // field.
    const auto tag = Dekodieren_GeburtstagTag(b);
    EXPECT_EQ(tag.Geburtstage[0].Name.Text().size(), 20u);
}

TEST(Satz, LeerenLaesstStempelUndZeichen) {
    TTerminTag tag;
    tag.Stempel = 42;
    for (int i = 0; i < 3; ++i) {
        tag.Termine[i].Beschreibung.Setzen("abc");
        tag.Termine[i].Anfang_Stunde = static_cast<std::uint8_t>(8 + i);
    }
    TerminTag_Leeren(tag);
    EXPECT_EQ(tag.Stempel, 42u);
    for (const auto& t : tag.Termine) {
        EXPECT_EQ(t.Beschreibung.Laenge, 0);
        EXPECT_EQ(t.Anfang_Stunde, 99);
        EXPECT_EQ(t.Anfang_Minute, 99);
        EXPECT_EQ(t.Ende_Stunde, 99);
        EXPECT_EQ(t.Ende_Minute, 99);
    }
    // Emptying sets only the length to zero, so the old characters remain in the buffer.
    EXPECT_EQ(tag.Termine[2].Beschreibung.Zeichen[0], 'a');
}
