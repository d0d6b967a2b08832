// The year field's text rule: a value is always within the field's range, and every value
// in the range, written as the field writes it, reads back as itself.
#include "AufAb.h"
#include "Pruefen.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(daten), static_cast<qsizetype>(groesse / 2));
    for (const auto& [min, max] : {std::pair{0, 9999}, std::pair{1, 9999}, std::pair{1900, 2100}}) {
        const auto wert = Jahrfeld_Wert(text, min, max);
        FUZZ_PRUEFEN(!wert || (*wert >= min && *wert <= max));
    }
    if (groesse >= 2) {
        const int v = (daten[0] | daten[1] << 8) % 10000;
        FUZZ_PRUEFEN(Jahrfeld_Wert(QString::number(v), 0, 9999) == v);
    }
    return 0;
}
