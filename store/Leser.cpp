#include "Speicher.h"
#include "Satz.h"

#include <vector>

namespace dateistrg {

Leser::Leser(Umgebung u, Meldungstext text, std::uint8_t& dateiFehler)
    : u_(u), text_(std::move(text)), dateiFehler_(dateiFehler) {}

void Leser::Fehler_Melden(std::uint8_t code) {
    dateiFehler_ = code;
    u_.melder.Fehler(text_(code));
}

void Leser::Hinweis_Melden(const std::string& text) { u_.melder.Hinweis(text); }

bool Leser::DateiVorhanden(const std::string& name) { return u_.dateien.istDatei(name); }

void Leser::Satz_Lesen(std::span<std::uint8_t> satz, const std::string& name) {
    dateiFehler_ = 0;
    auto& ds = u_.dateien;
    const auto h = ds.oeffnen(name);
    if (!h) {
        Fehler_Melden(code::Oeffnen);
        return;
    }
    std::vector<std::uint8_t> puffer(satz.size());
    if (!ds.lesen(*h, puffer.data(), puffer.size())) {
        Fehler_Melden(code::Lesen);
        ds.schliessen(*h);
        return;
    }
    // The time is taken from the open file, so that a save by another program between the
    // read and the check cannot pass for a foreign change.
    const auto zeit = ds.zeitLesen(*h);
    if (!ds.schliessen(*h)) Fehler_Melden(code::Schliessen);
    const auto dateiStempel = zeit ? Stempel_Von_Dateizeit(*zeit) : std::nullopt;
    if (!dateiStempel || *dateiStempel != LiesU32(puffer.data())) Fehler_Melden(code::Geaendert);
    if (dateiFehler_ == 0) std::copy(puffer.begin(), puffer.end(), satz.begin());
}

} // namespace dateistrg
