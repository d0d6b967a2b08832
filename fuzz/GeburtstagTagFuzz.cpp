// A birthday file from anywhere: decoding keeps every byte, alignment included, and names
// never grow beyond their field.
#include "GeburtstagTag.h"
#include "Pruefen.h"

#include <algorithm>

using namespace dateistrg;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    GeburtstagTag_Bytes roh{};
    std::copy_n(daten, std::min(groesse, roh.size()), roh.begin());
    const TGeburtstagTag tag = Dekodieren_GeburtstagTag(roh);
    FUZZ_PRUEFEN(Kodieren(tag) == roh);
    for (const auto& g : tag.Geburtstage) FUZZ_PRUEFEN(g.Name.Text().size() <= 20);
    return 0;
}
