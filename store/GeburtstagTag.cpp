/*
 * Encodes and decodes the 284-byte birthday record: a four-byte little-endian stamp, then ten
 * 28-byte slots. Each slot holds a length byte, 20 name bytes, 3 bytes kept as read and a
 * four-byte year.
 */
#include "GeburtstagTag.h"

#include <cstdio>

namespace dateistrg {

GeburtstagTag_Bytes Kodieren(const TGeburtstagTag& tag) {
    GeburtstagTag_Bytes b{};
    SchreibU32(b.data(), tag.Stempel);
    for (std::size_t k = 0; k < Geburtstage_Slots; ++k) {
        // Slot k starts at 4 + 28k, so slot 1 starts at 32.
        std::uint8_t* p = b.data() + 4 + k * TGeburtstag_Groesse;
        const TGeburtstag& g = tag.Geburtstage[k];
        SchreibText(p, g.Name);
        // Offset 21 is the length byte plus the 20 name bytes.
        std::memcpy(p + 21, g.Ausrichtung.data(), 3);
        SchreibU32(p + 24, static_cast<std::uint32_t>(g.Jahr));
    }
    return b;
}

TGeburtstagTag Dekodieren_GeburtstagTag(std::span<const std::uint8_t, TGeburtstagTag_Groesse> b) {
    TGeburtstagTag tag;
    tag.Stempel = LiesU32(b.data());
    for (std::size_t k = 0; k < Geburtstage_Slots; ++k) {
        const std::uint8_t* p = b.data() + 4 + k * TGeburtstag_Groesse;
        TGeburtstag& g = tag.Geburtstage[k];
        LiesText(p, g.Name);
        std::memcpy(g.Ausrichtung.data(), p + 21, 3);
        g.Jahr = static_cast<std::int32_t>(LiesU32(p + 24));
    }
    return tag;
}

void GeburtstagTag_Leeren(TGeburtstagTag& tag) {
    for (auto& g : tag.Geburtstage) {
        // Only the length and the year are cleared. The name bytes and Ausrichtung keep their old
        // contents, and Kodieren still writes them out.
        g.Name.Laenge = 0;
        g.Jahr = 0;
    }
}

int GeburtstagTag_Anzahl(const TGeburtstagTag& tag) {
    int n = 0;
    // Counting stops at the first empty slot, so named slots after a gap are not counted.
    while (n < static_cast<int>(Geburtstage_Slots) && !tag.Geburtstage[n].Name.Leer())
        ++n;
    return n;
}

std::string GeburtstagDateiName(int tag, int monat) {
    char s[24];
    // Day 3 of month 7 gives "03. 07.dat".
    std::snprintf(s, sizeof s, "%02d. %02d.dat", tag, monat);
    return s;
}

std::string GeburtstagDateiName(Datum d) {
    return GeburtstagDateiName(static_cast<int>(static_cast<unsigned>(d.day())),
                               static_cast<int>(static_cast<unsigned>(d.month())));
}

} // namespace dateistrg
