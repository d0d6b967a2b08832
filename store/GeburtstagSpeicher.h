#pragma once
// The birthday planner's store: birthday day files with the planner's messages.

#include "Tagesspeicher.h"

namespace dateistrg {

namespace code {
inline constexpr std::uint8_t GeburtstagZeitSetzen = GeburtstagArt::CodeZeitSetzen;
}

inline std::string Geburtstag_Meldung(std::uint8_t c) { return GeburtstagArt::Meldung(c); }

class GeburtstagSpeicher : public Tagesspeicher<GeburtstagArt> {
public:
    using Tagesspeicher::Tagesspeicher;

    void GeburtstagTag_Lesen(const std::string& name, TGeburtstagTag& tag, Stand* stand = nullptr) {
        Lesen(name, tag, stand);
    }

    // Whether the day's file holds a birthday, for a mark beside the day: one read, without
    // any report, as the mark is no more than a hint. A file that cannot be read whole
    // counts as none; choosing the day tells the user what is wrong with it.
    bool Belegt(const std::string& name) {
        const Stand s = speicher_.Stand_Lesen(name);
        if (!s.lesbar || s.inhalt.size() < TGeburtstagTag_Groesse) return false;
        return !GeburtstagArt::Leer(Dekodieren_GeburtstagTag(
            std::span<const std::uint8_t, TGeburtstagTag_Groesse>(s.inhalt.data(), TGeburtstagTag_Groesse)));
    }
};

} // namespace dateistrg
