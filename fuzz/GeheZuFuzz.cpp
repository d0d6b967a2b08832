// The go-to dialog's date rule on any year text: either a Monday at most six days before a
// valid date, or the message naming what was typed; never both, never neither.
#include "Pruefen.h"
#include "WochenModell.h"

#include <string>

using namespace dateistrg;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    if (groesse < 4) return 0;
    const int tag = daten[0] % 34;   // a little beyond 1..31 on both sides
    const int monat = daten[1] % 15; // likewise beyond 1..12
    const int aktuell = 1900 + (daten[2] | daten[3] << 8) % 300;
    const std::string jahrText(reinterpret_cast<const char*>(daten + 4), groesse - 4);
    const auto e = planer::GeheZu_Datum(tag, monat, jahrText, aktuell);
    FUZZ_PRUEFEN(e.Montag.has_value() != !e.Fehler.empty());
    if (e.Montag) {
        FUZZ_PRUEFEN(e.Montag->ok());
        FUZZ_PRUEFEN(Wochentag_Index(*e.Montag) == 0);
        const int jahr = static_cast<int>(e.Montag->year());
        FUZZ_PRUEFEN(jahr >= 0 && jahr <= 9999);
        const Datum gewaehlt = PlusTage(*e.Montag, 6);
        FUZZ_PRUEFEN(static_cast<unsigned>(gewaehlt.month()) == static_cast<unsigned>(monat) ||
                     static_cast<unsigned>(e.Montag->month()) == static_cast<unsigned>(monat));
    } else {
        FUZZ_PRUEFEN(e.Fehler.find(jahrText) != std::string::npos);
    }
    return 0;
}
