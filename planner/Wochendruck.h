#pragma once
// The shown week on paper: seven days with their appointments, in the window's order and
// texts. One painter for every way out (the print dialog, a PDF file, the command line), so
// that each gives the same pages.

#include "WochenModell.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QWidget;

namespace planer {

struct Druckwoche {
    // The day captions as the window's labels show them, Monday first.
    std::array<QString, 7> titel;
    // Each day's rows: start, end, description, as its list shows them.
    std::array<std::vector<std::array<QString, 3>>, 7> zeilen;
};

// The week of Monday montag with its seven days' records, captioned as the window does.
Druckwoche Druckwoche_Von(Datum montag, const std::array<TTerminTag, 7>& tage);
Druckwoche Druckwoche_Von(const TWochenModell& m);

// Paints the week onto the device's pages, a new page where a day would not fit whole on
// the rest of one. Gives false when the device cannot be painted on (a file that cannot be
// written, a printer that went away).
bool Woche_Malen(QPagedPaintDevice& geraet, const Druckwoche& woche);

// The week as a PDF file in A4. Gives an empty text, or the German reason it failed.
std::string Woche_Als_Pdf(const Druckwoche& woche, const QString& datei);

// How the week window's Ctrl+P reaches paper. The program's own asks the user (the print
// dialog, or where Qt has no printing a save dialog for a PDF file) and paints there; tests
// put in one that paints into a file of their own. Gives an empty text, or the German
// reason it failed; a cancelled dialog is no failure.
class Drucker {
public:
    virtual ~Drucker() = default;
    virtual std::string Drucken(QWidget* fenster, const Druckwoche& woche) = 0;
};

} // namespace planer
