#include "Ordnerwache.h"

namespace dateistrg {

Ordnerwache::Ordnerwache(plattform::Dateisystem& ds, std::string ordner) : ds_(ds), ordner_(std::move(ordner)) {}

Ordnerlage Ordnerwache::Pruefen() {
    if (ordner_.empty()) return Ordnerlage::Da;
    bool da = ds_.istArbeitsordner(ordner_);
    bool betreten = false;
    if (!da && ds_.arbeitsordnerBetreten(ordner_)) da = betreten = ds_.istArbeitsordner(ordner_);
    if (!da) {
        const bool neu = !fehlt_;
        fehlt_ = true;
        return neu ? Ordnerlage::Gegangen : Ordnerlage::Weg;
    }
    // Gone and back between two looks shows only as another folder under the name.
    if (fehlt_ || betreten) {
        fehlt_ = false;
        return Ordnerlage::Zurueck;
    }
    return Ordnerlage::Da;
}

std::string Planerordner::Weg_Text() const {
    return "Der Arbeitsordner „" + wache_.Ordner() +
           "“ ist nicht mehr erreichbar!\r\rEr wurde umbenannt oder entfernt, oder das Netzlaufwerk ist getrennt. " +
           gezeigt_ + ", wie sie zuletzt gelesen wurden; ändern lässt sich nichts, bis der Ordner wieder da ist.";
}

std::string Planerordner::Fehlt_Text() const {
    return "Die Änderung wurde nicht gespeichert!\r\rDer Arbeitsordner „" + wache_.Ordner() +
           "“ ist nicht erreichbar. Sobald er wieder da ist, " + aenderbar_ + " wieder ändern.";
}

Ordnerlage Planerordner::Nachsehen() {
    const bool vorher = wache_.Fehlt();
    const Ordnerlage lage = wache_.Pruefen();
    if (wache_.Fehlt() != vorher && Anzeigen) Anzeigen();
    // Once, when it goes: a folder that stays away is not news every second.
    if (lage == Ordnerlage::Gegangen) melden_(code::OrdnerFehlt, Weg_Text());
    return lage;
}

bool Planerordner::Da() {
    const Ordnerlage lage = Nachsehen();
    // A folder that went just now has been told of already.
    if (lage == Ordnerlage::Weg) melden_(code::OrdnerFehlt, Fehlt_Text());
    return lage != Ordnerlage::Gegangen && lage != Ordnerlage::Weg;
}

} // namespace dateistrg
