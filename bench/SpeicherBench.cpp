// One save, one read and a week of seven day files, on the real file system in a folder of
// the benchmark's own.
#include "MonitorLeser.h"
#include "TerminSpeicher.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

using namespace dateistrg;

namespace {
// A whole day saved as the planners save one: read, changed, compared, renamed.
void Ablegen(TerminSpeicher& s, const TTerminTag& tag, const std::string& name) {
    Tagesstand<TTerminTag> t;
    s.Laden(name, t.tag, t.stand);
    std::string grund;
    s.Aendern(
        name, t,
        [&](TTerminTag& neu) -> std::optional<std::string> {
            neu = tag;
            return std::nullopt;
        },
        nullptr, grund);
}
} // namespace

namespace {

class Stumm final : public Melder {
public:
    void Fehler(const std::string& t) override { throw std::runtime_error(t); }
    void Hinweis(const std::string&) override {}
};

struct Ordner {
    std::filesystem::path vorher = std::filesystem::current_path();
    std::filesystem::path pfad = std::filesystem::temp_directory_path() / "wochora-bench";
    Ordner() {
        std::filesystem::create_directories(pfad);
        std::filesystem::current_path(pfad);
    }
    ~Ordner() {
        std::filesystem::current_path(vorher);
        std::filesystem::remove_all(pfad);
    }
};

TTerminTag Voller_Tag() {
    TTerminTag t;
    TerminTag_Leeren(t);
    for (int k = 0; k < 20; ++k) {
        t.Termine[k].Beschreibung.Setzen(std::string(40, 'x'));
        t.Termine[k].Anfang_Stunde = static_cast<std::uint8_t>(k);
        t.Termine[k].Ende_Stunde = static_cast<std::uint8_t>(k);
        t.Termine[k].Ende_Minute = 30;
    }
    return t;
}

void Speichern(benchmark::State& state) {
    Ordner o;
    Stumm m;
    TerminSpeicher s({plattform::systemDateisystem(), plattform::systemUhr(), m});
    const TTerminTag tag = Voller_Tag();
    for (auto _ : state)
        Ablegen(s, tag, "01. 07. 03.dat");
}

// What the folder's lock adds to a save when no other program holds it: open (or make) the
// lock file, lock, let go.
void Sperren(benchmark::State& state) {
    Ordner o;
    auto& ds = plattform::systemDateisystem();
    for (auto _ : state) {
        const auto h = ds.sperren("01. 07. 03.dat", std::chrono::milliseconds(2000));
        if (!h)
            state.SkipWithError("keine Sperre");
        else
            ds.entsperren(*h);
    }
}

void Lesen(benchmark::State& state) {
    Ordner o;
    Stumm m;
    TerminSpeicher s({plattform::systemDateisystem(), plattform::systemUhr(), m});
    Ablegen(s, Voller_Tag(), "01. 07. 03.dat");
    TTerminTag tag;
    for (auto _ : state) {
        s.TerminTag_Lesen(tag, "01. 07. 03.dat");
        benchmark::DoNotOptimize(tag);
    }
}

void Woche_Laden(benchmark::State& state) {
    Ordner o;
    Stumm m;
    TerminSpeicher s({plattform::systemDateisystem(), plattform::systemUhr(), m});
    const Datum montag = MachDatum(2003, 6, 30);
    for (int i = 0; i < 7; ++i)
        Ablegen(s, Voller_Tag(), TerminDateiName(PlusTage(montag, i)));
    std::array<TTerminTag, 7> woche;
    for (auto _ : state) {
        s.Woche_Laden(montag, woche);
        benchmark::DoNotOptimize(woche);
    }
}

// A working folder that already holds the day files of some years, for saving a new year
// into it: what a save costs must not grow with the folder.
struct Volle_Jahre {
    std::filesystem::path vorher = std::filesystem::current_path();
    std::filesystem::path pfad;
    explicit Volle_Jahre(int jahre)
        : pfad(std::filesystem::temp_directory_path() / ("wochora-bench-jahre-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(pfad);
        std::filesystem::current_path(pfad);
        if (jahre == 0) return;
        // One day saved by the store, the others copies of it with its time, so that each
        // reads cleanly: 2025 and the years before it, never the year that is then saved.
        Stumm m;
        TerminSpeicher s({plattform::systemDateisystem(), plattform::systemUhr(), m});
        const Datum erster = MachDatum(2026 - jahre, 1, 1);
        const std::string muster = TerminDateiName(erster);
        Ablegen(s, Voller_Tag(), muster);
        const auto zeit = std::filesystem::last_write_time(muster);
        for (Datum d = PlusTage(erster, 1); d < MachDatum(2026, 1, 1); d = PlusTage(d, 1)) {
            const std::string name = TerminDateiName(d);
            std::filesystem::copy_file(muster, name);
            std::filesystem::last_write_time(name, zeit);
        }
        ::sync();
    }
    ~Volle_Jahre() {
        std::filesystem::current_path(vorher);
        std::filesystem::remove_all(pfad);
    }
    // The year that is saved goes again before the next round.
    void Neues_Jahr_Entfernen() {
        for (Datum d = MachDatum(2026, 1, 1); d < MachDatum(2027, 1, 1); d = PlusTage(d, 1))
            std::filesystem::remove(TerminDateiName(d));
        ::sync();
    }
};

// The 365 days of 2026 saved one by one into a folder holding state.range(0) years of day
// files, by one run (a store made anew for each round, as an import makes one), each day
// through the guarded change that every writer uses.
void Jahr_Speichern(benchmark::State& state) {
    Volle_Jahre o(static_cast<int>(state.range(0)));
    Stumm m;
    const TTerminTag tag = Voller_Tag();
    for (auto _ : state) {
        state.PauseTiming();
        o.Neues_Jahr_Entfernen();
        state.ResumeTiming();
        TerminSpeicher s({plattform::systemDateisystem(), plattform::systemUhr(), m});
        for (Datum d = MachDatum(2026, 1, 1); d < MachDatum(2027, 1, 1); d = PlusTage(d, 1))
            Ablegen(s, tag, TerminDateiName(d));
    }
    state.counters["Tage im Ordner"] = static_cast<double>(
        std::distance(std::filesystem::directory_iterator(o.pfad), std::filesystem::directory_iterator()));
}

// The floor beside it: as many files of a day's size made durable one by one, as a save makes
// each (a new file written, flushed, renamed into place, the folder synced), and nothing else.
void Jahr_Boden(benchmark::State& state) {
    Volle_Jahre o(static_cast<int>(state.range(0)));
    const TTerminTag tag = Voller_Tag();
    const auto bytes = Kodieren(tag);
    for (auto _ : state) {
        state.PauseTiming();
        o.Neues_Jahr_Entfernen();
        state.ResumeTiming();
        for (Datum d = MachDatum(2026, 1, 1); d < MachDatum(2027, 1, 1); d = PlusTage(d, 1)) {
            const std::string name = TerminDateiName(d), temp = "." + name + ".tmp";
            const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
                ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), name.c_str()) != 0)
                state.SkipWithError("schreiben");
            const int ordner = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::fsync(ordner);
            ::close(ordner);
        }
    }
}

} // namespace

BENCHMARK(Jahr_Speichern)->Arg(0)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Jahr_Boden)->Arg(0)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Speichern)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sperren)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lesen)->Unit(benchmark::kMicrosecond);
BENCHMARK(Woche_Laden)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
