#pragma once
// Dates, times of day and the save stamp.

#include "Plattform.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace dateistrg {

using plattform::Zeitpunkt;
using Datum = std::chrono::year_month_day;

Datum DatumVon(Zeitpunkt t);
Zeitpunkt Mitternacht(Datum d);
int StundeVon(Zeitpunkt t);
Datum PlusTage(Datum d, int tage);
// 0 = Monday ... 6 = Sunday.
int Wochentag_Index(Datum d);
bool IstSchaltjahr(int jahr);
int TageImMonat(int jahr, int monat);
Datum MachDatum(int jahr, int monat, int tag);

// The Monday of the week (Monday to Sunday) that holds d.
Datum Wochenanfang(Datum d);
// "dddd, d. mmmm yyyy" with the German weekday and month names.
std::string Tag_Text(Datum d);
extern const char* const Monatsnamen[12];

// hh:mm Uhr, with a leading zero below 10 and all digits above 99.
std::string Zeit_Text(std::uint8_t stunde, std::uint8_t minute);
int Zeit_Minuten(std::uint8_t stunde, std::uint8_t minute);

// The save stamp: local date and time in MS-DOS date and time form, the seconds halved.
// 0 when the year lies outside 1980..2099.
std::uint32_t Stempel_Von(Zeitpunkt lokal);
// The stamp of a file's time; nothing when the time has no stamp form (outside 1980..2099).
std::optional<std::uint32_t> Stempel_Von_Dateizeit(Zeitpunkt lokal);
// The moment a stamp stands for; nothing for a stamp that names no real date (0, say).
std::optional<Zeitpunkt> Stempel_Zeit(std::uint32_t stempel);
// Whether a day file's time still stands for the save stamp in it. Both are local times, so
// a file saved under one time zone and read under another (a laptop that travelled, a folder
// shared across zones, a change of the computer's zone) shows its stamp shifted by the
// difference of the two zones: a whole number of quarter hours, the seconds unchanged. Such
// a shift is no change by another program; anything else is.
bool Stempel_Passt(std::uint32_t stempel, Zeitpunkt dateizeit);

} // namespace dateistrg
