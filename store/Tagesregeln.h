#pragma once
// What a day may hold, in what order, and how an entry is found again after another program
// changed the day: the rules that every writer of a day keeps, whichever program it is.

#include "GeburtstagTag.h"
#include "TerminTag.h"

#include <optional>
#include <string>

namespace dateistrg {

inline constexpr int Max_Termine = static_cast<int>(TerminTage_Slots);
inline constexpr int Max_Geburtstage = static_cast<int>(Geburtstage_Slots);

// Sorts the 20 slots by start time, empty slots (start 99:99) behind all appointments.
void Termine_Sortieren(TTerminTag& tag);
// Whether the appointment from as:am to es:em may stand in slot index of tag: the checks of
// the editor's OK, in their order; the first failing one gives its message.
std::optional<std::string> Termin_Pruefen(const TTerminTag& tag, std::uint8_t index, std::uint8_t anfangStunde,
                                          std::uint8_t anfangMinute, std::uint8_t endeStunde, std::uint8_t endeMinute);
// The slot that holds exactly the appointment t, looked for at bevorzugt first; -1 if none.
int Termin_Finden(const TTerminTag& tag, const TTermin& t, int bevorzugt);
// Writes an accepted appointment into its slot; the description is cut to 255 characters.
void Termin_Eintragen(TTerminTag& tag, std::uint8_t index, const std::string& beschreibung, std::uint8_t as,
                      std::uint8_t am, std::uint8_t es, std::uint8_t em);

// Ascending by name, byte by byte as unsigned values; an empty slot is greater than any
// name, so the occupied slots come first.
bool Kleiner(const TGeburtstag& a, const TGeburtstag& b);
void Geburtstage_Sortieren(TGeburtstagTag& tag);
// Moves the names together to the front, in their order and with their years.
void Luecken_Schliessen(TGeburtstagTag& tag);
// The slot that holds exactly this name and year, looked for at bevorzugt first; -1 if none.
int Geburtstag_Finden(const TGeburtstagTag& tag, const TGeburtstag& g, int bevorzugt);

} // namespace dateistrg
