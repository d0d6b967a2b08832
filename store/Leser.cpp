#include "Speicher.h"
#include "Satz.h"

#include <algorithm>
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

namespace {
// Far beyond any day file: a file this long is compared by its beginning and its length.
constexpr std::size_t Vergleichsgrenze = 64 * 1024;
} // namespace

void Leser::Ansehen(const std::string& name, Gesehen& gesehen) { gesehen = {true, u_.dateien.ansehen(name)}; }

bool Leser::Anders_Als(const std::string& name, Gesehen& gesehen, const Stand& stand) {
    auto merkmale = u_.dateien.ansehen(name);
    if (gesehen.bekannt && gesehen.merkmale == merkmale) return false;
    gesehen = {true, std::move(merkmale)};
    return Stand_Lesen(name) != stand;
}

Stand Leser::Stand_Lesen(const std::string& name) {
    auto& ds = u_.dateien;
    Stand s;
    s.vorhanden = ds.istDatei(name);
    if (!s.vorhanden) return s;
    const auto h = ds.oeffnen(name);
    if (!h) return s;
    s.inhalt.resize(Vergleichsgrenze + 1);
    const auto n = ds.lesenHoechstens(*h, s.inhalt.data(), s.inhalt.size());
    ds.schliessen(*h);
    s.lesbar = n.has_value();
    s.inhalt.resize(n.value_or(0));
    return s;
}

void Leser::Satz_Lesen(std::span<std::uint8_t> satz, const std::string& name, Stand* stand) {
    dateiFehler_ = 0;
    auto& ds = u_.dateien;
    Stand gelesen;
    gelesen.vorhanden = true;
    const auto h = ds.oeffnen(name);
    if (!h) {
        Fehler_Melden(code::Oeffnen);
        if (stand) *stand = std::move(gelesen);
        return;
    }
    // For a later save, the whole file, not just the record, so that it can tell any change.
    std::vector<std::uint8_t> puffer(stand ? std::max(satz.size(), Vergleichsgrenze + 1) : satz.size());
    const auto n = ds.lesenHoechstens(*h, puffer.data(), puffer.size());
    gelesen.lesbar = n.has_value();
    if (stand) {
        gelesen.inhalt.assign(puffer.begin(), puffer.begin() + static_cast<std::ptrdiff_t>(n.value_or(0)));
        *stand = std::move(gelesen);
    }
    if (!n || *n < satz.size()) {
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
    if (dateiFehler_ == 0) std::copy_n(puffer.begin(), satz.size(), satz.begin());
}

} // namespace dateistrg
