// Whatever a time field holds, its hour and minute stay within two digits each; and every
// time that the field can show reads back as itself.
#include "Pruefen.h"
#include "TerminTag.h"
#include "Zeitlesen.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const std::string_view text(reinterpret_cast<const char*>(daten), groesse);
    const auto z = gemeinsam::Zeit_Lesen(text);
    FUZZ_PRUEFEN(z.Stunde <= 99 && z.Minute <= 99);
    if (groesse >= 2) {
        const std::uint8_t h = daten[0] % 100, m = daten[1] % 100;
        FUZZ_PRUEFEN((gemeinsam::Zeit_Lesen(dateistrg::Zeit_Text(h, m)) == gemeinsam::Uhrzeit{h, m}));
    }
    return 0;
}
