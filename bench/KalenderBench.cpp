// wochora-kalender on a year of full days (365 days of 20 appointments each, in both
// daylight-saving seasons): the export of the folder and the import of that file into an
// empty folder, then once more into the filled one (nothing to write), on the real file system;
// and the sync of that year with a vdir of its 7300 events when nothing changed on either side.
#include "Aufruf.h"
#include "Ordner.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <stdexcept>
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
            termine.TerminTag_Schreiben(tag, (voll / TerminDateiName(PlusTage(bereich.von, i))).string());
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

// What a timer's run costs when nothing happened since the last one: every day file of the
// range read, every file of the vdir read and its checksum compared, the state written.
void Abgleich_Ohne_Aenderung(benchmark::State& state) {
    Jahr j;
    const fs::path vdir = j.wurzel / "vdir";
    fs::create_directories(vdir);
    setenv("XDG_STATE_HOME", (j.wurzel / "state").c_str(), 1);
    const std::vector<std::string> aufruf = {"sync",       "--ordner", j.voll.string(), "--von",
                                             "01.01.2026", "--bis",    "31.12.2026",    vdir.string()};
    auto sync = [&] {
        std::istringstream ein;
        std::ostringstream aus, fehler;
        Konsole k{ein, aus, fehler};
        const int code = Befehl_Ausfuehren(aufruf, k, j.u.dateien, j.u.uhr);
        return std::pair(code, aus.str() + fehler.str());
    };
    const auto erster = sync();
    if (erster.first != 0 || std::distance(fs::directory_iterator(vdir), fs::directory_iterator()) != 365 * 20) {
        state.SkipWithError(("erster Abgleich: " + erster.second).c_str());
        return;
    }
    for (auto _ : state) {
        const auto r = sync();
        if (r.first != 0 || r.second.find("0 in die Tagesdateien übernommen, 0 dort entfernt; 0 in den "
                                          "Kalenderordner geschrieben, 0 dort geändert, 0 dort gelöscht") == std::string::npos)
            state.SkipWithError(("Abgleich ohne Änderung: " + r.second).c_str());
    }
    unsetenv("XDG_STATE_HOME");
}

} // namespace

BENCHMARK(Export_Jahr)->Unit(benchmark::kMillisecond);
BENCHMARK(Import_Jahr)->Unit(benchmark::kMillisecond);
BENCHMARK(Import_Jahr_Schon_Vorhanden)->Unit(benchmark::kMillisecond);
BENCHMARK(Abgleich_Ohne_Aenderung)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
