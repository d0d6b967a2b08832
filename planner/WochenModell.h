#pragma once
// The planner's week and its editing, without any window: the displayed Monday, its seven
// day records, paging, the rows the lists show, and creating, editing and deleting
// appointments with their day files kept up to date.

#include "Ordnerwache.h"
#include "Tagesregeln.h"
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

using dateistrg::Max_Termine;
using dateistrg::Termin_Eintragen;
using dateistrg::Termin_Finden;
using dateistrg::Termin_Pruefen;
using dateistrg::Termine_Sortieren;

inline constexpr int Breite_Termin_Schmal = 141;
inline constexpr int Breite_Termin_Breit = 157;
// How often the shown days' files are looked at for other programs' changes, in ms.
inline constexpr int Nachschau_Abstand = 1000;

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
    // Whether the working folder has gone away (renamed, removed, a network drive cut off):
    // the week then shows its days as last read and takes no change until the folder is back.
    bool Ordner_Fehlt = false;
    // Called when Ordner_Fehlt changes, before the user is told.
    std::function<void()> Ordner_Anzeigen;

    Datum Heute() const;
    void Wochenstart();
    void Naechste_Woche();
    void Vorherige_Woche();
    void Laden();
    Datum Tag(int d) const;
    std::string Tagestitel(int d) const;
    int Anzahl(int d) const;

    // Whether day d may be changed now: the working folder is there and the day's file, if
    // any, was read cleanly (see Tagesspeicher::Aenderbar). Tells the user why not.
    bool Aenderbar(int d);
    void Neu_Vorbereiten(int d);
    void Bearbeiten_Vorbereiten(int d, int zeile);
    void Termin_Uebernehmen(int d);
    void Termin_Loeschen(int d, int zeile);

    // Reads anew the shown days whose files another program has changed since they were
    // read, or that now read cleanly; gives their numbers. A cheap look at each file's size
    // and time first. Notices a working folder that went away or came back.
    std::vector<int> Aenderungen_Laden();

private:
    void Kopie_Machen(int d, int index);
    void Aendern(int d, const std::function<std::optional<std::string>(TTerminTag&)>& aendern);
    dateistrg::Gezeigt<TTerminTag> Gezeigt(int d) { return {Woche[d], Staende[d], gesehen_[d]}; }

    std::array<dateistrg::Gesehen, 7> gesehen_{};

    dateistrg::TerminSpeicher& speicher_;
    plattform::Uhr& uhr_;
    dateistrg::Planerordner ordner_;
};

struct GeheZu_Ergebnis {
    std::optional<Datum> Montag;
    std::string Fehler; // "'31.4.2003' ist kein gültiges Datum"
};
// Day 1..31 and month 1..12 as chosen, the year text as typed, and the current year for
// the century of a two-digit year.
GeheZu_Ergebnis GeheZu_Datum(int tag, int monat, const std::string& jahrText, int aktuellesJahr);

} // namespace planer
