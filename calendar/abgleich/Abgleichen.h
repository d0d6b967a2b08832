#pragma once
// The sync with a vdir carried out: the vdir's files read and written, the day files changed
// through the store's conflict-safe change, and the state kept in a file of its own.

#include "Abgleich.h"
#include "Ordner.h"
#include "Sperre.h"

#include <chrono>
#include <functional>

#include <string>
#include <vector>

namespace kalender {

struct Abgleichbericht {
    int uebernommen = 0, entfernt = 0, geschrieben = 0, geaendert = 0, geloescht = 0, geburtstage = 0;
    std::vector<std::string> meldungen; // skipped events, conflicts, series: each said once
    std::vector<std::string> fehler;    // what failed this time and is tried again next time
    bool abgebrochen = false;           // nothing was done (the folder or the vdir unreadable, or the guard)
    std::optional<Schwund> schwund;     // the guard stopped the sync: what vanished
};

// One sync of the day files of o within bereich with the vdir; z is the state of the last
// sync, and afterwards the state of this one. Where the guard finds a calendar emptied or
// mostly gone on one side (Schwund::Bedenklich), nothing at all is done unless
// loeschenErlaubt: the user confirmed that it was meant.
Abgleichbericht Ordner_Abgleichen(Ordner& o, const std::string& vdir, Zustand& z, const Zeitraum& bereich,
                                  Zeitpunkt jetzt, const std::string& zone, bool loeschenErlaubt = false,
                                  plattform::Vorwarnzeit vorwarnung = plattform::Vorwarnzeit_Standard);

// The event file of each appointment, as Kalender_Schreiben writes it for that appointment
// alone, made from one export of them all (one zone, one serialisation).
std::vector<std::string> Termindateien(const std::vector<TerminEintrag>& termine, const std::string& zone,
                                       Zeitpunkt jetzt,
                                       plattform::Vorwarnzeit vorwarnung = plattform::Vorwarnzeit_Standard);

// Where the state of the sync of this folder with this vdir lives:
// ${XDG_STATE_HOME:-~/.local/state}/wochora/abgleich-<checksum of both paths>; empty, with
// fehler, when there is no home.
std::string Zustandsdatei(const std::string& ordner, const std::string& vdir, std::string& fehler);

// The state file, taken for the process's run (another sync of the same pair waits for it,
// up to a limit), read, and written back crash-safe.
class Zustandsablage {
public:
    Zustandsablage(plattform::Dateisystem& ds, std::string datei);
    Zustandsablage(const Zustandsablage&) = delete;
    Zustandsablage& operator=(const Zustandsablage&) = delete;
    // false with fehler when the folder cannot be made, or another sync still holds the
    // state after grenze; wartet is called once when this one has to wait.
    bool Nehmen(std::string& fehler, std::chrono::milliseconds grenze = Wartegrenze,
                const std::function<void()>& wartet = {});
    // The last state; an empty one when there is none, and also (with hinweis) when it
    // cannot be read: then the sync merges as the first one did.
    Zustand Laden(std::string& hinweis);
    // Saved whole or not at all (the store's way); nothing when the state is the one that was read.
    bool Sichern(const Zustand& z, std::string& fehler);

    // A first sync of a big calendar on a slow share takes minutes; the timer comes every 15.
    static constexpr std::chrono::milliseconds Wartegrenze = std::chrono::minutes(10);

private:
    plattform::Dateisystem& ds_;
    std::string datei_;
    std::optional<std::string> gelesen_;
    plattform::Sperre sperre_;
};

} // namespace kalender
