#include "Anmeldung.h"
#include "Anwendung.h"
#include "EinzigeInstanz.h"
#include "SiebenTage_Unit.h"
#include "Start.h"
#include "Symbol_Benachrichtiger.h"
#include "Vorwarnzeit.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>

#include <algorithm>
#include <cstdio>
#include <vector>

#ifndef _WIN32
#include "FreedesktopBenachrichtiger.h"
#endif

int main(int argc, char** argv) {
    const gemeinsam::Startangaben start{
        "lunox", "Lunox, die Terminerinnerung: die Termine und Geburtstage der nächsten sieben Tage.", true,
        lunox::Vorwarnung_Hilfe};
    if (auto ende = gemeinsam::Hilfe_Oder_Version(argc, argv, start)) return *ende;
    {
        // Without a display and before any: the setting alone.
        const plattform::Umgebung u = plattform::systemUmgebung();
        std::string ausgabe, fehler;
        const auto ende = lunox::Vorwarnung_Aufruf(
            std::vector<std::string>(argv + std::min(argc, 1), argv + argc),
            [&u] { return plattform::Vorwarnzeit_Lesen(u); },
            [&u](plattform::Vorwarnzeit v) { return plattform::Vorwarnzeit_Schreiben(u, v); }, ausgabe, fehler);
        if (ende) {
            std::fputs(ausgabe.c_str(), stdout);
            if (!fehler.empty()) std::fprintf(stderr, "lunox: %s", fehler.c_str());
            return *ende;
        }
    }
    // At login, a user without a working folder needs no display at all.
    if (auto ende = gemeinsam::Anmeldung_Ohne_Ordner(argc, argv, start)) return *ende;
    const auto anwendung = gemeinsam::Anwendung_Oeffnen(argc, argv, start);
    QApplication& app = *anwendung;
    gemeinsam::Anwendung_Einrichten(app, Programm::Lunox, QStringLiteral("Lunox"));
    if (auto ende = gemeinsam::Arbeitsordner_Einrichten(argc, argv, start)) return *ende;
    // A second monitor would remind of everything twice: a later start shows this one's
    // overview instead.
    plattform::EinzigeInstanz instanz(plattform::EinzigeInstanz::Standardname(QStringLiteral("Lunox")));
    QString anzeige = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (anzeige.isEmpty()) anzeige = qEnvironmentVariable("DISPLAY");
    instanz.Angaben_Setzen(anzeige, QDir::currentPath());
    gemeinsam::QtDialoge dialoge;
    if (!instanz.Erste()) {
        if (!instanz.Fehler().isEmpty()) {
            dialoge.Fehler(instanz.Fehler().toStdString());
            return 1;
        }
        // Shown where it can be (the same display and folder); otherwise the user hears where.
        if (const auto& a = instanz.Anderswo()) {
            const std::string text =
                lunox::Laeuft_Schon_Text(a->anzeige.toStdString(), a->ordner.toStdString(), anzeige.toStdString());
            // The terminal or the journal of the start keeps it as well, in one line.
            QString zeile = QString::fromStdString(text);
            zeile.replace(QStringLiteral("\r\r"), QStringLiteral(" "));
            std::fprintf(stderr, "lunox: %s\n", qUtf8Printable(zeile));
            dialoge.Hinweis(text);
        }
        return 0;
    }
    // Watching, the monitor shows no window; a closed reminder must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    const plattform::Umgebung umgebung = plattform::systemUmgebung();
    Erinnerungswege wege;
    wege.vorwarnzeit_lesen = [&umgebung] { return plattform::Vorwarnzeit_Lesen(umgebung); };
    wege.vorwarnzeit_schreiben = [&umgebung](plattform::Vorwarnzeit v) {
        return plattform::Vorwarnzeit_Schreiben(umgebung, v);
    };
#ifndef _WIN32
    plattform::FreedesktopBenachrichtiger dbus(QDBusConnection::sessionBus(), QStringLiteral("Lunox"),
                                               QStringLiteral("lunox"));
    wege.benachrichtiger = &dbus;
#endif
    Lunox_Programm programm({plattform::systemDateisystem(), plattform::systemUhr(), plattform::systemStarter(),
                             dialoge, plattform::Programmordner()},
                            wege);
    QObject::connect(&instanz, &plattform::EinzigeInstanz::Zeigen, &programm.fenster,
                     &TSiebenTage_Fenster::Uebersicht_Zeigen);
    QObject::connect(&instanz, &plattform::EinzigeInstanz::Beenden, &programm.fenster,
                     &TSiebenTage_Fenster::Auf_Wunsch_Beenden);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &programm.fenster,
                     [&](QSessionManager& s) { programm.fenster.Sitzungsende(s); });
    // Where the desktop has a tray, it shows that the monitor runs while its window is hidden.
    std::unique_ptr<Lunox_Symbol> symbol;
    if (QSystemTrayIcon::isSystemTrayAvailable()) symbol = std::make_unique<Lunox_Symbol>(programm.fenster);
#ifdef _WIN32
    // Windows shows a notification as a message of the program's tray icon.
    std::unique_ptr<Symbol_Benachrichtiger> meldungen;
    if (symbol) {
        meldungen = std::make_unique<Symbol_Benachrichtiger>(symbol->symbol);
        programm.Benachrichtiger_Setzen(*meldungen);
    }
#endif
    gemeinsam::Zentrieren(&programm.fenster);
    programm.fenster.show();
    plattform::Starter_Besitzer(reinterpret_cast<void*>(programm.fenster.winId()));
    return app.exec();
}
