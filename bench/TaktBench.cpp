// One tick of the two timers that run while a program waits: the monitor's watch (every
// 100 ms) and the alarm clock's check (every millisecond), each on the real clock, beside a
// bare tick that only reads the clock.
#include "MonitorModell.h"
#include "Wecker.h"

#include <benchmark/benchmark.h>

#include <ctime>

using namespace dateistrg;

namespace {

class Stumm final : public Melder {
public:
    void Fehler(const std::string&) override {}
    void Hinweis(const std::string&) override {}
};

void Bare_Tick(benchmark::State& state) {
    for (auto _ : state) {
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(Bare_Tick);

// The watch on a tick that changes nothing: the hour and the date are as before.
void Wache_Tick(benchmark::State& state) {
    Stumm stumm;
    MonitorLeser leser{{plattform::systemDateisystem(), plattform::systemUhr(), stumm}};
    lunox::TMonitorModell modell(leser);
    modell.FormCreate();
    int erinnerungen = 0;
    for (auto _ : state) modell.Wache_Schritt([&] { ++erinnerungen; });
    if (erinnerungen > 1) state.SkipWithError("die Stunde wechselte während der Messung");
}
BENCHMARK(Wache_Tick);

// The alarm clock's check on a tick before the wake time.
void Wecker_Tick(benchmark::State& state) {
    auto& uhr = plattform::systemUhr();
    const auto weckzeit = uhr.jetzt() + std::chrono::hours(1);
    for (auto _ : state) benchmark::DoNotOptimize(rozova::Alarm_Faellig(uhr.jetzt(), weckzeit));
}
BENCHMARK(Wecker_Tick);

} // namespace

BENCHMARK_MAIN();
