/*
 * Starts the planner. A help or version request, or a failed working-folder setup, ends it with
 * the returned code. Otherwise the Qt application is opened and set up, and the program is built
 * on the system's services and Qt dialogs. Its window is then centered and shown, and the event
 * loop runs.
 */
#include "Anmeldung.h"
#include "Anwendung.h"
#include "Start.h"
#include "Wochora_Unit.h"

#include <QApplication>

int main(int argc, char** argv) {
    const gemeinsam::Startangaben start{"wochora", "Wochora, der Wochenplaner: die Termine einer Woche planen."};
    if (auto ende = gemeinsam::Hilfe_Oder_Version(argc, argv, start)) return *ende;
    const auto anwendung = gemeinsam::Anwendung_Oeffnen(argc, argv, start);
    QApplication& app = *anwendung;
    gemeinsam::Anwendung_Einrichten(app, Programm::Wochora, QStringLiteral("Wochora"));
    if (auto ende = gemeinsam::Arbeitsordner_Einrichten(argc, argv, start)) return *ende;
    gemeinsam::QtDialoge dialoge;
    Wochora_Programm programm({plattform::systemDateisystem(), plattform::systemUhr(), plattform::systemStarter(),
                               dialoge, plattform::Programmordner()});
    gemeinsam::Zentrieren(&programm.fenster);
    programm.fenster.show();
    plattform::Starter_Besitzer(reinterpret_cast<void*>(programm.fenster.winId()));
    return app.exec();
}
