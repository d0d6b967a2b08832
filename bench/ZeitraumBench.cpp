// wochora-kalender on working folders of 1, 10 and 30 years (3 or 20 appointments a day, the
// years ending on 31.12.2026), through the command as a user or the timer runs it, each beside
// its floors measured in the same run: the day files written durably one by one (what an
// import into an empty folder must do), the same files read whole (what an export and a sync
// must read at least), and an .ics of the export's size copied.
//
// The sync: without its state into a vdir that already holds every event (a lost state: every
// file entered, nothing written), with its state when nothing changed, and the next day's run
// with the range moved by a day. The timer: its 13-month range (02.12.2025 to 31.12.2026) in a
// folder and a vdir of all the years, its state from a first run with that range, when nothing
// changed and on the next day.
//
// The folders are made once per size and removed at the end; with WOCHORA_BENCH_ORDNER set
// they are made there and kept (for measuring the command's memory from the shell).
#include "Abgleichen.h"
#include "Aufruf.h"
#include "Ordner.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace dateistrg;
using namespace kalender;

namespace {

namespace fs = std::filesystem;

class Stumm final : public Melder {
public:
    void Fehler(const std::string& t) override { throw std::runtime_error(t); }
    void Hinweis(const std::string&) override {}
};

struct Umfeld {
    fs::path wurzel;
    bool behalten = false;
    Stumm m;
    Umgebung u{plattform::systemDateisystem(), plattform::systemUhr(), m};
    TerminSpeicher termine{u};
    GeburtstagSpeicher geburtstage{u};
    Umfeld() {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        if (const char* o = std::getenv("WOCHORA_BENCH_ORDNER")) {
            wurzel = o;
            behalten = true;
        } else {
            wurzel = fs::temp_directory_path() / ("wochora-zeitraum-bench-" + std::to_string(::getpid()));
        }
        fs::create_directories(wurzel);
        setenv("XDG_STATE_HOME", (wurzel / "state").c_str(), 1);
    }
    ~Umfeld() {
        if (!behalten) fs::remove_all(wurzel);
    }
};

Umfeld& U() {
    static Umfeld u;
    return u;
}

int Befehl(const std::vector<std::string>& argumente, std::string* ausgabe = nullptr) {
    std::istringstream ein;
    std::ostringstream aus, fehler;
    Konsole k{ein, aus, fehler};
    const int code = Befehl_Ausfuehren(argumente, k, U().u.dateien, U().u.uhr);
    if (ausgabe) *ausgabe = aus.str() + fehler.str();
    return code;
}

std::string Datum(dateistrg::Datum d) { return Datum_Text(d); }

// A folder of jahre years of proTag appointments a day, and a vdir that holds all of them
// (made by a sync over the whole folder), with that sync's state.
struct Ordnerpaar {
    int jahre, proTag;
    fs::path ordner, vdir, ics;
    dateistrg::Datum von, bis = MachDatum(2026, 12, 31);
    std::size_t tage = 0;
    bool vdirDa = false;

    Ordnerpaar(int j, int p) : jahre(j), proTag(p) {
        const std::string name = std::to_string(j) + "-" + std::to_string(p);
        ordner = U().wurzel / ("ordner-" + name);
        vdir = U().wurzel / ("vdir-" + name);
        ics = U().wurzel / ("export-" + name + ".ics");
        von = MachDatum(2026 - j + 1, 1, 1);
        const bool neu = !fs::exists(ordner / "fertig");
        fs::create_directories(ordner);
        for (auto d = von; d <= bis; d = PlusTage(d, 1), ++tage) {
            if (!neu) continue;
            TTerminTag tag;
            TerminTag_Leeren(tag);
            for (int k = 0; k < p; ++k) {
                auto& t = tag.Termine[k];
                t.Beschreibung.Setzen("Besprechung Nr. " + std::to_string(k) + " mit M\xfcller \x80 " +
                                      std::string(40, 'x'));
                t.Anfang_Stunde = t.Ende_Stunde = static_cast<std::uint8_t>(k + 2);
                t.Anfang_Minute = 0;
                t.Ende_Minute = 50;
            }
            kalender::TerminTag_Aendern(U().termine, (ordner / TerminDateiName(d)).string(), [&](TTerminTag& t) {
                t = tag;
                return true;
            });
        }
        std::ofstream(ordner / "fertig") << "";
        if (!fs::exists(ics) && Befehl({"export", "--ordner", ordner.string(), "--von", Datum(von), "--bis", Datum(bis),
                                        ics.string()}) != 0)
            throw std::runtime_error("export");
    }
    std::vector<std::string> Sync(dateistrg::Datum a, dateistrg::Datum b) const {
        return {"sync", "--ordner", ordner.string(), "--von", Datum(a), "--bis", Datum(b), vdir.string()};
    }
    std::vector<std::string> Sync_Alles() const { return Sync(von, bis); }
    // The vdir of every event, once; then its files are older than any clock tick.
    void Vdir_Fuellen() {
        if (vdirDa) return;
        if (!fs::exists(vdir / ".fertig")) {
            fs::remove_all(vdir);
            fs::create_directories(vdir);
            std::string aus;
            if (Befehl(Sync_Alles(), &aus) != 0) throw std::runtime_error("erster Abgleich: " + aus);
            std::ofstream(vdir / ".fertig") << "";
            std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        }
        vdirDa = true;
    }
    fs::path Zustand() const {
        std::string fehler;
        return Zustandsdatei(ordner.string(), vdir.string(), fehler);
    }
};

Ordnerpaar& Paar(int jahre, int proTag) {
    static std::map<std::pair<int, int>, std::unique_ptr<Ordnerpaar>> paare;
    auto& p = paare[{jahre, proTag}];
    if (!p) p = std::make_unique<Ordnerpaar>(jahre, proTag);
    return *p;
}

const char* const Nichts_Geaendert = "0 in die Tagesdateien übernommen, 0 dort entfernt; 0 in den Kalenderordner "
                                     "geschrieben, 0 dort geändert, 0 dort gelöscht";

void Dateien(benchmark::State& state, const Ordnerpaar& p) {
    state.counters["Tage"] = static_cast<double>(p.tage);
    state.counters["Termine"] = static_cast<double>(p.tage * static_cast<std::size_t>(p.proTag));
}

// ---------------------------------------------------------------------------------------
// Floors

// As many day files as the folder has, each written to a temporary name, synced and renamed
// on its own, the folder synced: the least that a durable save of each day costs.
void Boden_Tage_Schreiben(benchmark::State& state) {
    Ordnerpaar& p = Paar(static_cast<int>(state.range(0)), 20);
    const std::string text(5204, 'x');
    const fs::path ziel = U().wurzel / "boden-schreiben";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(ziel);
        fs::create_directories(ziel);
        ::sync();
        state.ResumeTiming();
        const int ordnerFd = ::open(ziel.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (std::size_t i = 0; i < p.tage; ++i) {
            const fs::path temp = ziel / (".tag" + std::to_string(i) + ".tmp");
            const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
                ::fsync(fd) != 0 || ::close(fd) != 0)
                throw std::runtime_error("schreiben");
            fs::rename(temp, ziel / ("tag" + std::to_string(i) + ".dat"));
            ::fsync(ordnerFd);
        }
        ::close(ordnerFd);
    }
    Dateien(state, p);
}

// The folder's day files read whole.
void Boden_Tage_Lesen(benchmark::State& state) {
    Ordnerpaar& p = Paar(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<char> puffer(1 << 16);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& e : fs::directory_iterator(p.ordner)) {
            const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
            for (ssize_t n; (n = ::read(fd, puffer.data(), puffer.size())) > 0;)
                bytes += static_cast<std::size_t>(n);
            ::close(fd);
        }
        benchmark::DoNotOptimize(bytes);
    }
    Dateien(state, p);
}

// The export's file copied (read and written, not synced, as the export writes it).
void Boden_Ics_Kopieren(benchmark::State& state) {
    Ordnerpaar& p = Paar(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const fs::path kopie = U().wurzel / "kopie.ics";
    std::vector<char> puffer(1 << 16);
    for (auto _ : state) {
        const int von = ::open(p.ics.c_str(), O_RDONLY | O_CLOEXEC);
        const int nach = ::open(kopie.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (ssize_t n; (n = ::read(von, puffer.data(), puffer.size())) > 0;)
            if (::write(nach, puffer.data(), static_cast<std::size_t>(n)) != n) throw std::runtime_error("kopieren");
        ::close(von);
        ::close(nach);
    }
    state.counters["Bytes"] = static_cast<double>(fs::file_size(p.ics));
    fs::remove(kopie);
}

// The vdir listed and each of its files looked at (lstat), unread: the least that a run which
// notices every change of every file must do.
void Boden_Vdir_Ansehen(benchmark::State& state) {
    Ordnerpaar& p = Paar(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    p.Vdir_Fuellen();
    std::size_t dateien = 0;
    for (auto _ : state) {
        dateien = 0;
        for (const auto& e : fs::directory_iterator(p.vdir)) {
            struct stat st {};
            if (::lstat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ++dateien;
        }
        benchmark::DoNotOptimize(dateien);
    }
    state.counters["Dateien"] = static_cast<double>(dateien);
}

// ---------------------------------------------------------------------------------------
// The command

void Export(benchmark::State& state) {
    Ordnerpaar& p = Paar(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const fs::path ziel = U().wurzel / "export.ics";
    for (auto _ : state)
        if (Befehl({"export", "--ordner", p.ordner.string(), "--von", Datum(p.von), "--bis", Datum(p.bis),
                    ziel.string()}) != 0)
            state.SkipWithError("export");
    fs::remove(ziel);
    Dateien(state, p);
}

// Into an empty folder: every day saved on its own, durably.
void Import(benchmark::State& state) {
    Ordnerpaar& p = Paar(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const fs::path ziel = U().wurzel / "import";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(ziel);
        fs::create_directories(ziel);
        ::sync();
        state.ResumeTiming();
        std::string aus;
        if (Befehl({"import", "--ordner", ziel.string(), "--von", Datum(p.von), "--bis", Datum(p.bis), p.ics.string()},
                   &aus) != 0)
            state.SkipWithError(("import: " + aus).c_str());
    }
    fs::remove_all(ziel);
    Dateien(state, p);
}

// A lost state: every file of the full vdir is entered, what is there already stays once.
void Abgleich_Ohne_Zustand(benchmark::State& state) {
    Ordnerpaar& p = Paar(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    p.Vdir_Fuellen();
    const fs::path zustand = p.Zustand(), sicherung = zustand.string() + ".bench";
    fs::copy_file(zustand, sicherung, fs::copy_options::overwrite_existing);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(zustand);
        state.ResumeTiming();
        std::string aus;
        if (Befehl(p.Sync_Alles(), &aus) != 0 || aus.find(Nichts_Geaendert) == std::string::npos)
            state.SkipWithError(("ohne Zustand: " + aus).c_str());
    }
    fs::copy_file(sicherung, zustand, fs::copy_options::overwrite_existing);
    fs::remove(sicherung);
    Dateien(state, p);
}

void Abgleich_Ohne_Aenderung(benchmark::State& state) {
    Ordnerpaar& p = Paar(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    p.Vdir_Fuellen();
    Befehl(p.Sync_Alles()); // the state as this version keeps it
    for (auto _ : state) {
        std::string aus;
        if (Befehl(p.Sync_Alles(), &aus) != 0 || aus.find(Nichts_Geaendert) == std::string::npos)
            state.SkipWithError(("ohne Änderung: " + aus).c_str());
    }
    Dateien(state, p);
}

// The timer's range, 13 months at the end of the folder.
const dateistrg::Datum Takt_Von = MachDatum(2025, 12, 2), Takt_Bis = MachDatum(2026, 12, 31);

// The timer's state as its first run leaves it, with a vdir that the server filled with all the
// years: every file entered, those outside the range to be looked at when the range reaches them.
void Takt_Zustand(Ordnerpaar& p) {
    p.Vdir_Fuellen();
    static std::set<std::pair<int, int>> fertig;
    if (!fertig.insert({p.jahre, p.proTag}).second) return;
    fs::remove(p.Zustand());
    std::string aus;
    if (Befehl(p.Sync(Takt_Von, Takt_Bis), &aus) > 1) throw std::runtime_error("Takt ohne Zustand: " + aus);
}

void Takt_Ohne_Aenderung(benchmark::State& state) {
    Ordnerpaar& p = Paar(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Takt_Zustand(p);
    Befehl(p.Sync(Takt_Von, Takt_Bis));
    for (auto _ : state) {
        std::string aus;
        if (Befehl(p.Sync(Takt_Von, Takt_Bis), &aus) != 0 || aus.find(Nichts_Geaendert) == std::string::npos)
            state.SkipWithError(("Takt: " + aus).c_str());
    }
    Dateien(state, p);
}

// The next day's run: the range a day on (the days it leaves and reaches hold appointments
// that the vdir has already).
void Takt_Naechster_Tag(benchmark::State& state) {
    Ordnerpaar& p = Paar(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Takt_Zustand(p);
    const auto gestern = p.Sync(PlusTage(Takt_Von, -1), PlusTage(Takt_Bis, -1));
    for (auto _ : state) {
        state.PauseTiming();
        Befehl(gestern);
        state.ResumeTiming();
        std::string aus;
        if (Befehl(p.Sync(Takt_Von, Takt_Bis), &aus) != 0 || aus.find(Nichts_Geaendert) == std::string::npos)
            state.SkipWithError(("nächster Tag: " + aus).c_str());
    }
    Dateien(state, p);
}

void Jahre(benchmark::internal::Benchmark* b) {
    for (int jahre : {1, 10, 30})
        b->Args({jahre, 20});
}

} // namespace

BENCHMARK(Boden_Tage_Schreiben)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(Boden_Tage_Lesen)->Apply(Jahre)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Boden_Ics_Kopieren)->Apply(Jahre)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Export)->Apply(Jahre)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(Import)->Apply(Jahre)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// The sync over the whole folder at 3 a day (the many years at 20 a day cost minutes before).
BENCHMARK(Boden_Tage_Lesen)
    ->Args({1, 3})
    ->Args({10, 3})
    ->Args({30, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(Abgleich_Ohne_Zustand)
    ->Args({1, 3})
    ->Args({10, 3})
    ->Args({30, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(Abgleich_Ohne_Aenderung)
    ->Args({1, 3})
    ->Args({10, 3})
    ->Args({30, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(Boden_Vdir_Ansehen)->Apply(Jahre)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Takt_Ohne_Aenderung)->Apply(Jahre)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Takt_Naechster_Tag)->Apply(Jahre)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_MAIN();
