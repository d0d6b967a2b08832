#pragma once
// The calendar's way to the working folder: every day file is read and written through the
// store, so its stamp check and its crash-safe save hold here as in the planners.

#include "GeburtstagSpeicher.h"
#include "Kalender.h"
#include "TerminSpeicher.h"

#include <functional>
#include <string>
#include <vector>

namespace kalender {

struct Ordner {
    dateistrg::TerminSpeicher& termine;
    dateistrg::GeburtstagSpeicher& geburtstage;
    std::string pfad; // the working folder; day files are named inside it
    std::string Datei(const std::string& name) const;
};

struct Gesammelt {
    std::vector<TerminEintrag> termine;                      // by date and start
    std::vector<GeburtstagEintrag> geburtstage;              // by month and day
    std::vector<std::string> fehler;                         // days that could not be read
    std::vector<Datum> nichtLesbar;                          // those of them within the range
    std::vector<std::pair<int, int>> geburtstageNichtLesbar; // birthday days (day, month) not read
    bool vollstaendig = true;                                // false: the folder could not be listed whole
};
// Every appointment of the range and every birthday of the folder.
Gesammelt Ordner_Sammeln(Ordner& o, const Zeitraum& bereich);

// The same one day at a time, for a range of many years: each appointment is handed to termin,
// by date and start, as it is read; the few birthdays and the messages are kept.
struct Durchgang {
    std::size_t termine = 0;                    // how many were handed on
    std::vector<GeburtstagEintrag> geburtstage; // by month and day
    std::vector<std::string> fehler;            // as Gesammelt's
    std::vector<Datum> nichtLesbar;
    std::vector<std::pair<int, int>> geburtstageNichtLesbar;
    bool vollstaendig = true;
};
Durchgang Ordner_Durchgehen(Ordner& o, const Zeitraum& bereich,
                            const std::function<void(const TerminEintrag&)>& termin);

enum class Tagesausgang { Unveraendert, Gespeichert, NichtLesbar, NichtGespeichert };
// Reads one appointment day (empty when it has no file), lets aendern change it and saves it
// when aendern says it changed something. A day whose file cannot be read is left alone.
// aendern may be called more than once and starts from the day as read each time.
Tagesausgang TerminTag_Aendern(dateistrg::TerminSpeicher& speicher, const std::string& name,
                               const std::function<bool(dateistrg::TTerminTag&)>& aendern);

struct Importbericht {
    int neu = 0, vorhanden = 0;
    std::vector<std::string> uebersprungen;
};
// Adds the appointments day by day, each day read and saved once. With probe, every day is
// read and changed in memory alone: the report tells what the import would do, and nothing
// is written.
Importbericht Ordner_Eintragen(Ordner& o, const std::vector<Vorhaben>& termine, bool probe = false);
// Adds the birthdays to their birthday files as the birthday planner would (sorted by name, at
// most 10 a day); a name that the day has already counts as there. probe as above.
Importbericht Geburtstage_Eintragen(Ordner& o, const std::vector<GeburtstagEintrag>& geburtstage, bool probe = false);

// A read calendar put into the folder, or with probe only looked at: the command line and the
// dialog that opens a file show the same lines, so that what the user is shown before the
// import is what the import then does.
struct Einfuhr {
    Importbericht termine, geburtstage;
    std::size_t uebersprungen = 0;        // events and entries left out, those outside the range included
    std::optional<Datum> erster, letzter; // the dates of the file's appointments within the range
    std::vector<std::string> zeilen;      // "Übersprungen: …" per entry, the break-off, the sum last
    int code = 0;                         // 0 everything entered (or there), 1 something left out
};
Einfuhr Kalender_Einfuehren(Ordner& o, const Gelesen& gelesen, const Zeitraum& bereich, bool probe);

} // namespace kalender
