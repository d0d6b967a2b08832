#pragma once
// The appointment planner's store: appointment day files with the planner's messages.

#include "Speicher.h"
#include "TerminTag.h"

namespace dateistrg {

namespace code {
// Setting the day file's time; a code of its own beside 1..9.
inline constexpr std::uint8_t TerminZeitSetzen = 10;
inline constexpr std::uint8_t RozovaFehlt = 6;
inline constexpr std::uint8_t FestoraFehlt = 8;
} // namespace code

std::string Termin_Meldung(std::uint8_t code);

class TerminSpeicher {
public:
    explicit TerminSpeicher(Umgebung u);

    std::uint8_t DateiFehler() const { return dateiFehler_; }
    void Fehler_Melden(std::uint8_t c) { speicher_.Fehler_Melden(c); }
    void Hinweis_Melden(const std::string& text) { speicher_.Hinweis_Melden(text); }
    bool DateiVorhanden(const std::string& name) { return speicher_.DateiVorhanden(name); }

    void TerminTag_Lesen(TTerminTag& tag, const std::string& name);
    // The caller's tag keeps its stamp; the file gets a fresh one.
    void TerminTag_Schreiben(const TTerminTag& tag, const std::string& name);
    void TerminDatei_Loeschen(const std::string& name);
    void Woche_Laden(Datum start, std::span<TTerminTag, 7> tage);

private:
    std::uint8_t dateiFehler_ = 0;
    Speicher speicher_;
};

} // namespace dateistrg
