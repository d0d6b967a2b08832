#include "Speicher.h"
#include "Satz.h"

namespace dateistrg {

std::string TempName(const std::string& name) { return name + ".tmp"; }

Speicher::Speicher(Umgebung u, Meldungstext text, std::uint8_t& dateiFehler, std::uint8_t codeZeitSetzen)
    : Leser(u, std::move(text), dateiFehler), codeZeitSetzen_(codeZeitSetzen) {}

std::uint32_t Speicher::Satz_Schreiben(std::span<std::uint8_t> satz, const std::string& name) {
    dateiFehler_ = 0;
    auto& ds = u_.dateien;
    const std::uint32_t stempel = Stempel_Von(u_.uhr.jetzt());
    SchreibU32(satz.data(), stempel);

    const std::string temp = TempName(name);
    const auto h = ds.erstellen(temp);
    if (!h) {
        Fehler_Melden(code::Erstellen);
        return stempel;
    }
    auto abbrechen = [&](std::uint8_t c) {
        Fehler_Melden(c);
        ds.schliessen(*h);
        ds.loeschen(temp);
        return stempel;
    };
    if (!ds.schreiben(*h, satz.data(), satz.size())) return abbrechen(code::Speichern);
    // A stamp that names no real moment (the clock outside 1980..2099) cannot become a
    // file time; the day file then keeps its old record.
    const auto zeit = Stempel_Zeit(stempel);
    if (!zeit || !ds.zeitSetzen(*h, *zeit)) return abbrechen(codeZeitSetzen_);
    if (!ds.flush(*h)) return abbrechen(code::Speichern);
    if (!ds.schliessen(*h)) {
        Fehler_Melden(code::Schliessen);
        ds.loeschen(temp);
        return stempel;
    }
    if (!ds.umbenennen(temp, name)) {
        Fehler_Melden(code::Erstellen);
        ds.loeschen(temp);
    }
    return stempel;
}

void Speicher::Datei_Loeschen(const std::string& name) {
    dateiFehler_ = 0;
    if (!u_.dateien.loeschen(name)) Fehler_Melden(code::Loeschen);
}

} // namespace dateistrg
