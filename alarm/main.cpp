#include "Anwendung.h"
#include "LogindSystemaktionen.h"
#include "Rozova_Unit.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gemeinsam::Anwendung_Einrichten(app, Programm::Rozova, QStringLiteral("Rozova"));
    // Armed, the program has no window at all; it ends when its window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    gemeinsam::QtDialoge dialoge;
    LogindSystemaktionen system;
    Rozova_Programm programm({plattform::systemDateisystem(), plattform::systemUhr(), plattform::systemStarter(),
                              dialoge},
                             system);
    QObject::connect(&programm.fenster, &TRozova_Fenster::Beendet, &app, &QApplication::quit);
    gemeinsam::Zentrieren(&programm.fenster);
    programm.fenster.show();
    return app.exec();
}
