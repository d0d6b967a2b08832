// Windows-1252 at the windows' edge: every byte string survives the way to a QString and
// back, and any text keeps one byte per character and, where it is storable, its content.
#include "Pruefen.h"
#include "Zeichensatz.h"

#include <string>

using namespace gemeinsam;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const std::string bytes(reinterpret_cast<const char*>(daten), groesse);
    FUZZ_PRUEFEN(NachCp1252(AusCp1252(bytes)) == bytes);

    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(daten), static_cast<qsizetype>(groesse / 2));
    const std::string gespeichert = NachCp1252(text);
    FUZZ_PRUEFEN(gespeichert.size() == static_cast<std::size_t>(text.size()));
    bool speicherbar = true;
    for (QChar c : text) speicherbar = speicherbar && IstSpeicherbar(c);
    if (speicherbar) FUZZ_PRUEFEN(AusCp1252(gespeichert) == text);
    // The field keeps what can be stored, and only that; storable text passes unchanged.
    int pos = static_cast<int>(text.size() / 2);
    QString kopie = text;
    FUZZ_PRUEFEN(Cp1252Validator().validate(kopie, pos) == QValidator::Acceptable);
    for (QChar c : kopie) FUZZ_PRUEFEN(IstSpeicherbar(c));
    FUZZ_PRUEFEN(kopie.size() <= text.size() && pos >= 0 && pos <= kopie.size());
    if (speicherbar) FUZZ_PRUEFEN(kopie == text && pos == static_cast<int>(text.size() / 2));
    return 0;
}
