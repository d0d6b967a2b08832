// Start-up of one program, in-process and offscreen: from main to the first expose of its
// main window, and the peak resident memory by then. One sample per run:
//   start_messen leer|Wochora|Festora|Lunox|Rozova
// prints "<ms since main> <peak kB> <wall clock at the expose, ns since the epoch>"; the
// last lets a caller add the time before main (exec, loading the libraries).
// "leer" is a bare Qt Widgets window of the week window's size, the yardstick; "text" is the
// same with one label, to tell what the font system costs.
// bench/start_vergleich.sh runs it over and over and reports the ratios.

#include "Anwendung.h"
#include "Geburtstag_Unit.h"
#include "Rozova_Unit.h"
#include "SiebenTage_Unit.h"
#include "TestPlattform.h"
#include "Wochora_Unit.h"

#include <QApplication>
#include <QLabel>
#include <QWindow>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

const auto beginn = std::chrono::steady_clock::now();

long SpitzeKb() {
    std::ifstream f("/proc/self/status");
    std::string zeile;
    while (std::getline(f, zeile))
        if (zeile.rfind("VmHWM:", 0) == 0) return std::stol(zeile.substr(6));
    return -1;
}

// Ends the run at the first expose of any window: the main window is the first one shown.
class ErstesZeigen final : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Expose && o->isWindowType() && static_cast<QWindow*>(o)->isExposed()) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - beginn).count();
            timespec uhr{};
            clock_gettime(CLOCK_REALTIME, &uhr);
            std::printf("%.2f %ld %lld%09ld\n", ms, SpitzeKb(), static_cast<long long>(uhr.tv_sec), uhr.tv_nsec);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: %s leer|text|Wochora|Festora|Lunox|Rozova\n", argv[0]);
        return 2;
    }
    const std::string was = argv[1];
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ErstesZeigen filter;
    app.installEventFilter(&filter);
    // As each program's main does it, with nothing that could start or shut down anything.
    gemeinsam::QtDialoge dialoge;
    plattform::AufzeichnenderStarter starter;
    plattform::FakeSystemaktionen system;
    Dienste d{plattform::systemDateisystem(), plattform::systemUhr(), starter, dialoge, plattform::Programmordner()};
    std::unique_ptr<QWidget> leer;
    std::unique_ptr<Wochora_Programm> wochora;
    std::unique_ptr<Festora_Programm> festora;
    std::unique_ptr<Lunox_Programm> lunox;
    std::unique_ptr<Rozova_Programm> rozova;
    QWidget* fenster = nullptr;
    if (was == "leer" || was == "text") {
        leer = std::make_unique<QWidget>();
        leer->setFixedSize(617, 531);
        // "text": the same bare window with one line of text, which needs the font system.
        if (was == "text") (new QLabel(QStringLiteral("Montag, 10. März 2003"), leer.get()))->adjustSize();
        fenster = leer.get();
    } else if (was == "Wochora") {
        gemeinsam::Anwendung_Einrichten(app, Programm::Wochora, QStringLiteral("Wochora"));
        wochora = std::make_unique<Wochora_Programm>(d);
        fenster = &wochora->fenster;
    } else if (was == "Festora") {
        gemeinsam::Anwendung_Einrichten(app, Programm::Festora, QStringLiteral("Festora"));
        festora = std::make_unique<Festora_Programm>(d);
        fenster = &festora->fenster;
    } else if (was == "Lunox") {
        gemeinsam::Anwendung_Einrichten(app, Programm::Lunox, QStringLiteral("Lunox"));
        lunox = std::make_unique<Lunox_Programm>(d);
        fenster = &lunox->fenster;
    } else if (was == "Rozova") {
        gemeinsam::Anwendung_Einrichten(app, Programm::Rozova, QStringLiteral("Rozova"));
        rozova = std::make_unique<Rozova_Programm>(d, system);
        fenster = &rozova->fenster;
    } else {
        return 2;
    }
    gemeinsam::Zentrieren(fenster);
    fenster->show();
    return app.exec();
}
