#pragma once
// The birthday planner's day without any window: loading the calendar day, the sort by
// name, and new, edited and deleted entries, each saved at once.

#include "GeburtstagSpeicher.h"
#include "Ordnerwache.h"
#include "Tagesregeln.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace festora {

using dateistrg::TGeburtstag;
using dateistrg::TGeburtstagTag;

using dateistrg::Geburtstag_Finden;
using dateistrg::Geburtstage_Sortieren;
using dateistrg::Kleiner;
using dateistrg::Luecken_Schliessen;
using dateistrg::Max_Geburtstage;
inline constexpr std::size_t Max_Namenslaenge = 20;

inline constexpr const char* Meldung_Zu_Lang =
    "Die maximale Länge von 20 Zeichen wurde überschritten!\r\rDer übrige Teil des Namens wurde abgeschnitten!";
// When another program's change leaves no room for the user's.
inline constexpr const char* Meldung_Voll =
    "Der Geburtstag wurde nicht gespeichert!\r\rInzwischen hat ein anderes Programm diesen Tag geändert. An "
    "ihm stehen nun schon 10 Geburtstage.";
inline constexpr const char* Meldung_Weg = "Inzwischen hat ein anderes Programm diesen Geburtstag geändert oder "
                                           "gelöscht.\r\rDie Liste zeigt nun, was gespeichert ist.";
// How often the shown day's file is looked at for other programs' changes, in ms.
inline constexpr int Nachschau_Abstand = 1000;
inline constexpr const char* Meldung_Kein_Name =
    "Es wurde kein Name eingegeben!\r\rDer Geburtstag wurde nicht gespeichert!";

class TGeburtstagModell {
public:
    explicit TGeburtstagModell(dateistrg::GeburtstagSpeicher& speicher);

    TGeburtstagTag Aktueller_Tag{};
    // What was read of the day's file: a change is saved only over that.
    dateistrg::Stand Stand{};
    // Called when the list must show the day anew, before its file is saved, so that a
    // store message stands over the list that already shows the change.
    std::function<void()> Liste_Anzeigen;
    // Whether the working folder has gone away (renamed, removed, a network drive cut off):
    // the list then shows the day as last read and takes no change until the folder is back.
    bool Ordner_Fehlt = false;
    // Called when Ordner_Fehlt changes, before the user is told.
    std::function<void()> Ordner_Anzeigen;

    // Loads the file of the day and month into Aktueller_Tag, its names closed up without
    // gaps; a missing or refused file gives an empty day.
    void Tag_Laden(int tag, int monat);
    // The names of the list, one per occupied slot in slot order (Windows-1252).
    std::vector<std::string> Namen() const;
    int Anzahl() const;

    // Whether the loaded day may be changed now (see Tagesspeicher::Aenderbar); asked before
    // the user types a name.
    bool Aenderbar();
    // Stores the name given in the input box (nothing when it was cancelled) with the year
    // in slot index, sorts and saves. Gives false when nothing was stored. A slot behind
    // the names is a new entry, and its cancelling is reported.
    bool Geburtstag_Uebernehmen(int index, const std::optional<std::string>& name, std::int32_t jahr, int tag,
                                int monat);
    // Removes the entry of line k, keeps the order of the rest, and saves or deletes the file.
    void Geburtstag_Loeschen(int k, int tag, int monat);

    // The days of the month whose file holds a birthday, in order; the year decides whether
    // February has a 29th. Each day's file is read once.
    std::vector<int> Belegte_Tage(int monat, int jahr);

    // Reads the day anew when another program has changed its file since it was read, or when
    // the working folder is back after it had gone; gives whether it did. A cheap look at the
    // file's size and time first. Notices a working folder that went away.
    bool Aenderung_Laden();

private:
    void Aendern(int tag, int monat, const std::function<std::optional<std::string>(TGeburtstagTag&)>& aendern);
    dateistrg::Gezeigt<TGeburtstagTag> Gezeigt() { return {Aktueller_Tag, Stand, gesehen_}; }

    dateistrg::GeburtstagSpeicher& speicher_;
    std::string name_; // the loaded day's file
    dateistrg::Gesehen gesehen_;
    dateistrg::Planerordner ordner_;
};

} // namespace festora
