// One save, one read and a week of seven day files, on the real file system in a folder of
// the benchmark's own.
#include "MonitorLeser.h"
#include "TerminSpeicher.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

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

} // namespace

BENCHMARK(Speichern)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lesen)->Unit(benchmark::kMicrosecond);
BENCHMARK(Woche_Laden)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
