#pragma once
// The start before the window system exists: a start at login that has nothing to do ends
// before a display is needed, and a display that cannot be opened ends the program with a
// German sentence instead of an abort.

#include "Start.h"

#include <memory>
#include <optional>

class QApplication;

namespace gemeinsam {

// With --anmeldung: 0 when the user has no working folder (does not use the suite), so that
// the autostart ends quietly wherever it runs, display or not. Nothing: go on.
std::optional<int> Anmeldung_Ohne_Ordner(int argc, char** argv, const Startangaben& a);

// While it lives, a display that the application object cannot open ends the program with
// code 1 and a German line on stderr; Qt's own fatal end would be an abort and a crash report.
class Anzeige_Waechter {
public:
    explicit Anzeige_Waechter(const Startangaben& a);
    ~Anzeige_Waechter();
    Anzeige_Waechter(const Anzeige_Waechter&) = delete;
    Anzeige_Waechter& operator=(const Anzeige_Waechter&) = delete;
};

// The application object of a program with windows, made under the guard above: every
// program that opens windows starts through here, so that none of them aborts for want of
// a display. argc must outlive the object, as QApplication asks.
std::unique_ptr<QApplication> Anwendung_Oeffnen(int& argc, char** argv, const Startangaben& a);

// The sentence for a display that cannot be opened, by what the environment names.
std::string Keine_Anzeige_Text(const char* display, const char* wayland);

} // namespace gemeinsam
