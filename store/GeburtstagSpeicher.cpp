#include "GeburtstagSpeicher.h"

namespace dateistrg {

std::string Geburtstag_Meldung(std::uint8_t c) {
    switch (c) {
    case 1: return "Die Geburtstagdatei konnte nicht erstellt werden!";
    case 2: return "Die Geburtstagdatei konnte nicht geöffnet werden!";
    case 3: return "Die Geburtstagdatei konnte nicht gespeichert werden!";
    case 4: return "Die Geburtstagdatei konnte nicht gelesen werden!";
    case 5: return "Die Geburtstagdatei konnte nicht geschlossen werden!";
    case 6: return "Die Zeit der Geburtstagdatei konnte nicht geändert werden!";
    case 7: return "Die Geburtstagdatei wurde geändert!";
    case 9: return "Die Geburtstagdatei konnte nicht gelöscht werden!";
    default: return "Unbekannter Fehler " + std::to_string(c) + "!";
    }
}

GeburtstagSpeicher::GeburtstagSpeicher(Umgebung u)
    : speicher_(u, Geburtstag_Meldung, dateiFehler_, code::GeburtstagZeitSetzen) {}

void GeburtstagSpeicher::GeburtstagTag_Lesen(const std::string& name, TGeburtstagTag& tag) {
    GeburtstagTag_Bytes b{};
    speicher_.Satz_Lesen(b, name);
    if (dateiFehler_ == 0) tag = Dekodieren_GeburtstagTag(b);
}

void GeburtstagSpeicher::GeburtstagTag_Schreiben(const std::string& name, TGeburtstagTag& tag) {
    GeburtstagTag_Bytes b = Kodieren(tag);
    tag.Stempel = speicher_.Satz_Schreiben(b, name);
}

void GeburtstagSpeicher::GeburtstagDatei_Loeschen(const std::string& name) { speicher_.Datei_Loeschen(name); }

} // namespace dateistrg
