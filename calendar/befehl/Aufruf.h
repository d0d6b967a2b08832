#pragma once
// The command line of wochora-kalender, apart from the process: arguments in, streams and the
// exit code out, so that the tests run it as a user would without starting anything.

#include "Ordner.h"
#include "Plattform.h"

#include <iosfwd>
#include <optional>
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

// The store's messages go where a user of the command reads them.
class KonsolenMelder final : public dateistrg::Melder {
public:
    explicit KonsolenMelder(std::ostream& fehler) : fehler_(fehler) {}
    void Fehler(const std::string& t) override;
    void Hinweis(const std::string& t) override;

private:
    std::ostream& fehler_;
};

// The working folder by the suite's rule (--ordner, the environment, the setting, the user's
// default); nothing, and why in fehler, when none can be chosen.
std::optional<plattform::Ordnerwahl> Arbeitsordner_Finden(const std::optional<std::string>& ordner,
                                                          std::string& fehler);

// The file to import ("-": standardeingabe) read as iCalendar within the range; nothing, and
// the reason in fehler, when it cannot be read or holds no complete event.
std::optional<Gelesen> Importdatei_Lesen(const std::string& datei, std::istream& standardeingabe,
                                         const Zeitraum& bereich, std::string& fehler);
// Makes the working folder for an import where it is missing and the folder rule allows it
// (never one that the environment or the setting names).
bool Importordner_Anlegen(const plattform::Ordnerwahl& wahl, std::string& fehler);
// An import's range unless one is given: today to one year ahead.
Zeitraum Importzeitraum(Datum heute);

} // namespace kalender
