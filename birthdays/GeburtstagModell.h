#pragma once
// The birthday planner's day without any window: loading the calendar day, the sort by
// name, and new, edited and deleted entries, each saved at once.

#include "GeburtstagSpeicher.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace festora {

using dateistrg::TGeburtstag;
using dateistrg::TGeburtstagTag;

inline constexpr int Max_Geburtstage = 10;
inline constexpr std::size_t Max_Namenslaenge = 20;

inline constexpr const char* Meldung_Zu_Lang =
    "Die maximale Länge von 20 Zeichen wurde überschritten!\r\rDer übrige Teil des Namens wurde abgeschnitten!";
inline constexpr const char* Meldung_Kein_Name =
    "Es wurde kein Name eingegeben!\r\rDer Geburtstag wurde nicht gespeichert!";

// Ascending by name, byte by byte as unsigned values; an empty slot is greater than any
// name, so the occupied slots come first.
bool Kleiner(const TGeburtstag& a, const TGeburtstag& b);
void Geburtstage_Sortieren(TGeburtstagTag& tag);
// Moves the names together to the front, in their order and with their years.
void Luecken_Schliessen(TGeburtstagTag& tag);

class TGeburtstagModell {
public:
    explicit TGeburtstagModell(dateistrg::GeburtstagSpeicher& speicher);

    TGeburtstagTag Aktueller_Tag{};
    // Called when the list must show the day anew, before its file is saved, so that a
    // store message stands over the list that already shows the change.
    std::function<void()> Liste_Anzeigen;

    // Loads the file of the day and month into Aktueller_Tag, its names closed up without
    // gaps; a missing or refused file gives an empty day.
    void Tag_Laden(int tag, int monat);
    // The names of the list, one per occupied slot in slot order (Windows-1252).
    std::vector<std::string> Namen() const;
    int Anzahl() const;

    // Stores the name given in the input box (nothing when it was cancelled) with the year
    // in slot index, sorts and saves. Gives false when nothing was stored. A slot behind
    // the names is a new entry, and its cancelling is reported.
    bool Geburtstag_Uebernehmen(int index, const std::optional<std::string>& name, std::int32_t jahr, int tag,
                                int monat);
    // Removes the entry of line k, keeps the order of the rest, and saves or deletes the file.
    void Geburtstag_Loeschen(int k, int tag, int monat);

private:
    dateistrg::GeburtstagSpeicher& speicher_;
};

} // namespace festora
