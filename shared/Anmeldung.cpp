/*
 * Decides whether a start at login can end before any window exists, and makes the application
 * object so that a display that cannot be opened ends the program with a German sentence and code
 * 1. Anmeldung_Ohne_Ordner runs first, from argv alone. Anwendung_Oeffnen installs Melden through
 * an Anzeige_Waechter, which keeps the program name and the previous handler in file-level state.
 * It then restores that handler once QApplication exists.
 */
#include "Anmeldung.h"
#include "Arbeitsordner.h"

#include <QApplication>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace gemeinsam {

std::optional<int> Anmeldung_Ohne_Ordner(int argc, char** argv, const Startangaben& a) {
    if (!a.anmeldung) return std::nullopt;
    // Skips the program name; std::min keeps an argc of 0 from reaching past argv, which gives an
    // empty list.
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const plattform::Aufruf aufruf = plattform::Aufruf_Lesen(args, true);
    // Anything unusual (a wrong argument, no home folder) is said later, where a box can say it.
    if (!aufruf.anmeldung || !aufruf.fehler.empty()) return std::nullopt;
    const plattform::Ordnerwahl wahl = plattform::Arbeitsordner_Waehlen(aufruf, plattform::systemUmgebung());
    if (!wahl.fehler.empty()) return std::nullopt;
    const plattform::Wechsel w = plattform::Arbeitsordner_Betreten(wahl, true);
    // Any failure to enter the folder, not only a missing one, ends the start with 0.
    if (w.fehlt || !w.fehler.empty()) return 0;
    return std::nullopt;
}

std::string Keine_Anzeige_Text(const char* display, const char* wayland) {
    const auto gesetzt = [](const char* v) { return v && *v; };
    std::string grund;
    // Wayland is asked first, so with both variables set the sentence names the Wayland display.
    if (gesetzt(wayland))
        grund = "die Anzeige „" + std::string(wayland) + "“ lässt sich nicht öffnen";
    else if (gesetzt(display))
        grund = "die Anzeige „" + std::string(display) + "“ lässt sich nicht öffnen";
    else
        grund = "weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt";
    return "Es gibt keine Anzeige für die Fenster (" + grund + ").";
}

namespace {
const char* programmname = "";
QtMessageHandler vorher = nullptr;

void Melden(QtMsgType art, const QMessageLogContext& ort, const QString& text) {
    if (art != QtFatalMsg) {
        // Non-fatal messages go to whatever handler was installed before the guard.
        if (vorher) vorher(art, ort, text);
        return;
    }
    // Qt's own English reason first, for whoever reads the journal; then ours, and an end
    // that is no crash.
    std::fprintf(stderr, "%s\n%s: %s\n", qPrintable(text), programmname,
                 Keine_Anzeige_Text(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")).c_str());
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers and raises no abort signal.
    std::_Exit(1);
}
} // namespace

Anzeige_Waechter::Anzeige_Waechter(const Startangaben& a) {
    programmname = a.name;
    vorher = qInstallMessageHandler(Melden);
}

Anzeige_Waechter::~Anzeige_Waechter() { qInstallMessageHandler(vorher); }

std::unique_ptr<QApplication> Anwendung_Oeffnen(int& argc, char** argv, const Startangaben& a) {
    // The guard lives only while QApplication is built, so fatal messages after that take Qt's own
    // path again.
    const Anzeige_Waechter waechter(a);
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace gemeinsam
