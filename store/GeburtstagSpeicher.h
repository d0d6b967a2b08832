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
};

} // namespace dateistrg
