// A day file from anywhere: decoding never reads beyond its fields, and encoding the result
// gives back every byte, so a record passes through the planner unchanged.
#include "Pruefen.h"
#include "TerminTag.h"

#include <algorithm>

using namespace dateistrg;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    TerminTag_Bytes roh{};
    std::copy_n(daten, std::min(groesse, roh.size()), roh.begin());
    const TTerminTag tag = Dekodieren_TerminTag(roh);
    FUZZ_PRUEFEN(Kodieren(tag) == roh);
    for (const auto& t : tag.Termine) FUZZ_PRUEFEN(t.Beschreibung.Text().size() <= 255);
    const auto zeilen = TerminZeilen(tag);
    FUZZ_PRUEFEN(zeilen.size() <= TerminTage_Slots);
    FUZZ_PRUEFEN(static_cast<std::size_t>(TerminTag_Anzahl(tag)) <= TerminTage_Slots);
    return 0;
}
