/*
 * Handles the "oeffnen" command, which opens a calendar file in a window. Oeffnen_Aufruf only
 * finds the first argument that is neither an option nor the value of --ordner, and answers
 * whether it is "oeffnen". Oeffnen_Ausfuehren parses the arguments, looks up the working folder,
 * and checks for a graphical session. It reports errors on stderr, or in a box when stderr is not
 * a terminal. It then shows TIcsImport_Fenster and returns the window's result as the exit code.
 * The code returned for any argument or session error is 2.
 */
#include "Oeffnen.h"
#include "Anwendung.h"
#include "Dialoge.h"
#include "IcsImport_Unit.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace kalender {

namespace {

// --help and --version go to the command line's own answer.
bool Nur_Auskunft(const std::vector<std::string>& args) {
    // A help or version flag anywhere, even after the command, hands the call to the command line.
    for (const auto& a : args)
        if (a == "--help" || a == "-h" || a == "--version") return true;
    return false;
}

} // namespace

bool Oeffnen_Aufruf(int argc, char** argv) {
    // Skips argv[0]; with argc 0, std::min gives an empty list instead of starting past the end.
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    if (Nur_Auskunft(args)) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The value after --ordner is skipped, so a folder named "oeffnen" is not taken for the
        // command. Example: "--ordner X oeffnen a.ics" gives true, and "import a.ics" gives false.
        if (args[i] == "--ordner") {
            ++i;
            continue;
        }
        if (args[i].starts_with("-")) continue;
        return args[i] == "oeffnen";
    }
    return false;
}

int Oeffnen_Ausfuehren(int argc, char** argv) {
    std::optional<std::string> ordner, datei;
    std::string fehler;
    bool befehl = false;
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    // Parsing stops at the first error, so only that one is reported.
    for (std::size_t i = 0; i < args.size() && fehler.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--ordner") {
            if (i + 1 < args.size())
                ordner = args[++i];
            else
                fehler = "--ordner braucht einen Ordner.";
        } else if (a.starts_with("--ordner=")) {
            // 9 is the length of "--ordner=", so the rest is the folder.
            ordner = a.substr(9);
        } else if (!befehl && a == "oeffnen") {
            befehl = true;
        } else if (a.size() > 1 && a[0] == '-') {
            fehler = "Unbekannte Option „" + a + "“.";
        } else if (!datei) {
            datei = a;
        } else {
            fehler = "oeffnen nimmt eine Datei: „" + a + "“ ist zu viel.";
        }
    }
    if (fehler.empty() && !datei) fehler = "oeffnen braucht eine Kalenderdatei (.ics).";
    std::optional<plattform::Ordnerwahl> arbeitsordner;
    // The folder is looked up only when the arguments were fine, so its error never hides an
    // argument error.
    if (fehler.empty()) arbeitsordner = Arbeitsordner_Finden(ordner, fehler);
    if (!fehler.empty())
        std::fprintf(stderr, "wochora-kalender: %s\nMehr mit: wochora-kalender --help\n", fehler.c_str());

    // Without a desktop there is no window to show; the command line says the same.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        // If an error was already printed, that message stands alone and the session hint is left
        // out.
        if (fehler.empty())
            std::fprintf(stderr, "wochora-kalender: oeffnen braucht eine grafische Sitzung. Ohne sie zeigt "
                                 "„wochora-kalender import --probe DATEI“, was eingetragen würde.\n");
        return 2;
    }
    // QApplication is created only after the session check, so it is never set up without a
    // display.
    QApplication app(argc, argv);
    gemeinsam::Anwendung_Einrichten(app, Programm::Wochora, QStringLiteral("Wochora"));
    if (!fehler.empty()) {
        // Started from a file manager nobody reads stderr.
        if (::isatty(STDERR_FILENO) != 1) gemeinsam::QtDialoge().Fehler(fehler);
        return 2;
    }
    // The folder choice is passed both as the path and as wahl, so the window creates a missing
    // folder by the rules of that choice.
    TIcsImport_Fenster fenster({plattform::systemDateisystem(), plattform::systemUhr(), arbeitsordner->ordner, *datei, *arbeitsordner});
    gemeinsam::Zentrieren(&fenster);
    fenster.exec();
    return fenster.Ergebnis();
}

} // namespace kalender
