#include "Anwendung.h"
#include "Geburtstag_Unit.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gemeinsam::Anwendung_Einrichten(app, Programm::Festora, QStringLiteral("Festora"));
    gemeinsam::QtDialoge dialoge;
    Festora_Programm programm({plattform::systemDateisystem(), plattform::systemUhr(), plattform::systemStarter(),
                               dialoge});
    gemeinsam::Zentrieren(&programm.fenster);
    programm.fenster.show();
    plattform::Starter_Besitzer(reinterpret_cast<void*>(programm.fenster.winId()));
    return app.exec();
}
