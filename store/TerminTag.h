#pragma once
// The appointment day record and its file name.

#include "Datum.h"
#include "Satz.h"

#include <vector>

namespace dateistrg {

struct TTermin {
    KurzText<255> Beschreibung;
    std::uint8_t Anfang_Stunde = 0;
    std::uint8_t Anfang_Minute = 0;
    std::uint8_t Ende_Stunde = 0;
    std::uint8_t Ende_Minute = 0;
    bool operator==(const TTermin&) const = default;
};

constexpr std::size_t TerminTage_Slots = 20;

struct TTerminTag {
    std::uint32_t Stempel = 0;
    std::array<TTermin, TerminTage_Slots> Termine{};
    bool operator==(const TTerminTag&) const = default;
};

constexpr std::size_t TTermin_Groesse = 260;
constexpr std::size_t TTerminTag_Groesse = 4 + TerminTage_Slots * TTermin_Groesse; // 5204

using TerminTag_Bytes = std::array<std::uint8_t, TTerminTag_Groesse>;
TerminTag_Bytes Kodieren(const TTerminTag& tag);
TTerminTag Dekodieren_TerminTag(std::span<const std::uint8_t, TTerminTag_Groesse> bytes);

// An empty slot: no description and 99 in the four time bytes, so that it sorts and
// compares behind every real time of day.
void TerminSlot_Leeren(TTermin& t);
void TerminTag_Leeren(TTerminTag& tag);
// The number of filled slots before the first empty one.
int TerminTag_Anzahl(const TTerminTag& tag);

// "dd. mm. yy.dat"
std::string TerminDateiName(Datum d);

// One list row of an appointment: start, end, description (Windows-1252, as stored).
struct TerminZeile {
    std::string Anfang, Ende, Termin;
    bool operator==(const TerminZeile&) const = default;
};
// The rows of a day: one per slot up to the first empty description, at most 20.
std::vector<TerminZeile> TerminZeilen(const TTerminTag& tag);

} // namespace dateistrg
