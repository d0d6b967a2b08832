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
    while ((n = ds.lesenHoechstens(*h, block, sizeof block)) && *n > 0) {
        text.append(block, *n);
        if (*n < sizeof block) break;
    }
    const int fehler = errno;
    const bool ok = ds.schliessen(*h) && n.has_value();
    errno = fehler;
    if (!ok) return std::nullopt;
    return text;
}

Ablage::Ablage(plattform::Dateisystem& ds, Rechte rechte)
    : ds_(ds), rechte_(rechte), rechner_(ds.rechnerName()), prozess_(ds.prozessKennung()) {}

Ablage::~Ablage() {
    for (const auto& d : offen_)
        ds_.loeschen(d.temp);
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
    Reste_Entfernen(ds_, TempPraefix(name, rechner_));
    return ds_.ordnerSichern(name);
}

void Ablage::Vormerken(const std::string& name, std::string_view text, Fertig fertig) {
    auto temp = Temporaer_Schreiben(name, text, true);
    if (!temp) return fertig(false);
    offen_.push_back({name, std::move(*temp), std::move(fertig)});
}

void Ablage::Abschliessen() {
    if (offen_.empty()) return;
    std::vector<std::string> namen;
    namen.reserve(offen_.size());
    for (const auto& d : offen_)
        namen.push_back(d.temp);
    const bool gesichert = ds_.sichern(namen);
    const int fehler = errno;
    auto offen = std::move(offen_);
    offen_.clear();
    for (auto& d : offen) {
        if (!gesichert || !ds_.hinlegen(d.temp, d.ziel)) {
            const int grund = gesichert ? errno : fehler;
            ds_.loeschen(d.temp);
            errno = grund;
            d.fertig(false);
        } else {
            d.fertig(true);
        }
    }
    ds_.ordnerSichern(offen.front().ziel);
}

} // namespace dateistrg
