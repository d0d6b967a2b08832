// wochora-kalender on a year of full days (365 days of 20 appointments each, in both
// daylight-saving seasons): the export of the folder and the import of that file into an
// empty folder, then once more into the filled one (nothing to write), on the real file system;
// the first sync of that year into an empty vdir (7300 files written) and the sync when nothing
// changed on either side, each beside its floor measured in the same run: writing as many files
// of the same size made durable together (and, for comparison, with one fsync each), and
// reading the same files.
#include "Aufruf.h"
#include "Ordner.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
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

struct Jahr {
    fs::path wurzel = fs::temp_directory_path() / ("wochora-kalender-bench-" + std::to_string(::getpid()));
    fs::path voll = wurzel / "voll", leer = wurzel / "leer";
    Stumm m;
    Umgebung u{plattform::systemDateisystem(), plattform::systemUhr(), m};
    TerminSpeicher termine{u};
    GeburtstagSpeicher geburtstage{u};
    Zeitraum bereich{MachDatum(2026, 1, 1), MachDatum(2026, 12, 31)};

    Jahr() {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        fs::create_directories(voll);
        fs::create_directories(leer);
        TTerminTag tag;
        TerminTag_Leeren(tag);
        for (int k = 0; k < 20; ++k) {
            auto& t = tag.Termine[k];
            t.Beschreibung.Setzen("Besprechung Nr. " + std::to_string(k) + " mit M\xfcller \x80 " +
                                  std::string(40, 'x'));
            t.Anfang_Stunde = t.Ende_Stunde = static_cast<std::uint8_t>(k + 2);
            t.Anfang_Minute = 0;
            t.Ende_Minute = 50;
        }
        for (int i = 0; i < 365; ++i)
            kalender::TerminTag_Aendern(termine, (voll / TerminDateiName(PlusTage(bereich.von, i))).string(),
                                        [&](TTerminTag& t) {
                                            t = tag;
                                            return true;
                                        });
    }
    ~Jahr() { fs::remove_all(wurzel); }
    Ordner Zugang(const fs::path& p) { return {termine, geburtstage, p.string()}; }
};

void Export_Jahr(benchmark::State& state) {
    Jahr j;
    auto o = j.Zugang(j.voll);
    std::size_t groesse = 0;
    for (auto _ : state) {
        const Gesammelt g = Ordner_Sammeln(o, j.bereich);
        const std::string text = Kalender_Schreiben(g.termine, g.geburtstage, "Europe/Berlin", j.u.uhr.jetzt());
        groesse = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["Bytes"] = static_cast<double>(groesse);
}

void Import_Jahr(benchmark::State& state) {
    Jahr j;
    auto o = j.Zugang(j.voll);
    const Gesammelt g = Ordner_Sammeln(o, j.bereich);
    const std::string text = Kalender_Schreiben(g.termine, g.geburtstage, "Europe/Berlin", j.u.uhr.jetzt());
    auto ziel = j.Zugang(j.leer);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(j.leer);
        fs::create_directories(j.leer);
        state.ResumeTiming();
        const Gelesen gelesen = Kalender_Lesen(text, j.bereich);
        const Importbericht b = Ordner_Eintragen(ziel, gelesen.termine);
        if (b.neu != 365 * 20) state.SkipWithError("nicht alles eingetragen");
    }
}

void Import_Jahr_Schon_Vorhanden(benchmark::State& state) {
    Jahr j;
    auto o = j.Zugang(j.voll);
    const Gesammelt g = Ordner_Sammeln(o, j.bereich);
    const std::string text = Kalender_Schreiben(g.termine, g.geburtstage, "Europe/Berlin", j.u.uhr.jetzt());
    for (auto _ : state) {
        const Gelesen gelesen = Kalender_Lesen(text, j.bereich);
        const Importbericht b = Ordner_Eintragen(o, gelesen.termine);
        if (b.vorhanden != 365 * 20) state.SkipWithError("nicht alles vorhanden");
    }
}

// One sync of the year with a vdir, as the command runs it.
struct Abgleichlauf {
    Jahr& j;
    fs::path vdir = j.wurzel / "vdir";
    std::vector<std::string> aufruf = {"sync",       "--ordner", j.voll.string(), "--von",
                                       "01.01.2026", "--bis",    "31.12.2026",    vdir.string()};
    explicit Abgleichlauf(Jahr& jahr) : j(jahr) {
        fs::create_directories(vdir);
        setenv("XDG_STATE_HOME", (j.wurzel / "state").c_str(), 1);
    }
    ~Abgleichlauf() { unsetenv("XDG_STATE_HOME"); }
    std::pair<int, std::string> operator()() {
        std::istringstream ein;
        std::ostringstream aus, fehler;
        Konsole k{ein, aus, fehler};
        const int code = Befehl_Ausfuehren(aufruf, k, j.u.dateien, j.u.uhr);
        return std::pair(code, aus.str() + fehler.str());
    }
    // Back to before the first sync: no vdir files, no state.
    void Leeren() {
        fs::remove_all(vdir);
        fs::remove_all(j.wurzel / "state");
        fs::create_directories(vdir);
        ::sync();
    }
};

// One event file of the year as the sync writes it, for the floors.
std::string Musterdatei(Jahr& j) {
    auto o = j.Zugang(j.voll);
    const Gesammelt g = Ordner_Sammeln(o, j.bereich);
    return Kalender_Schreiben({g.termine.front()}, {}, "Europe/Berlin", j.u.uhr.jetzt());
}

void Schreiben(const fs::path& datei, const std::string& text, bool einzeln) {
    const int fd = ::open(datei.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        (einzeln && ::fsync(fd) != 0) || ::close(fd) != 0)
        throw std::runtime_error("schreiben: " + datei.string());
}

void Ordner_Syncen(const fs::path& ordner, bool syncfs) {
    const int fd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (syncfs) ::syncfs(fd);
    ::fsync(fd);
    ::close(fd);
}

// The floor of the first sync: 7300 files of an event's size into a fresh folder, each written
// to a temporary name, all made durable together (one syncfs), then renamed, then the folder
// synced, as the sync does it.
void Dateien_Gemeinsam_Gesichert(benchmark::State& state) {
    Jahr j;
    const std::string text = Musterdatei(j);
    const fs::path ziel = j.wurzel / "gemeinsam";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(ziel);
        fs::create_directories(ziel);
        ::sync();
        state.ResumeTiming();
        for (int i = 0; i < 365 * 20; ++i)
            Schreiben(ziel / ("." + std::to_string(i) + ".ics.tmp"), text, false);
        Ordner_Syncen(ziel, true);
        for (int i = 0; i < 365 * 20; ++i)
            fs::rename(ziel / ("." + std::to_string(i) + ".ics.tmp"), ziel / (std::to_string(i) + ".ics"));
        Ordner_Syncen(ziel, false);
    }
    state.counters["Dateien"] = 365 * 20;
}

// For comparison: the same files, each synced on its own before it is renamed (the sync's way
// before).
void Dateien_Je_Datei_Gesichert(benchmark::State& state) {
    Jahr j;
    const std::string text = Musterdatei(j);
    const fs::path ziel = j.wurzel / "einzeln";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(ziel);
        fs::create_directories(ziel);
        ::sync();
        state.ResumeTiming();
        for (int i = 0; i < 365 * 20; ++i) {
            Schreiben(ziel / ("." + std::to_string(i) + ".ics.tmp"), text, true);
            fs::rename(ziel / ("." + std::to_string(i) + ".ics.tmp"), ziel / (std::to_string(i) + ".ics"));
        }
        Ordner_Syncen(ziel, false);
    }
    state.counters["Dateien"] = 365 * 20;
}

// The first sync of the year into an empty vdir: every day read, 7300 event files written and
// made durable, the state written.
void Abgleich_Erster(benchmark::State& state) {
    Jahr j;
    Abgleichlauf sync(j);
    for (auto _ : state) {
        state.PauseTiming();
        sync.Leeren();
        state.ResumeTiming();
        const auto r = sync();
        if (r.first != 0 || r.second.find("7300 in den Kalenderordner geschrieben") == std::string::npos)
            state.SkipWithError(("erster Abgleich: " + r.second).c_str());
    }
}

// The floor of the nothing-changed sync: reading the same files, the 365 day files and the
// 7300 event files, whole.
void Dateien_Lesen(benchmark::State& state) {
    Jahr j;
    Abgleichlauf sync(j);
    if (sync().first != 0) {
        state.SkipWithError("erster Abgleich");
        return;
    }
    std::string puffer;
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const fs::path& ordner : {j.voll, sync.vdir})
            for (const auto& e : fs::directory_iterator(ordner)) {
                std::ifstream ein(e.path(), std::ios::binary);
                std::ostringstream s;
                s << ein.rdbuf();
                bytes += s.str().size();
            }
        benchmark::DoNotOptimize(bytes);
    }
}

// What a timer's run costs when nothing happened since the last one: every day file of the
// range read, every file of the vdir looked at (read only where it looks different from what
// the state recorded), the state read and compared. The files written by the first sync are
// recorded by the run after it once they are older than the file system's clock tick.
void Abgleich_Ohne_Aenderung(benchmark::State& state) {
    Jahr j;
    Abgleichlauf sync(j);
    const fs::path vdir = sync.vdir;
    const auto erster = sync();
    if (erster.first != 0 || std::distance(fs::directory_iterator(vdir), fs::directory_iterator()) != 365 * 20) {
        state.SkipWithError(("erster Abgleich: " + erster.second).c_str());
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    sync();
    for (auto _ : state) {
        const auto r = sync();
        if (r.first != 0 || r.second.find("0 in die Tagesdateien übernommen, 0 dort entfernt; 0 in den "
                                          "Kalenderordner geschrieben, 0 dort geändert, 0 dort gelöscht") == std::string::npos)
            state.SkipWithError(("Abgleich ohne Änderung: " + r.second).c_str());
    }
}

} // namespace

BENCHMARK(Export_Jahr)->Unit(benchmark::kMillisecond);
BENCHMARK(Import_Jahr)->Unit(benchmark::kMillisecond);
BENCHMARK(Import_Jahr_Schon_Vorhanden)->Unit(benchmark::kMillisecond);
// Side by side: each sync beside its floor.
BENCHMARK(Dateien_Gemeinsam_Gesichert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Dateien_Je_Datei_Gesichert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(Abgleich_Erster)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Dateien_Lesen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Abgleich_Ohne_Aenderung)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
