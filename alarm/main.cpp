/*
 * Starts the alarm program: it answers help or version at once, opens and sets up the Qt
 * application, picks the system actions for the platform at compile time, builds the program from
 * the system's file system, clock, starter and dialogs, then shows the main window and runs the
 * event loop.
 */
#include "Anmeldung.h"
#include "Anwendung.h"
#include "Start.h"
#ifdef _WIN32
#include "WindowsSystemaktionen.h"
using Systemaktionen_Echt = WindowsSystemaktionen;
#else
#include "DesktopSystemaktionen.h"
using Systemaktionen_Echt = DesktopSystemaktionen;
#endif
#include "Rozova_Unit.h"

#include <QApplication>

int main(int argc, char** argv) {
    const gemeinsam::Startangaben start{
        "rozova", "Rozova, der Wecker: Meldung, Herunterfahren, Neustart oder Abmelden zur Uhrzeit."};
    // A help or version request ends with its exit code before any window exists.
    if (auto ende = gemeinsam::Hilfe_Oder_Version(argc, argv, start)) return *ende;
    const auto anwendung = gemeinsam::Anwendung_Oeffnen(argc, argv, start);
    QApplication& app = *anwendung;
    gemeinsam::Anwendung_Einrichten(app, Programm::Rozova, QStringLiteral("Rozova"));
    if (auto ende = gemeinsam::Arbeitsordner_Einrichten(argc, argv, start)) return *ende;
    // Armed, the program has no window at all; it ends when its window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    gemeinsam::QtDialoge dialoge;
    Systemaktionen_Echt system;
    Rozova_Programm programm(
        {plattform::systemDateisystem(), plattform::systemUhr(), plattform::systemStarter(), dialoge}, system);
    // With quitting on the last window turned off, the event loop ends when the window emits
    // Beendet.
    QObject::connect(&programm.fenster, &TRozova_Fenster::Beendet, &app, &QApplication::quit);
    gemeinsam::Zentrieren(&programm.fenster);
    programm.fenster.show();
    // Called after show, so the window already has its native handle.
    plattform::Starter_Besitzer(reinterpret_cast<void*>(programm.fenster.winId()));
    return app.exec();
}
