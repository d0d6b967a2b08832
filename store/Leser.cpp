#include "Satz.h"
#include "Speicher.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace dateistrg {

// What one look at a day file found, step by step, so that a reader that reports and one
// that only compares judge alike.
struct Leser::Befund {
    Stand stand;
    bool geoeffnet = false;
    bool ganz = false; // at least one whole record
    bool geschlossen = true;
    bool stempelPasst = false;
};

Leser::Leser(Umgebung u, Meldungstext text, std::uint8_t& dateiFehler, std::size_t satzGroesse)
    : u_(u), text_(std::move(text)), dateiFehler_(dateiFehler), satzGroesse_(satzGroesse),
      ordner_(u.dateien.arbeitsordner()) {}

void Leser::Fehler_Melden(std::uint8_t code) { Fehler_Melden(code, text_(code)); }

void Leser::Fehler_Melden(std::uint8_t code, const std::string& text) {
    dateiFehler_ = code;
    u_.melder.Fehler(text);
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
    if (gesehen.bekannt && gesehen.merkmale == merkmale && stand.Ersetzbar()) return false;
    gesehen = {true, std::move(merkmale)};
    return Stand_Lesen(name) != stand;
}

Leser::Befund Leser::Untersuchen(const std::string& name) {
    auto& ds = u_.dateien;
    Befund b;
    // Reading needs no more than the right to read: in a folder a group shares, a day that
    // another member saved may be read-only for this one. Only a regular file opens; whether
    // one is there that did not open is asked only then.
    const auto h = ds.oeffnen(name);
    if (!h) {
        b.stand.vorhanden = ds.istDatei(name);
        return b;
    }
    b.stand.vorhanden = true;
    b.geoeffnet = true;
    // The whole file, not just the record, so that a later save can tell any change.
    // Read into a buffer that is not cleared first: a day is a few hundred bytes, the limit 64 KiB,
    // and a sync reads hundreds of days.
    const std::size_t groesse = std::max(satzGroesse_, Vergleichsgrenze + 1);
    const auto puffer = std::make_unique_for_overwrite<std::uint8_t[]>(groesse);
    const auto n = ds.lesenHoechstens(*h, puffer.get(), groesse);
    b.stand.lesbar = n.has_value();
    auto& inhalt = b.stand.inhalt;
    inhalt.assign(puffer.get(), puffer.get() + n.value_or(0));
    b.ganz = inhalt.size() >= satzGroesse_ && satzGroesse_ >= 4;
    if (!b.ganz) {
        ds.schliessen(*h);
        return b;
    }
    // The time is taken from the open file, so that a save by another program between the
    // read and the check cannot pass for a foreign change.
    const auto zeit = ds.zeitLesen(*h);
    b.geschlossen = ds.schliessen(*h);
    b.stempelPasst = zeit && Stempel_Passt(LiesU32(inhalt.data()), *zeit);
    b.stand.sauber = b.geschlossen && b.stempelPasst;
    return b;
}

Stand Leser::Stand_Lesen(const std::string& name) { return Untersuchen(name).stand; }

void Leser::Satz_Lesen(std::span<std::uint8_t> satz, const std::string& name, Stand* stand) {
    dateiFehler_ = 0;
    Befund b = Untersuchen(name);
    if (!b.geoeffnet) {
        Fehler_Melden(code::Oeffnen);
    } else if (!b.ganz) {
        Fehler_Melden(code::Lesen);
    } else {
        // A failed close still lets the stamp be judged: both messages may follow each other.
        if (!b.geschlossen) Fehler_Melden(code::Schliessen);
        if (!b.stempelPasst) Fehler_Melden(code::Geaendert);
        if (dateiFehler_ == 0) std::copy_n(b.stand.inhalt.begin(), satz.size(), satz.begin());
    }
    if (stand) *stand = std::move(b.stand);
}

} // namespace dateistrg
