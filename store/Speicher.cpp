#include "Speicher.h"
#include "Satz.h"

#include <atomic>
#include <cstdio>
#include <random>

namespace dateistrg {
namespace {

// A save that was cut off leaves its temporary file behind. Only one that nothing has
// touched for this long is taken for such a leftover; a running save writes its own
// within milliseconds.
constexpr std::chrono::seconds VerwaistNach{60};

std::string OrdnerTeil(const std::string& name) {
    const auto schnitt = name.find_last_of("/\\");
    return schnitt == std::string::npos ? std::string{} : name.substr(0, schnitt + 1);
}

std::string NamensTeil(const std::string& name) {
    const auto schnitt = name.find_last_of("/\\");
    return schnitt == std::string::npos ? name : name.substr(schnitt + 1);
}

// A number of this save alone: the process's, a random part drawn once, and a counter.
std::string Eindeutig(plattform::Dateisystem& ds) {
    static const std::uint64_t zufall = [] {
        std::random_device quelle;
        return (static_cast<std::uint64_t>(quelle()) << 32) ^ quelle();
    }();
    static std::atomic<std::uint64_t> zaehler{0};
    char text[64];
    std::snprintf(text, sizeof text, "%llu.%016llx%llu", static_cast<unsigned long long>(ds.prozessKennung()),
                  static_cast<unsigned long long>(zufall), static_cast<unsigned long long>(++zaehler));
    return text;
}

} // namespace

std::string TempPraefix(const std::string& name) { return OrdnerTeil(name) + "." + NamensTeil(name) + "."; }

Speicher::Speicher(Umgebung u, Meldungstext text, std::uint8_t& dateiFehler, std::uint8_t codeZeitSetzen)
    : Leser(u, std::move(text), dateiFehler), codeZeitSetzen_(codeZeitSetzen) {}

std::uint32_t Speicher::Satz_Schreiben(std::span<std::uint8_t> satz, const std::string& name) {
    dateiFehler_ = 0;
    auto& ds = u_.dateien;
    const std::uint32_t stempel = Stempel_Von(u_.uhr.jetzt());
    SchreibU32(satz.data(), stempel);

    // A file of this save's own, created new under a name no one can foresee: nothing planted
    // in the shared folder (a link, another day's hard link, a FIFO, another save's file) is
    // ever written through.
    const std::string temp = TempPraefix(name) + Eindeutig(ds) + ".tmp";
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
    // A day that the user may not write stays as it is, as creating over it would.
    if (!ds.ersetzbarMachen(*h, name)) return abbrechen(code::Erstellen);
    if (!ds.schreiben(*h, satz.data(), satz.size())) return abbrechen(code::Speichern);
    // A stamp that names no real moment (the clock outside 1980..2099) cannot become a
    // file time; the day file then keeps its old record.
    const auto zeit = Stempel_Zeit(stempel);
    if (!zeit || !ds.zeitSetzen(*h, *zeit)) return abbrechen(codeZeitSetzen_);
    // Flushed before the rename: a full disk shows here, never as a short day file later.
    if (!ds.flush(*h)) return abbrechen(code::Speichern);
    if (!ds.schliessen(*h)) {
        Fehler_Melden(code::Schliessen);
        ds.loeschen(temp);
        return stempel;
    }
    if (!ds.umbenennen(temp, name)) {
        Fehler_Melden(code::Erstellen);
        ds.loeschen(temp);
        return stempel;
    }
    // Until the folder is on disk, a power cut may bring back the old record.
    if (!ds.ordnerSichern(name)) {
        Fehler_Melden(code::Speichern);
        return stempel;
    }
    // Leftovers come from a crash, that is from an earlier run: looking once per day and
    // run is enough, and spares reading the folder on every save.
    if (aufgeraeumt_.insert(name).second)
        for (const auto& rest : ds.verwaist(TempPraefix(name), VerwaistNach)) ds.loeschen(rest);
    return stempel;
}

void Speicher::Datei_Loeschen(const std::string& name) {
    dateiFehler_ = 0;
    // A deleted day must not come back after a power cut.
    if (!u_.dateien.loeschen(name) || !u_.dateien.ordnerSichern(name)) Fehler_Melden(code::Loeschen);
}

} // namespace dateistrg
