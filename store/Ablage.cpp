/*
 * Reads whole files, and writes files through the platform layer: each text first goes into a
 * temporary file under a fresh name. That file is then renamed over its target at once (Ersetzen),
 * or held in a batch until Abschliessen puts it in place. The batch's target and temporary lists
 * grow in step and are emptied by Abschliessen; the destructor deletes any temporaries still
 * listed.
 */
#include "Ablage.h"
#include "Speicher.h"

#include <cerrno>

namespace dateistrg {

std::optional<std::string> Datei_Lesen(plattform::Dateisystem& ds, const std::string& name) {
    const auto h = ds.oeffnen(name);
    if (!h) return std::nullopt;
    std::string text;
    char block[65536];
    std::optional<std::size_t> n;
    // Reads in 64 KiB blocks and stops at a short block, so a file of exactly 65536 bytes takes a
    // second read that returns 0.
    while ((n = ds.lesenHoechstens(*h, block, sizeof block)) && *n > 0) {
        text.append(block, *n);
        if (*n < sizeof block) break;
    }
    // The read's errno is kept across the close; a failed read (n empty) or a failed close gives
    // nothing.
    const int fehler = errno;
    const bool ok = ds.schliessen(*h) && n.has_value();
    errno = fehler;
    if (!ok) return std::nullopt;
    return text;
}

Ablage::Ablage(plattform::Dateisystem& ds, Rechte rechte)
    : ds_(ds), rechte_(rechte), rechner_(ds.rechnerName()), prozess_(ds.prozessKennung()) {}

Ablage::~Ablage() {
    for (const auto& temp : temps_)
        ds_.loeschen(temp);
}

std::optional<std::string> Ablage::Temporaer_Schreiben(const std::string& name, std::string_view text, bool neu) {
    // Under a name no one can foresee, created new: nothing planted beside the file (a link,
    // a FIFO) is ever written through.
    const std::string temp = TempName(name, rechner_, prozess_, Eindeutiger_Teil());
    const auto h = ds_.erstellen(temp, rechte_);
    if (!h) return std::nullopt;
    // A batch's files are flushed together later.
    bool ok = (neu || ds_.ersetzbarMachen(*h, name)) && ds_.schreiben(*h, text.data(), text.size()) &&
              (neu || ds_.flush(*h));
    // The first failure's errno wins; the close's errno is used only when nothing before it set
    // one.
    int fehler = errno;
    ok = ds_.schliessen(*h) && ok;
    if (!ok) {
        if (fehler == 0) fehler = errno;
        ds_.loeschen(temp);
        errno = fehler;
        return std::nullopt;
    }
    return temp;
}

bool Ablage::Ersetzen(const std::string& name, std::string_view text) {
    const auto temp = Temporaer_Schreiben(name, text, false);
    if (!temp) return false;
    if (!ds_.umbenennen(*temp, name)) {
        const int fehler = errno;
        ds_.loeschen(*temp);
        errno = fehler;
        return false;
    }
    // Leftovers of an earlier run: looked for once per folder, not on every file replaced.
    const auto schnitt = name.find_last_of("/\\");
    const std::string ordner = schnitt == std::string::npos ? std::string() : name.substr(0, schnitt + 1);
    // insert(...).second is true only the first time this Ablage sees the folder; a name without a
    // folder gives the prefix ".".
    if (aufgeraeumt_.insert(ordner).second) Reste_Entfernen(ds_, ordner + ".");
    return ds_.ordnerSichern(name);
}

bool Ablage::Vormerken(const std::string& name, std::string_view text) {
    auto temp = Temporaer_Schreiben(name, text, true);
    if (!temp) return false;
    ziele_.push_back(name);
    // Both lists grow only on success, so index k pairs a target with its temporary.
    temps_.push_back(std::move(*temp));
    return true;
}

std::vector<int> Ablage::Abschliessen() {
    std::vector<int> ergebnis(temps_.size(), 0);
    if (temps_.empty()) return ergebnis;
    // One sync covers the whole batch: if it fails, its errno goes to every file; otherwise each
    // failed hinlegen reports its own errno.
    const bool gesichert = ds_.sichern(temps_);
    const int fehler = errno;
    // Moved out before the loop, so the destructor never deletes a file already put in place, and
    // the next Vormerken starts a new batch.
    const auto ziele = std::move(ziele_);
    const auto temps = std::move(temps_);
    ziele_.clear();
    temps_.clear();
    for (std::size_t k = 0; k < temps.size(); ++k) {
        if (gesichert && ds_.hinlegen(temps[k], ziele[k])) continue;
        ergebnis[k] = gesichert ? errno : fehler;
        ds_.loeschen(temps[k]);
        // A failure that set no number still must not read as "in place".
        if (ergebnis[k] == 0) ergebnis[k] = EIO;
    }
    // ziele is not empty here because temps_ was not; the first target's folder is synced,
    // whatever came of each file.
    ds_.ordnerSichern(ziele.front());
    return ergebnis;
}

} // namespace dateistrg
