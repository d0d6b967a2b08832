#include "Anwendung.h"
#include "SiebenTage_Unit.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gemeinsam::Anwendung_Einrichten(app, Programm::Lunox, QStringLiteral("Lunox"));
    // Watching, the monitor shows no window; a closed reminder must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    gemeinsam::QtDialoge dialoge;
    Lunox_Programm programm({plattform::systemDateisystem(), plattform::systemUhr(), plattform::systemStarter(),
                             dialoge});
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &programm.fenster,
                     [&](QSessionManager& s) { programm.fenster.Sitzungsende(s); });
    gemeinsam::Zentrieren(&programm.fenster);
    programm.fenster.show();
    plattform::Starter_Besitzer(reinterpret_cast<void*>(programm.fenster.winId()));
    return app.exec();
}
