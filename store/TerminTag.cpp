/*
 * Converts the appointment day record to and from its 5204-byte file form, empties its slots,
 * counts and lists the filled ones, and builds a day's file name from its date.
 */
#include "TerminTag.h"

#include <cstdio>

namespace dateistrg {

TerminTag_Bytes Kodieren(const TTerminTag& tag) {
    TerminTag_Bytes b{};
    SchreibU32(b.data(), tag.Stempel);
    for (std::size_t k = 0; k < TerminTage_Slots; ++k) {
        // Slot k begins after the 4-byte stamp at 4 + 260·k, so slot 1 starts at 264 and its start
        // hour sits at 264 + 256 = 520.
        std::uint8_t* p = b.data() + 4 + k * TTermin_Groesse;
        const TTermin& t = tag.Termine[k];
        SchreibText(p, t.Beschreibung);
        p[256] = t.Anfang_Stunde;
        p[257] = t.Anfang_Minute;
        p[258] = t.Ende_Stunde;
        p[259] = t.Ende_Minute;
    }
    return b;
}

TTerminTag Dekodieren_TerminTag(std::span<const std::uint8_t, TTerminTag_Groesse> b) {
    TTerminTag tag;
    tag.Stempel = LiesU32(b.data());
    for (std::size_t k = 0; k < TerminTage_Slots; ++k) {
        const std::uint8_t* p = b.data() + 4 + k * TTermin_Groesse;
        TTermin& t = tag.Termine[k];
        LiesText(p, t.Beschreibung);
        t.Anfang_Stunde = p[256];
        t.Anfang_Minute = p[257];
        t.Ende_Stunde = p[258];
        t.Ende_Minute = p[259];
    }
    return tag;
}

void TerminSlot_Leeren(TTermin& t) {
    t.Beschreibung.Laenge = 0;
    t.Anfang_Stunde = t.Anfang_Minute = t.Ende_Stunde = t.Ende_Minute = 99;
}

void TerminTag_Leeren(TTerminTag& tag) {
    for (auto& t : tag.Termine)
        TerminSlot_Leeren(t);
}

int TerminTag_Anzahl(const TTerminTag& tag) {
    int n = 0;
    // Counting stops at the first empty description, so a filled slot behind a gap is neither
    // counted nor listed.
    while (n < static_cast<int>(TerminTage_Slots) && !tag.Termine[n].Beschreibung.Leer())
        ++n;
    return n;
}

std::vector<TerminZeile> TerminZeilen(const TTerminTag& tag) {
    std::vector<TerminZeile> z;
    for (int k = 0; k < TerminTag_Anzahl(tag); ++k) {
        const TTermin& t = tag.Termine[k];
        z.push_back({Zeit_Text(t.Anfang_Stunde, t.Anfang_Minute), Zeit_Text(t.Ende_Stunde, t.Ende_Minute),
                     t.Beschreibung.Text()});
    }
    return z;
}

std::string TerminDateiName(Datum d) {
    char s[32];
    // The year is reduced to two non-negative digits: 2105 gives 05, and -1 gives ((-1 % 100) +
    // 100) % 100 = 99.
    std::snprintf(s, sizeof s, "%02u. %02u. %02d.dat", static_cast<unsigned>(d.day()), static_cast<unsigned>(d.month()),
                  ((static_cast<int>(d.year()) % 100) + 100) % 100);
    return s;
}

} // namespace dateistrg
