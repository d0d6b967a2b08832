#include "Anwendung.h"
#include "Wochora_Unit.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gemeinsam::Anwendung_Einrichten(app, Programm::Wochora, QStringLiteral("Wochora"));
    gemeinsam::QtDialoge dialoge;
    Wochora_Programm programm({plattform::systemDateisystem(), plattform::systemUhr(), plattform::systemStarter(),
                               dialoge, plattform::Programmordner()});
    gemeinsam::Zentrieren(&programm.fenster);
    programm.fenster.show();
    plattform::Starter_Besitzer(reinterpret_cast<void*>(programm.fenster.winId()));
    return app.exec();
}
