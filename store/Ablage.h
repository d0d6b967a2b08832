#pragma once
// Whole files that are not day files (a calendar's event files, the sync's state) saved the way
// the day files are: into a temporary file of this save's own beside them, with the same names
// and the same clean-up of leftovers, then put in place, so that a reader finds the old file or
// the new one and never a part.

#include "Plattform.h"

#include <cstdint>
#include <optional>
#include <set>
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
// The same for files already listed (whole paths), whatever their folder.
void Reste_Entfernen(plattform::Dateisystem& ds, const std::vector<std::string>& dateien);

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
    // each into its temporary file, false (errno set on Linux) when that failed; Abschliessen
    // makes the written ones durable at once, puts each in place (never over a file of that
    // name that came meanwhile), syncs the folder and gives, for each file that Vormerken
    // wrote and in its order, 0 where it is in place, else the error number. No callback per
    // file: a first sync notes thousands, and their bookkeeping is the caller's own.
    bool Vormerken(const std::string& name, std::string_view text);
    std::vector<int> Abschliessen();

private:
    // neu: the file is put in place only where none of its name exists, so it takes over no rights.
    std::optional<std::string> Temporaer_Schreiben(const std::string& name, std::string_view text, bool neu);
    plattform::Dateisystem& ds_;
    Rechte rechte_;
    std::string rechner_;
    std::uint64_t prozess_;
    // The batch: each file's name and its temporary file, side by side.
    std::vector<std::string> ziele_, temps_;
    std::set<std::string> aufgeraeumt_; // folders whose leftovers this one has looked for
};

} // namespace dateistrg
