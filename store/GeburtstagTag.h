#pragma once
// The birthday day record and its file name.

#include "Datum.h"
#include "Satz.h"

namespace dateistrg {

struct TGeburtstag {
    KurzText<20> Name;
    std::array<std::uint8_t, 3> Ausrichtung{}; // no meaning; kept as read
    std::int32_t Jahr = 0;
    bool operator==(const TGeburtstag&) const = default;
};

constexpr std::size_t Geburtstage_Slots = 10;

struct TGeburtstagTag {
    std::uint32_t Stempel = 0;
    std::array<TGeburtstag, Geburtstage_Slots> Geburtstage{};
    bool operator==(const TGeburtstagTag&) const = default;
};

constexpr std::size_t TGeburtstag_Groesse = 28;
constexpr std::size_t TGeburtstagTag_Groesse = 4 + Geburtstage_Slots * TGeburtstag_Groesse; // 284

using GeburtstagTag_Bytes = std::array<std::uint8_t, TGeburtstagTag_Groesse>;
GeburtstagTag_Bytes Kodieren(const TGeburtstagTag& tag);
TGeburtstagTag Dekodieren_GeburtstagTag(std::span<const std::uint8_t, TGeburtstagTag_Groesse> bytes);

void GeburtstagTag_Leeren(TGeburtstagTag& tag);
// The number of occupied slots before the first empty one.
int GeburtstagTag_Anzahl(const TGeburtstagTag& tag);

// "dd. mm.dat": the same file serves the day in every year.
std::string GeburtstagDateiName(int tag, int monat);
std::string GeburtstagDateiName(Datum d);

} // namespace dateistrg
