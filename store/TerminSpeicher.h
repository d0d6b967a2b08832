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

    void TerminTag_Lesen(TTerminTag& tag, const std::string& name, Stand* stand = nullptr);
    // The caller's tag keeps its stamp; the file gets a fresh one.
    void TerminTag_Schreiben(const TTerminTag& tag, const std::string& name);
    void TerminDatei_Loeschen(const std::string& name);
    void Woche_Laden(Datum start, std::span<TTerminTag, 7> tage);
    // The same, and what was read of each day, for a later TerminTag_Aendern.
    void Woche_Laden(Datum start, std::span<TTerminTag, 7> tage, std::span<Stand, 7> staende);
    // Loads one day as the week does.
    void TerminTag_Laden(const std::string& name, TTerminTag& tag, Stand& stand);
    // One change of a day that keeps what other programs saved meanwhile (see Tag_Aendern).
    Aenderung TerminTag_Aendern(const std::string& name, Tagesstand<TTerminTag>& tag,
                                const std::function<std::optional<std::string>(TTerminTag&)>& aendern,
                                const std::function<void(const TTerminTag&)>& zeigen, std::string& grund);
    void Ansehen(const std::string& name, Gesehen& gesehen) { speicher_.Ansehen(name, gesehen); }
    bool Anders_Als(const std::string& name, Gesehen& gesehen, const Stand& stand) {
        return speicher_.Anders_Als(name, gesehen, stand);
    }

private:
    std::uint8_t dateiFehler_ = 0;
    Speicher speicher_;
};

} // namespace dateistrg
