// What a waiting program costs: CPU time per minute of the monitor while it watches
// (hidden, every 100 ms), of the alarm clock while it is armed (every millisecond) and of the
// week planner looking at its seven day files for other programs' changes (every second),
// each beside a bare QTimer of the same interval that only reads the clock. Offscreen; the
// planner in a folder of its own with a week of full days.
//   leerlauf_messen Lunox|Rozova|Wochora|Takt100|Takt1|Takt1000 [seconds]
// prints "<CPU ms> <seconds>"

#include "Rozova_Unit.h"
#include "Wochora_Unit.h"
#include "SiebenTage_Unit.h"
#include "TestDialoge.h"
#include "TestPlattform.h"
#include "ui_Rozova_Unit.h"
#include "ui_SiebenTage_Unit.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <ctime>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace {
double CpuMs() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: %s Lunox|Rozova|Wochora|Takt100|Takt1|Takt1000 [Sekunden]\n", argv[0]);
        return 2;
    }
    const std::string was = argv[1];
    const int sekunden = argc > 2 ? std::stoi(argv[2]) : 30;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testhilfe::TestDialoge dialoge;
    plattform::AufzeichnenderStarter starter;
    plattform::FakeSystemaktionen system;
    Dienste d{plattform::systemDateisystem(), plattform::systemUhr(), starter, dialoge};
    std::unique_ptr<Lunox_Programm> lunox;
    std::unique_ptr<Rozova_Programm> rozova;
    std::unique_ptr<Wochora_Programm> wochora;
    QTimer bar;
    if (was == "Lunox") {
        lunox = std::make_unique<Lunox_Programm>(d);
        lunox->fenster.show();
        lunox->fenster.Ui().Hide_Button->click(); // hidden and watching
    } else if (was == "Rozova") {
        rozova = std::make_unique<Rozova_Programm>(d, system);
        rozova->fenster.show();
        // Armed for a moment a day away: the clock check ticks and never fires.
        const auto in = std::chrono::system_clock::now() - std::chrono::minutes(1);
        const std::time_t t = std::chrono::system_clock::to_time_t(in);
        std::tm lokal{};
        localtime_r(&t, &lokal);
        char feld[8];
        std::snprintf(feld, sizeof feld, "%02d:%02d", lokal.tm_hour, lokal.tm_min);
        rozova->fenster.Ui().Weckzeit_MaskEdit->Text_Setzen(feld);
        rozova->fenster.Ui().Start_Button->click();
    } else if (was == "Wochora") {
        const auto ordner = std::filesystem::temp_directory_path() / ("wochora-leerlauf-" + std::to_string(::getpid()));
        std::filesystem::create_directories(ordner);
        std::filesystem::current_path(ordner);
        wochora = std::make_unique<Wochora_Programm>(d);
        // Every shown day holds 20 appointments, so that a look that read the files would show.
        dateistrg::TTerminTag voll;
        dateistrg::TerminTag_Leeren(voll);
        for (int k = 0; k < 20; ++k) {
            voll.Termine[k].Beschreibung.Setzen("Termin");
            voll.Termine[k].Anfang_Stunde = static_cast<std::uint8_t>(k);
            voll.Termine[k].Ende_Stunde = static_cast<std::uint8_t>(k);
            voll.Termine[k].Anfang_Minute = 0;
            voll.Termine[k].Ende_Minute = 30;
        }
        const auto montag = dateistrg::Wochenanfang(dateistrg::DatumVon(plattform::systemUhr().jetzt()));
        for (int i = 0; i < 7; ++i)
            wochora->speicher.TerminTag_Schreiben(voll, dateistrg::TerminDateiName(dateistrg::PlusTage(montag, i)));
        dialoge.antworten = {true};
        wochora->fenster.show();
    } else {
        // The yardstick: a timer of the same kind and interval that reads the clock.
        const bool schnell = was == "Takt1";
        if (schnell) bar.setTimerType(Qt::PreciseTimer);
        bar.setInterval(schnell ? 1 : was == "Takt1000" ? 1000 : 100);
        QObject::connect(&bar, &QTimer::timeout, [] {
            timespec t{};
            clock_gettime(CLOCK_REALTIME, &t);
        });
        bar.start();
    }
    // Measured after the start-up has settled.
    double anfang = 0;
    QTimer::singleShot(1000, [&] { anfang = CpuMs(); });
    QTimer::singleShot(1000 + sekunden * 1000, [&] {
        std::printf("%.1f %d\n", CpuMs() - anfang, sekunden);
        std::fflush(stdout);
        if (wochora) {
            std::error_code ec;
            const auto ordner = std::filesystem::current_path(ec);
            std::filesystem::current_path(ordner.parent_path(), ec);
            std::filesystem::remove_all(ordner, ec);
        }
        std::_Exit(0);
    });
    return app.exec();
}
