#pragma once
// Whole files that are not day files (a calendar's event files, the sync's state) saved the way
// the day files are: into a temporary file of this save's own beside them, with the same names
// and the same clean-up of leftovers, then put in place, so that a reader finds the old file or
// the new one and never a part.

#include "Plattform.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dateistrg {

// The whole file, through the platform layer; nothing when it cannot be read.
std::optional<std::string> Datei_Lesen(plattform::Dateisystem& ds, const std::string& name);

// Removes the temporary files that this computer's saves left in the folder of praefix whose
// names begin with the last part of praefix, where the process that made them is gone: a
// save in flight, here or on another computer, keeps its file whatever the clocks say.
void Reste_Entfernen(plattform::Dateisystem& ds, const std::string& praefix);

class Ablage {
public:
    using Rechte = plattform::Dateisystem::Rechte;
    Ablage(plattform::Dateisystem& ds, Rechte rechte);
    // The temporary files of a batch that was not finished go.
    ~Ablage();
    Ablage(const Ablage&) = delete;
    Ablage& operator=(const Ablage&) = delete;

    // Replaces the file name, or makes it: written, flushed, renamed over it, the folder
    // synced. A file of that name keeps its rights where it can. false (errno set on Linux)
    // when anything failed; then name is as it was.
    bool Ersetzen(const std::string& name, std::string_view text);

    // Many new files at the speed of the disk rather than of one flush each: Vormerken writes
    // each into its temporary file; Abschliessen makes them all durable at once, puts each in
    // place (never over a file of that name that came meanwhile), syncs the folder and tells
    // each file's fertig whether it is in place (errno set on Linux when not). fertig may be
    // called from Vormerken already, when the file could not be written.
    using Fertig = std::function<void(bool)>;
    void Vormerken(const std::string& name, std::string_view text, Fertig fertig);
    void Abschliessen();

private:
    // neu: the file is put in place only where none of its name exists, so it takes over no rights.
    std::optional<std::string> Temporaer_Schreiben(const std::string& name, std::string_view text, bool neu);
    struct Offen {
        std::string ziel, temp;
        Fertig fertig;
    };
    plattform::Dateisystem& ds_;
    Rechte rechte_;
    std::string rechner_;
    std::uint64_t prozess_;
    std::vector<Offen> offen_;
};

} // namespace dateistrg
