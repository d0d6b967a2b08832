/*
 * Converts between the platform's time points and civil dates through std::chrono, builds German
 * day and time texts, and packs a local date and time into a 32-bit MS-DOS-style stamp and back.
 * Stempel_Von_Dateizeit does the packing, Stempel_Von turns its failure into 0, and Stempel_Zeit
 * unpacks and checks. Stempel_Passt compares a stamp with a file time by unpacking both, so that a
 * shift by a time zone difference still matches.
 */
#include "Datum.h"

#include <cstdio>

namespace dateistrg {
using namespace std::chrono;

namespace {
// Indexed by Wochentag_Index, so Monday comes first.
const char* const Wochentagsnamen[7] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                        "Freitag", "Samstag",  "Sonntag"};
}

const char* const Monatsnamen[12] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                     "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// floor rather than truncation, so a time before 1970 still falls on its own day.
Datum DatumVon(Zeitpunkt t) { return Datum{floor<days>(t)}; }

Zeitpunkt Mitternacht(Datum d) { return time_point_cast<milliseconds>(sys_days{d}); }

// Hours since that day's midnight: always 0..23, also before the epoch.
int StundeVon(Zeitpunkt t) { return static_cast<int>(floor<hours>(t - floor<days>(t)).count()); }

Datum PlusTage(Datum d, int tage) { return Datum{sys_days{d} + days{tage}}; }

// iso_encoding gives 1 for Monday up to 7 for Sunday, so subtracting one gives 0..6.
int Wochentag_Index(Datum d) { return static_cast<int>(weekday{sys_days{d}}.iso_encoding()) - 1; }

// Gregorian rule: 1900 is no leap year, 2000 is.
bool IstSchaltjahr(int jahr) { return (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0; }

int TageImMonat(int jahr, int monat) {
    static const int tage[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Precondition: monat lies in 1..12. February 2024 gives 29.
    return monat == 2 && IstSchaltjahr(jahr) ? 29 : tage[monat - 1];
}

Datum MachDatum(int jahr, int monat, int tag) {
    // Nothing is checked here: a combination such as 31 April gives a Datum whose ok() is false.
    return Datum{year{jahr}, month{static_cast<unsigned>(monat)}, day{static_cast<unsigned>(tag)}};
}

// For a Wednesday the index is 2, so this goes back two days.
Datum Wochenanfang(Datum d) { return PlusTage(d, -Wochentag_Index(d)); }

namespace {
// The year always in four digits, 999 as 0999.
std::string Jahr_Vierstellig(int jahr) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", jahr);
    return text;
}
} // namespace

std::string Tag_Text(Datum d) {
    // A 3 March 2025 gives "Montag, 3. März 2025", with no leading zero on the day.
    return std::string(Wochentagsnamen[Wochentag_Index(d)]) + ", " + std::to_string(static_cast<unsigned>(d.day())) +
           ". " + Monatsnamen[static_cast<unsigned>(d.month()) - 1] + " " +
           Jahr_Vierstellig(static_cast<int>(d.year()));
}

std::string Zeit_Text(std::uint8_t stunde, std::uint8_t minute) {
    std::string s;
    if (stunde < 10) s += '0';
    s += std::to_string(stunde) + ':';
    if (minute < 10) s += '0';
    return s + std::to_string(minute) + " Uhr";
}

// Minutes since midnight: 8:30 gives 510.
int Zeit_Minuten(std::uint8_t stunde, std::uint8_t minute) { return stunde * 60 + minute; }

std::optional<std::uint32_t> Stempel_Von_Dateizeit(Zeitpunkt lokal) {
    const auto tag = floor<days>(lokal);
    const Datum d{tag};
    const hh_mm_ss<milliseconds> hms{lokal - tag};
    const int jahr = static_cast<int>(d.year());
    // The seven-bit year field could reach 2107, but only 1980..2099 is accepted.
    if (jahr < 1980 || jahr > 2099) return std::nullopt;
    // Bits 25..31 hold year minus 1980, 21..24 the month, 16..20 the day, 11..15 the hour, 5..10
    // the minute and 0..4 the seconds halved. So 2000-01-01 00:00:00 gives 20 << 25.
    return static_cast<std::uint32_t>(jahr - 1980) << 25 | static_cast<unsigned>(d.month()) << 21 |
           static_cast<unsigned>(d.day()) << 16 | static_cast<std::uint32_t>(hms.hours().count()) << 11 |
           static_cast<std::uint32_t>(hms.minutes().count()) << 5 |
           static_cast<std::uint32_t>(hms.seconds().count() / 2);
}

std::uint32_t Stempel_Von(Zeitpunkt lokal) { return Stempel_Von_Dateizeit(lokal).value_or(0); }

std::optional<Zeitpunkt> Stempel_Zeit(std::uint32_t s) {
    const Datum d{year{static_cast<int>(s >> 25) + 1980}, month{(s >> 21) & 0xF}, day{(s >> 16) & 0x1F}};
    const unsigned stunde = (s >> 11) & 0x1F, minute = (s >> 5) & 0x3F, sekunde = (s & 0x1F) * 2;
    // A stamp of 0 unpacks to month 0 and day 0, which fails ok() and gives nothing.
    if (!d.ok() || stunde > 23 || minute > 59 || sekunde > 59) return std::nullopt;
    return Mitternacht(d) + hours{stunde} + minutes{minute} + seconds{sekunde};
}

bool Stempel_Passt(std::uint32_t stempel, Zeitpunkt dateizeit) {
    const auto datei = Stempel_Von_Dateizeit(dateizeit);
    if (!datei) return false;
    if (*datei == stempel) return true;
    const auto a = Stempel_Zeit(stempel), b = Stempel_Zeit(*datei);
    if (!a || !b) return false;
    // Local times range from UTC-12 to UTC+14: two zones lie at most 26 hours apart.
    const auto abstand = *a > *b ? *a - *b : *b - *a;
    // A shift of exactly two hours passes. Two hours and two seconds fails, because the remainder
    // after whole quarter hours is not zero.
    return abstand <= hours{26} && abstand % minutes{15} == milliseconds{0};
}

} // namespace dateistrg
