#include "TerminSpeicher.h"

namespace dateistrg {

std::string Termin_Meldung(std::uint8_t c) {
    switch (c) {
    case 1: return "Die Termindatei konnte nicht erstellt werden!";
    case 2: return "Die Termindatei konnte nicht geöffnet werden!";
    case 3: return "Die Termindatei konnte nicht gespeichert werden!";
    case 4: return "Die Termindatei konnte nicht gelesen werden!";
    case 5: return "Die Termindatei konnte nicht geschlossen werden!";
    case 6: return "Die Komponente 'Rozova.exe' wurde nicht gefunden!";
    case 7: return "Die Termindatei wurde geändert!";
    case 8: return "Die Komponente 'Festora.exe' wurde nicht gefunden!";
    case 9: return "Die Termindatei konnte nicht gelöscht werden!";
    case code::TerminZeitSetzen: return "Die Zeit der Termindatei konnte nicht geändert werden!";
    default: return "Unbekannter Fehler " + std::to_string(c) + "!";
    }
}

TerminSpeicher::TerminSpeicher(Umgebung u) : speicher_(u, Termin_Meldung, dateiFehler_, code::TerminZeitSetzen) {}

void TerminSpeicher::TerminTag_Lesen(TTerminTag& tag, const std::string& name) {
    TerminTag_Bytes b{};
    speicher_.Satz_Lesen(b, name);
    if (dateiFehler_ == 0) tag = Dekodieren_TerminTag(b);
}

void TerminSpeicher::TerminTag_Schreiben(const TTerminTag& tag, const std::string& name) {
    TerminTag_Bytes b = Kodieren(tag);
    speicher_.Satz_Schreiben(b, name);
}

void TerminSpeicher::TerminDatei_Loeschen(const std::string& name) { speicher_.Datei_Loeschen(name); }

void TerminSpeicher::Woche_Laden(Datum start, std::span<TTerminTag, 7> tage) {
    Tage_Laden(
        speicher_, start, tage, [](Datum d) { return TerminDateiName(d); },
        [this](TTerminTag& t, const std::string& n) { TerminTag_Lesen(t, n); },
        [](TTerminTag& t) { TerminTag_Leeren(t); });
}

} // namespace dateistrg
