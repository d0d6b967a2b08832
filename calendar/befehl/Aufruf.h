#pragma once
// The command line of wochora-kalender, apart from the process: arguments in, streams and the
// exit code out, so that the tests run it as a user would without starting anything.

#include "Plattform.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace kalender {

struct Konsole {
    std::istream& ein;
    std::ostream& aus;
    std::ostream& fehler;
};

// 0: everything done; 1: some events (or days) were skipped; 2: a wrong call, or a file that
// cannot be read or is not iCalendar, and then nothing was written.
int Befehl_Ausfuehren(const std::vector<std::string>& argumente, Konsole& k, plattform::Dateisystem& dateien,
                      plattform::Uhr& uhr);

} // namespace kalender
