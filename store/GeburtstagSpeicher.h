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

    void GeburtstagTag_Lesen(const std::string& name, TGeburtstagTag& tag, Stand* stand = nullptr);
    // The record keeps its new stamp even when a later step fails.
    void GeburtstagTag_Schreiben(const std::string& name, TGeburtstagTag& tag);
    void GeburtstagDatei_Loeschen(const std::string& name);
    // One change of a day that keeps what other programs saved meanwhile (see Tag_Aendern);
    // laden loads a day as the program shows it.
    Aenderung GeburtstagTag_Aendern(const std::string& name, Tagesstand<TGeburtstagTag>& tag,
                                    const std::function<void(const std::string&, TGeburtstagTag&, Stand&)>& laden,
                                    const std::function<std::optional<std::string>(TGeburtstagTag&)>& aendern,
                                    const std::function<void(const TGeburtstagTag&)>& zeigen, std::string& grund);
    void Ansehen(const std::string& name, Gesehen& gesehen) { speicher_.Ansehen(name, gesehen); }
    bool Anders_Als(const std::string& name, Gesehen& gesehen, const Stand& stand) {
        return speicher_.Anders_Als(name, gesehen, stand);
    }

private:
    std::uint8_t dateiFehler_ = 0;
    Speicher speicher_;
};

} // namespace dateistrg
