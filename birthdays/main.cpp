/*
 * Handles help and version, opens and sets up the Qt application and the working folder; any of
 * these steps may end the run early with its code. Then it builds the program on the system's file
 * system, clock and starter and on Qt dialogs, and shows the window centred. Finally it runs the
 * event loop.
 */
#include "Anmeldung.h"
#include "Anwendung.h"
#include "Start.h"
#include "Geburtstag_Unit.h"

#include <QApplication>

int main(int argc, char** argv) {
    const gemeinsam::Startangaben start{"festora", "Festora, der Geburtstagsplaner: Geburtstage mit Geburtsjahr."};
    if (auto ende = gemeinsam::Hilfe_Oder_Version(argc, argv, start)) return *ende;
    const auto anwendung = gemeinsam::Anwendung_Oeffnen(argc, argv, start);
    QApplication& app = *anwendung;
    gemeinsam::Anwendung_Einrichten(app, Programm::Festora, QStringLiteral("Festora"));
    if (auto ende = gemeinsam::Arbeitsordner_Einrichten(argc, argv, start)) return *ende;
    gemeinsam::QtDialoge dialoge;
    Festora_Programm programm({plattform::systemDateisystem(), plattform::systemUhr(), plattform::systemStarter(),
                               dialoge});
    gemeinsam::Zentrieren(&programm.fenster);
    programm.fenster.show();
    // The starter gets the shown window's native handle as its owner.
    plattform::Starter_Besitzer(reinterpret_cast<void*>(programm.fenster.winId()));
    return app.exec();
}
