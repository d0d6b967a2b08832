#pragma once
// The appointment planner's store: appointment day files with the planner's messages.

#include "Tagesspeicher.h"

namespace dateistrg {

namespace code {
// Setting the day file's time; a code of its own beside 1..9.
inline constexpr std::uint8_t TerminZeitSetzen = TerminArt::CodeZeitSetzen;
inline constexpr std::uint8_t RozovaFehlt = 6;
inline constexpr std::uint8_t FestoraFehlt = 8;
} // namespace code

inline std::string Termin_Meldung(std::uint8_t c) { return TerminArt::Meldung(c); }

class TerminSpeicher : public Tagesspeicher<TerminArt> {
public:
    using Tagesspeicher::Tagesspeicher;

    void TerminTag_Lesen(TTerminTag& tag, const std::string& name, Stand* stand = nullptr) { Lesen(name, tag, stand); }
    void Woche_Laden(Datum start, std::span<TTerminTag, 7> tage);
    // The same, and what was read of each day, for a later change.
    void Woche_Laden(Datum start, std::span<TTerminTag, 7> tage, std::span<Stand, 7> staende);
};

} // namespace dateistrg
