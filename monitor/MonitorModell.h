#pragma once
// The monitor without any window: the seven-day overview, the watch of hour and date, and
// what the reminder shows.

#include "MonitorLeser.h"
#include "Ordnerwache.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace lunox {

using dateistrg::Datum;
using dateistrg::TGeburtstagTag;
using dateistrg::TTerminTag;

// Keeps the appointments whose start hour lies from h to h + 2, in their order, packed
// from slot 0; every other slot is emptied. Nothing of the next day is looked at.
void Termine_Filtern(TTerminTag& tag, int h);

struct Zeile {
    std::string Spalte[3]; // column 3 of an appointment and column 1 of a birthday in Windows-1252
    bool operator==(const Zeile&) const = default;
};

struct Spalten {
    const char* Titel[3];
    int Breite[3];
    int Weite_Spalte; // the column that narrows when the list fills
};

enum Modus : std::uint8_t { Termine = 0, Geburtstage = 1 };

const Spalten& Spalten_Fuer(std::uint8_t modus);
// Width of the wide column of list k (0..6) with the given rows; the seventh list is lower
// and narrows one row earlier.
int Weite_Breite(std::uint8_t modus, int liste, int zeilen);

std::vector<Zeile> Terminzeilen(const TTerminTag& tag);
std::vector<Zeile> Geburtstagszeilen(const TGeburtstagTag& tag, Datum tag_datum, const dateistrg::MonitorLeser& leser);

// What the reminder shows when it opens.
struct Erinnerung {
    std::string Titel;
    std::string Tageszeile;
    const Spalten* Layout = nullptr;
    std::vector<Zeile> Zeilen;
    int Weite = 0;
    bool Sofort_Schliessen = false;
    std::string Meldung; // what the reminder says when nothing is left to show
};

// Whether the desktop may end the session. Hidden and watching, the monitor lets it go
// without a word, and without asking the session manager for leave to speak (darfFragen):
// the manager would hold up the log-off for a program that has nothing to show. With its
// overview shown it asks for that leave and then its question (fragen), and "&Nein" keeps
// the session. A session manager that allows no question gets no refusal either.
bool Sitzungsende_Erlaubt(bool uebersichtGezeigt, const std::function<bool()>& darfFragen,
                          const std::function<bool()>& fragen);

class TMonitorModell {
public:
    explicit TMonitorModell(dateistrg::MonitorLeser& leser);

    std::array<TTerminTag, 7> SiebenTage_Termine{};
    std::array<TGeburtstagTag, 7> SiebenTage_Geburtstage{};
    std::uint8_t Anzeige_Modus = Termine;
    std::uint8_t Erinnerung_Modus = Termine;
    std::uint8_t Letzte_Stunde = 0;
    Datum Letztes_Datum{};

    // Remembers the hour and the date at program start.
    void FormCreate();
    // Reads the seven days of the current view anew (messages of failing files come now).
    // While the working folder is away the days stay as last read: every day would read as
    // empty.
    void SiebenTage_Laden();

    // One look at the working folder (see Ordnerwache). While it is away the watch rests: no
    // day is read, and an hour or a date that changes meanwhile is reminded of when it is
    // back. Ordner_Gemeldet hears of its going and its coming back, from whichever look saw it.
    dateistrg::Ordnerlage Ordner_Pruefen();
    bool Ordner_Fehlt() const { return ordner_.Fehlt(); }
    const std::string& Ordner() const { return ordner_.Ordner(); }
    std::function<void(dateistrg::Ordnerlage)> Ordner_Gemeldet;
    std::vector<Zeile> Zeilen(int k) const;
    std::string Tagestitel(int k) const;
    void Modus_Wechseln() { Anzeige_Modus = Anzeige_Modus == Termine ? Geburtstage : Termine; }

    // One watch step: a change of the hour shows the appointment reminder, then a change of
    // the date the birthday reminder, each after the one before has closed. A step that
    // comes while a reminder (or its message) is open does nothing, so that nothing opens
    // twice; the change it would have seen is still there for the next step. So does a step
    // while the working folder is away.
    void Wache_Schritt(const std::function<void()>& erinnerung_zeigen);
    // A new hour must not go unseen behind a reminder that nobody answered (a desktop that
    // keeps new windows behind the work). Looked at while a step stands in an open reminder:
    // neben_offen gets such an hour once, for a word beside the open window; its own reminder
    // still follows once the open one has closed.
    void Neben_Offen_Pruefen(const std::function<void(int stunde)>& neben_offen);

    // Reads today's file and the hour once and fills the reminder for Erinnerung_Modus; an
    // empty reminder has shown its message when this returns. kopf_zeigen gets the caption,
    // the day line and the columns before the day is loaded, so that the window stands
    // dressed for its mode under any message the loading brings. inhalt_melden gets the
    // whole reminder once it is known, before the message of an empty one waits for the user.
    // A working folder that went away just before closes the reminder at once, without a
    // word of an empty day.
    Erinnerung Erinnerung_Fuellen(const std::function<void(const Erinnerung&)>& kopf_zeigen = {},
                                  const std::function<void(const Erinnerung&)>& inhalt_melden = {});

private:
    dateistrg::MonitorLeser& leser_;
    dateistrg::Ordnerwache ordner_;
    bool wacht_ = false;
    int neben_offen_stunde_ = -1; // the hour last given to neben_offen
};

// What a second start hears when the user's Lunox runs elsewhere: on another display
// (anzeige differs from hier), or with another working folder on this one.
std::string Laeuft_Schon_Text(const std::string& anzeige, const std::string& ordner, const std::string& hier);

} // namespace lunox
