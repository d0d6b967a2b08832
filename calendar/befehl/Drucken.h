#pragma once
// wochora-kalender drucken: one week as a PDF file, paged as the week window prints it,
// without a display.

#include "Aufruf.h"

namespace kalender {

// argumente begin with "drucken". 0: written; 1: a day could not be read or the file not
// written (nothing is written then); 2: a wrong call.
int Drucken_Ausfuehren(const std::vector<std::string>& argumente, Konsole& k, plattform::Dateisystem& dateien,
                       plattform::Uhr& uhr);

} // namespace kalender
