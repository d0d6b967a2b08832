/*
 * Loads seven consecutive appointment days from start, each from the file named after its date.
 */
#include "TerminSpeicher.h"

namespace dateistrg {

void TerminSpeicher::Woche_Laden(Datum start, std::span<TTerminTag, 7> tage) {
    Tage_Laden(
        speicher_, start, tage, [](Datum d) { return TerminDateiName(d); },
        [this](TTerminTag& t, const std::string& n) { TerminTag_Lesen(t, n); },
        [](TTerminTag& t) { TerminTag_Leeren(t); });
}

// This overload goes through Laden, so a missing or reported file leaves an empty day; each Stand
// is kept for a later change.
void TerminSpeicher::Woche_Laden(Datum start, std::span<TTerminTag, 7> tage, std::span<Stand, 7> staende) {
    for (int i = 0; i < 7; ++i)
        Laden(TerminDateiName(PlusTage(start, i)), tage[i], staende[i]);
}

} // namespace dateistrg
