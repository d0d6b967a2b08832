#include "Speicher.h"
#include "Ablage.h"
#include "Satz.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

namespace dateistrg {
namespace {

// Marks a temporary file as one of these saves', so that no other hidden file beside a day
// (a user's ".02. 07. 03.dat.sicherung") is ever taken for a leftover.
constexpr const char* Kennzeichen = "~wochora~";

std::string NamensTeil(const std::string& name) {
    const auto schnitt = name.find_last_of("/\\");
    return schnitt == std::string::npos ? name : name.substr(schnitt + 1);
}

// The computer's name as part of a file name: letters, digits and hyphens only, so that it
// neither holds the separator nor a character some file system refuses.
std::string Rechnerteil(const std::string& rechner) {
    std::string t;
    for (const unsigned char c : rechner)
        t += (std::isalnum(c) != 0 && c < 0x80) || c == '-' ? static_cast<char>(c) : '_';
    return t.empty() ? "_" : t;
}

// How long a save waits for the folder's lock before it goes on without: far longer than a
// comparison and a rename take on a slow share, short enough that a lock left hanging (a
// program stopped in its debugger) only slows a save down.
constexpr std::chrono::milliseconds Sperrfrist{2000};

// The folder's lock for the rest of a scope, where it could be had.
class Ordnersperre {
public:
    Ordnersperre(plattform::Dateisystem& ds, const std::string& name) : ds_(ds) {
        if (const auto h = ds.sperren(name, Sperrfrist)) {
            h_ = *h;
            gesperrt_ = true;
        }
    }
    ~Ordnersperre() { Freigeben(); }
    Ordnersperre(const Ordnersperre&) = delete;
    Ordnersperre& operator=(const Ordnersperre&) = delete;
    void Freigeben() {
        if (gesperrt_) ds_.entsperren(h_);
        gesperrt_ = false;
    }

private:
    plattform::Dateisystem& ds_;
    // A plain handle and a flag: GCC for Windows takes an optional's value here for one
    // that may be unset.
    plattform::DateiHandle h_{};
    bool gesperrt_ = false;
};

// The folder part of a name, with its separator; empty for a bare name.
std::string OrdnerTeil(const std::string& name) {
    const auto schnitt = name.find_last_of("/\\");
    return schnitt == std::string::npos ? std::string() : name.substr(0, schnitt + 1);
}

} // namespace

// A part of this save alone: a random number drawn once per process, and a counter.
std::string Eindeutiger_Teil() {
    static const std::uint64_t zufall = [] {
        std::random_device quelle;
        return (static_cast<std::uint64_t>(quelle()) << 32) ^ quelle();
    }();
    static std::atomic<std::uint64_t> zaehler{0};
    // 16 hex digits, zeros in front, then the counter in decimal.
    char text[48];
    char* ende = std::to_chars(text, text + 16, zufall, 16).ptr;
    const auto stellen = ende - text;
    std::memmove(text + 16 - stellen, text, static_cast<std::size_t>(stellen));
    std::fill(text, text + 16 - stellen, '0');
    ende = std::to_chars(text + 16, text + sizeof text, ++zaehler).ptr;
    return std::string(text, ende);
}

// Built in one string each: a sync names thousands of temporary files in a row.
std::string TempPraefix(const std::string& name) {
    const auto schnitt = name.find_last_of("/\\");
    const std::size_t ordner = schnitt == std::string::npos ? 0 : schnitt + 1;
    std::string t;
    t.reserve(name.size() + 80);
    t.append(name, 0, ordner).append(1, '.').append(name, ordner, std::string::npos).append(Kennzeichen);
    return t;
}

std::string TempPraefix(const std::string& name, const std::string& rechner) {
    return TempPraefix(name).append(Rechnerteil(rechner)).append(1, '~');
}

std::string TempName(const std::string& name, const std::string& rechner, std::uint64_t prozess,
                     const std::string& eindeutig) {
    std::string t = TempPraefix(name, rechner);
    char zahl[24];
    t.append(zahl, std::to_chars(zahl, zahl + sizeof zahl, prozess).ptr);
    return t.append(1, '~').append(eindeutig).append(".tmp");
}

Speicher::Speicher(Umgebung u, Meldungstext text, std::uint8_t& dateiFehler, std::size_t satzGroesse,
                   std::uint8_t codeZeitSetzen)
    : Leser(u, std::move(text), dateiFehler, satzGroesse), codeZeitSetzen_(codeZeitSetzen) {}

Ergebnis Speicher::Satz_Schreiben(std::span<std::uint8_t> satz, const std::string& name, const Stand& erwartet,
                                  Stand& neu) {
    dateiFehler_ = 0;
    const std::uint32_t stempel = Stempel_Von(u_.uhr.jetzt());
    SchreibU32(satz.data(), stempel);
    // A stamp that names no real moment (the clock outside 1980..2099) cannot become a
    // file time; the day file then keeps its old record.
    const auto zeit = Stempel_Zeit(stempel);
    bool umbenannt = false;
    const Ergebnis e = Einsetzen(satz, name, zeit, erwartet, umbenannt);
    if (umbenannt) neu = Stand{true, true, true, {satz.begin(), satz.end()}};
    return e;
}

Ergebnis Speicher::Datei_Einsetzen(std::span<const std::uint8_t> inhalt, const std::string& name,
                                   plattform::Zeitpunkt zeit, const Stand& erwartet) {
    dateiFehler_ = 0;
    bool umbenannt = false;
    return Einsetzen(inhalt, name, zeit, erwartet, umbenannt);
}

Ergebnis Speicher::Einsetzen(std::span<const std::uint8_t> satz, const std::string& name,
                             std::optional<plattform::Zeitpunkt> zeit, const Stand& erwartet, bool& umbenannt) {
    auto& ds = u_.dateien;
    // A file of this save's own, created new under a name no one can foresee: nothing planted
    // in the shared folder (a link, another day's hard link, a FIFO, another save's file) is
    // ever written through.
    const std::string temp = TempName(name, ds.rechnerName(), ds.prozessKennung(), Eindeutiger_Teil());
    const auto h = ds.erstellen(temp);
    if (!h) {
        Fehler_Melden(code::Erstellen);
        return Ergebnis::Fehler;
    }
    auto abbrechen = [&](std::uint8_t c) {
        Fehler_Melden(c);
        ds.schliessen(*h);
        ds.loeschen(temp);
        return Ergebnis::Fehler;
    };
    // A day that the user may not write stays as it is, as creating over it would.
    if (!ds.ersetzbarMachen(*h, name)) return abbrechen(code::Erstellen);
    if (!ds.schreiben(*h, satz.data(), satz.size())) return abbrechen(code::Speichern);
    if (!zeit || !ds.zeitSetzen(*h, *zeit)) return abbrechen(codeZeitSetzen_);
    // Flushed before the rename: a full disk shows here, never as a short day file later.
    if (!ds.flush(*h)) return abbrechen(code::Speichern);
    if (!ds.schliessen(*h)) {
        Fehler_Melden(code::Schliessen);
        ds.loeschen(temp);
        return Ergebnis::Fehler;
    }
    // The last comparison, the rename and the time fix under the folder's lock: every other
    // save or delete of the suite waits, so none lands in between, nor finds the day between
    // its rename and its time fix. Where the folder keeps no locks, the comparison as late as
    // can be is the only guard, and a save landing between it and the rename is still lost.
    Ordnersperre sperre(ds, name);
    if (Stand_Lesen(name) != erwartet) {
        ds.loeschen(temp);
        return Ergebnis::Veraendert;
    }
    if (!ds.umbenennen(temp, name)) {
        Fehler_Melden(code::Erstellen);
        ds.loeschen(temp);
        return Ergebnis::Fehler;
    }
    umbenannt = true;
    const bool zeitGesetzt = Zeit_Nachziehen(name, satz, *zeit);
    sperre.Freigeben();
    if (!zeitGesetzt) {
        Fehler_Melden(codeZeitSetzen_);
        return Ergebnis::Fehler;
    }
    // Until the folder is on disk, a power cut may bring back the old record.
    if (!ds.ordnerSichern(name)) {
        Fehler_Melden(code::Speichern);
        return Ergebnis::Fehler;
    }
    Reste_Entfernen(name);
    return Ergebnis::Gespeichert;
}

bool Speicher::Zeit_Nachziehen(const std::string& name, std::span<const std::uint8_t> satz, plattform::Zeitpunkt zeit) {
    // FAT and SMB folders through FUSE give a renamed file the time of the rename, and the
    // day would read as changed by someone else. The time is set again through the file's
    // own handle, and only while it holds exactly this save's record: a day that another
    // program saved meanwhile keeps its own time.
    auto& ds = u_.dateien;
    const auto h = ds.oeffnen(name);
    if (!h) return true;
    bool ok = true;
    // Where the file system kept the time, as most do, one look at it is all.
    const auto jetzt = ds.zeitLesen(*h);
    const auto stempel = jetzt ? Stempel_Von_Dateizeit(*jetzt) : std::nullopt;
    if (satz.size() < 4 || !stempel || *stempel != LiesU32(satz.data())) {
        std::vector<std::uint8_t> inhalt(satz.size() + 1);
        const auto n = ds.lesenHoechstens(*h, inhalt.data(), inhalt.size());
        if (n && *n == satz.size() && std::equal(satz.begin(), satz.end(), inhalt.begin()))
            ok = ds.zeitSetzen(*h, zeit);
    }
    ds.schliessen(*h);
    return ok;
}

void Speicher::Reste_Entfernen(const std::string& name) {
    // Leftovers come from a crash, that is from an earlier run: looking once per folder and
    // run, for every day's, is enough, and a save into a folder of decades of days costs what
    // it costs into an empty one.
    const std::string ordner = OrdnerTeil(name);
    if (!aufgeraeumt_.insert(ordner).second) return;
    // Every temporary name begins with a dot.
    dateistrg::Reste_Entfernen(u_.dateien, ordner + ".");
}

void Reste_Entfernen(plattform::Dateisystem& ds, const std::string& praefix) {
    Reste_Entfernen(ds, ds.auflisten(praefix));
}

void Reste_Entfernen(plattform::Dateisystem& ds, const std::vector<std::string>& dateien) {
    // Only this computer's, and only those whose process is gone.
    const std::string marke = std::string(Kennzeichen) + Rechnerteil(ds.rechnerName()) + "~";
    const std::uint64_t selbst = ds.prozessKennung();
    for (const auto& rest : dateien) {
        const std::string name = NamensTeil(rest);
        const auto stelle = name.rfind(marke);
        if (stelle == std::string::npos) continue;
        const std::string teil = name.substr(stelle + marke.size());
        const auto ende = teil.find('~');
        if (ende == 0 || ende == std::string::npos || teil.size() < 4 || teil.compare(teil.size() - 4, 4, ".tmp") != 0)
            continue;
        std::uint64_t prozess = 0;
        bool zahl = true;
        for (std::size_t i = 0; i < ende; ++i) {
            if (teil[i] < '0' || teil[i] > '9' || prozess > (UINT64_MAX - 9) / 10) {
                zahl = false;
                break;
            }
            prozess = prozess * 10 + static_cast<std::uint64_t>(teil[i] - '0');
        }
        if (zahl && prozess != selbst && !ds.prozessLebt(prozess)) ds.loeschen(rest);
    }
}

Ergebnis Speicher::Datei_Loeschen(const std::string& name, const Stand& erwartet) {
    dateiFehler_ = 0;
    // Look and delete under the folder's lock, as a save's look and rename: a save landing in
    // between would be deleted with the day.
    Ordnersperre sperre(u_.dateien, name);
    if (Stand_Lesen(name) != erwartet) return Ergebnis::Veraendert;
    if (!erwartet.vorhanden) return Ergebnis::Gespeichert;
    // Linux would delete a day that no one may write, where Windows refuses: the day stays.
    if (u_.dateien.schreibgeschuetzt(name)) {
        Fehler_Melden(code::Loeschen);
        return Ergebnis::Fehler;
    }
    const bool geloescht = u_.dateien.loeschen(name);
    sperre.Freigeben();
    // A deleted day must not come back after a power cut.
    if (!geloescht || !u_.dateien.ordnerSichern(name)) {
        Fehler_Melden(code::Loeschen);
        return Ergebnis::Fehler;
    }
    return Ergebnis::Gespeichert;
}

} // namespace dateistrg
