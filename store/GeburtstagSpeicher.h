#pragma once
// The birthday planner's store: birthday day files with the planner's messages.

#include "GeburtstagTag.h"
#include "Speicher.h"

namespace dateistrg {

namespace code {
inline constexpr std::uint8_t GeburtstagZeitSetzen = 6;
}

std::string Geburtstag_Meldung(std::uint8_t code);

class GeburtstagSpeicher {
public:
    explicit GeburtstagSpeicher(Umgebung u);

    std::uint8_t DateiFehler() const { return dateiFehler_; }
    void Fehler_Melden(std::uint8_t c) { speicher_.Fehler_Melden(c); }
    void Hinweis_Melden(const std::string& text) { speicher_.Hinweis_Melden(text); }
    bool DateiVorhanden(const std::string& name) { return speicher_.DateiVorhanden(name); }

    void GeburtstagTag_Lesen(const std::string& name, TGeburtstagTag& tag);
    // The record keeps its new stamp even when a later step fails.
    void GeburtstagTag_Schreiben(const std::string& name, TGeburtstagTag& tag);
    void GeburtstagDatei_Loeschen(const std::string& name);

private:
    std::uint8_t dateiFehler_ = 0;
    Speicher speicher_;
};

} // namespace dateistrg
