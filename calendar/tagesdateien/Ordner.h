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
    std::vector<TerminEintrag> termine;         // by date and start
    std::vector<GeburtstagEintrag> geburtstage; // by month and day
    std::vector<std::string> fehler;            // days that could not be read
    std::vector<Datum> nichtLesbar;             // those of them within the range
    bool vollstaendig = true;                   // false: the folder could not be listed whole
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
// Adds the appointments day by day, each day read and saved once.
Importbericht Ordner_Eintragen(Ordner& o, const std::vector<Vorhaben>& termine);
// Adds the birthdays to their birthday files as the birthday planner would (sorted by name, at
// most 10 a day); a name that the day has already counts as there.
Importbericht Geburtstage_Eintragen(Ordner& o, const std::vector<GeburtstagEintrag>& geburtstage);

} // namespace kalender
