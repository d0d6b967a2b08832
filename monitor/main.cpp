#include "Anwendung.h"
#include "EinzigeInstanz.h"
#include "SiebenTage_Unit.h"
#include "Start.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char** argv) {
    const gemeinsam::Startangaben start{
        "lunox", "Lunox, die Terminerinnerung: die Termine und Geburtstage der nächsten sieben Tage.", true};
    if (auto ende = gemeinsam::Hilfe_Oder_Version(argc, argv, start)) return *ende;
    QApplication app(argc, argv);
    gemeinsam::Anwendung_Einrichten(app, Programm::Lunox, QStringLiteral("Lunox"));
    if (auto ende = gemeinsam::Arbeitsordner_Einrichten(argc, argv, start)) return *ende;
    // A second monitor would remind of everything twice: a later start shows this one's
    // overview instead.
    plattform::EinzigeInstanz instanz(plattform::EinzigeInstanz::Standardname(QStringLiteral("Lunox")));
    if (!instanz.Erste()) return 0;
    // Watching, the monitor shows no window; a closed reminder must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    gemeinsam::QtDialoge dialoge;
    Lunox_Programm programm({plattform::systemDateisystem(), plattform::systemUhr(), plattform::systemStarter(),
                             dialoge, plattform::Programmordner()});
    QObject::connect(&instanz, &plattform::EinzigeInstanz::Zeigen, &programm.fenster,
                     &TSiebenTage_Fenster::Uebersicht_Zeigen);
    QObject::connect(&instanz, &plattform::EinzigeInstanz::Beenden, &programm.fenster,
                     &TSiebenTage_Fenster::Auf_Wunsch_Beenden);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &programm.fenster,
                     [&](QSessionManager& s) { programm.fenster.Sitzungsende(s); });
    // Where the desktop has a tray, it shows that the monitor runs while its window is hidden.
    std::unique_ptr<Lunox_Symbol> symbol;
    if (QSystemTrayIcon::isSystemTrayAvailable()) symbol = std::make_unique<Lunox_Symbol>(programm.fenster);
    gemeinsam::Zentrieren(&programm.fenster);
    programm.fenster.show();
    plattform::Starter_Besitzer(reinterpret_cast<void*>(programm.fenster.winId()));
    return app.exec();
}
