#include "Start.h"
#include "Arbeitsordner.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace gemeinsam {

namespace {

bool Terminal() {
#ifdef _WIN32
    return false;
#else
    return ::isatty(STDERR_FILENO) == 1;
#endif
}

int Abbrechen(const Startangaben& a, const std::string& grund, int code) {
    std::fprintf(stderr, "%s: %s\n", a.name, grund.c_str());
    if (code == 2) std::fprintf(stderr, "Hilfe: %s --help\n", a.name);
    // Started from the menu or at login nobody reads stderr. The caption names the program
    // that complains, as the general error handler's does.
    if (!Terminal()) {
        QString titel = QCoreApplication::applicationName();
        if (titel.isEmpty()) {
            titel = QString::fromUtf8(a.name);
            if (!titel.isEmpty()) titel[0] = titel[0].toUpper();
        }
        QMessageBox box(QMessageBox::Critical, titel, QString::fromStdString(grund), QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.exec();
    }
    return code;
}

} // namespace

const char* Version() { return WOCHORA_VERSION; }

std::string Hilfetext(const Startangaben& a) {
    const std::string n = a.name;
    std::string t = "Aufruf: " + n + " [--ordner ORDNER]" + (a.anmeldung ? " [--anmeldung]" : "") + "\n" +
                    a.beschreibung + "\n\n" +
                    "  --ordner ORDNER  in diesem Arbeitsordner arbeiten; er wird angelegt, wenn er fehlt,\n"
                    "                   der Ordner darüber aber muss bestehen\n";
    if (a.anmeldung) t += "  --anmeldung      beim Anmelden: nur starten, wenn der Arbeitsordner schon besteht\n";
    if (a.optionen) t += a.optionen;
    t += "  --help           diese Hilfe zeigen\n"
         "  --version        die Version zeigen\n\n"
#ifdef _WIN32
         "Ohne --ordner arbeitet ein installiertes Programm in %WOCHORA_ORDNER% (ein absoluter Pfad),\n"
         "sonst im Ordner aus der Einstellung HKEY_CURRENT_USER\\Software\\Wochora (Wert Ordner),\n"
         "sonst in %APPDATA%\\Wochora; ein nicht installiertes im Ordner, in dem es gestartet wurde.\n"
         "Ein Ordner aus WOCHORA_ORDNER oder der Einstellung wird nie angelegt.\n";
#else
         "Ohne --ordner gilt $WOCHORA_ORDNER (ein absoluter Pfad), sonst die erste Zeile der Datei\n"
         "${XDG_CONFIG_HOME:-~/.config}/wochora/ordner, sonst ${XDG_DATA_HOME:-~/.local/share}/Wochora.\n"
         "Ein Ordner aus WOCHORA_ORDNER oder der Datei wird nie angelegt.\n";
#endif
    return t;
}

std::optional<int> Hilfe_Oder_Version(int argc, char** argv, const Startangaben& a) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Hilfetext(a).c_str(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", a.name, Version());
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> Arbeitsordner_Einrichten(int argc, char** argv, const Startangaben& a) {
#ifdef _WIN32
    // argv is in the code page; Qt reads the command line in UTF-16, leaves out what it took
    // for itself, and we take its text as UTF-8, the paths' text inside the suite.
    (void)argc;
    (void)argv;
    std::vector<std::string> args;
    const QStringList alle = QCoreApplication::arguments();
    for (qsizetype i = 1; i < alle.size(); ++i)
        args.push_back(alle[i].toStdString());
#else
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
#endif
    const plattform::Aufruf aufruf = plattform::Aufruf_Lesen(args, a.anmeldung);
    if (!aufruf.fehler.empty()) return Abbrechen(a, aufruf.fehler, 2);
    // A copy that is not installed (a build folder, the tests) stays in the folder it was
    // started in, as it is.
    const plattform::Umgebung umgebung = plattform::systemUmgebung();
    const bool installiert = umgebung.installiert && umgebung.installiert();
    if (!aufruf.ordner && !aufruf.benutzerordner && !aufruf.anmeldung && !installiert) return std::nullopt;
    const plattform::Ordnerwahl wahl = plattform::Arbeitsordner_Waehlen(aufruf, umgebung);
    if (!wahl.fehler.empty()) return Abbrechen(a, wahl.fehler, 1);
    if (aufruf.anmeldung) {
        // At login only for users of the suite: whoever has no working folder does not use it.
        const plattform::Wechsel w = plattform::Arbeitsordner_Betreten(wahl, true);
        if (w.fehlt || !w.fehler.empty()) return 0;
    }
    const plattform::Wechsel w = plattform::Arbeitsordner_Betreten(wahl, false);
    if (!w.fehler.empty()) return Abbrechen(a, w.fehler, 1);
    return std::nullopt;
}

} // namespace gemeinsam
