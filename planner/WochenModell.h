#pragma once
// The planner's week and its editing, without any window: the displayed Monday, its seven
// day records, paging, the rows the lists show, and creating, editing and deleting
// appointments with their day files kept up to date.

#include "TerminSpeicher.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace planer {

using dateistrg::Datum;
using dateistrg::TTermin;
using dateistrg::TTerminTag;

using Zeile = dateistrg::TerminZeile;

inline constexpr int Max_Termine = 20;
inline constexpr int Breite_Termin_Schmal = 141;
inline constexpr int Breite_Termin_Breit = 157;
// How often the shown days' files are looked at for other programs' changes, in ms.
inline constexpr int Nachschau_Abstand = 1000;

// Sorts the 20 slots by start time, empty slots (start 99:99) behind all appointments.
void Termine_Sortieren(TTerminTag& tag);

// Sunday's list is lower and narrows one row earlier.
int Beschreibungsbreite(int d, int zeilen);

class TWochenModell {
public:
    TWochenModell(dateistrg::TerminSpeicher& speicher, plattform::Uhr& uhr);

    Datum Angezeigte_Woche{};
    std::array<TTerminTag, 7> Woche{};
    // What was read of each shown day's file: a change is saved only over that.
    std::array<dateistrg::Stand, 7> Staende{};

    // Shared editing state of the list editing and the editor dialog.
    TTerminTag Bearbeitungstag{};
    std::uint8_t Bearbeitungstag_Nr = 0;
    std::uint8_t Bearbeitungsindex = 0;
    std::uint8_t Bearbeitung_OK = 0;
    // Whether the editor makes a new appointment, and the one it edits as it was.
    bool Bearbeitung_Neu = false;
    TTermin Bearbeitung_Alt{};

    // Called when a day's list must show its day anew (before its file is written, so
    // that a store message stands over the list that already shows the change).
    std::function<void(int d)> Tag_Anzeigen;

    Datum Heute() const;
    void Wochenstart();
    void Naechste_Woche();
    void Vorherige_Woche();
    void Laden();
    Datum Tag(int d) const;
    std::string Tagestitel(int d) const;
    int Anzahl(int d) const;

    void Neu_Vorbereiten(int d);
    void Bearbeiten_Vorbereiten(int d, int zeile);
    void Termin_Uebernehmen(int d);
    void Termin_Loeschen(int d, int zeile);

    // Reads anew the shown days whose files another program has changed since they were
    // read; gives their numbers. A cheap look at each file's size and time first.
    std::vector<int> Aenderungen_Laden();

private:
    void Kopie_Machen(int d, int index);
    void Aendern(int d, const std::function<std::optional<std::string>(TTerminTag&)>& aendern);
    void Tag_Laden(int d);

    std::array<dateistrg::Gesehen, 7> gesehen_{};

    dateistrg::TerminSpeicher& speicher_;
    plattform::Uhr& uhr_;
};

// The checks of the editor's OK, in their order; the first failing one gives its message.
std::optional<std::string> Termin_Pruefen(const TTerminTag& tag, std::uint8_t index, std::uint8_t anfangStunde,
                                          std::uint8_t anfangMinute, std::uint8_t endeStunde,
                                          std::uint8_t endeMinute);
// The slot that holds exactly the appointment t, looked for at bevorzugt first; -1 if none.
int Termin_Finden(const TTerminTag& tag, const TTermin& t, int bevorzugt);

// Writes an accepted appointment into its slot; the description is cut to 255 characters.
void Termin_Eintragen(TTerminTag& tag, std::uint8_t index, const std::string& beschreibung, std::uint8_t as,
                      std::uint8_t am, std::uint8_t es, std::uint8_t em);

struct GeheZu_Ergebnis {
    std::optional<Datum> Montag;
    std::string Fehler; // "'31.4.2003' ist kein gültiges Datum"
};
// Day 1..31 and month 1..12 as chosen, the year text as typed, and the current year for
// the century of a two-digit year.
GeheZu_Ergebnis GeheZu_Datum(int tag, int monat, const std::string& jahrText, int aktuellesJahr);

} // namespace planer
