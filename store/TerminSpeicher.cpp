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

void TerminSpeicher::TerminTag_Lesen(TTerminTag& tag, const std::string& name, Stand* stand) {
    TerminTag_Bytes b{};
    speicher_.Satz_Lesen(b, name, stand);
    if (dateiFehler_ == 0) tag = Dekodieren_TerminTag(b);
}

void TerminSpeicher::TerminTag_Schreiben(const TTerminTag& tag, const std::string& name) {
    TerminTag_Bytes b = Kodieren(tag);
    speicher_.Satz_Schreiben(b, name);
}

void TerminSpeicher::TerminDatei_Loeschen(const std::string& name) { speicher_.Datei_Loeschen(name); }

void TerminSpeicher::TerminTag_Laden(const std::string& name, TTerminTag& tag, Stand& stand) {
    stand = {};
    Tag_Laden(
        speicher_, name, tag, [&](TTerminTag& t, const std::string& n) { TerminTag_Lesen(t, n, &stand); },
        [](TTerminTag& t) { TerminTag_Leeren(t); });
}

void TerminSpeicher::Woche_Laden(Datum start, std::span<TTerminTag, 7> tage) {
    Tage_Laden(
        speicher_, start, tage, [](Datum d) { return TerminDateiName(d); },
        [this](TTerminTag& t, const std::string& n) { TerminTag_Lesen(t, n); },
        [](TTerminTag& t) { TerminTag_Leeren(t); });
}

void TerminSpeicher::Woche_Laden(Datum start, std::span<TTerminTag, 7> tage, std::span<Stand, 7> staende) {
    for (int i = 0; i < 7; ++i) TerminTag_Laden(TerminDateiName(PlusTage(start, i)), tage[i], staende[i]);
}

Aenderung TerminSpeicher::TerminTag_Aendern(const std::string& name, Tagesstand<TTerminTag>& tag,
                                            const std::function<std::optional<std::string>(TTerminTag&)>& aendern,
                                            const std::function<void(const TTerminTag&)>& zeigen,
                                            std::string& grund) {
    const Tagesart<TTerminTag> art{
        [this](const std::string& n, TTerminTag& t, Stand& s) { TerminTag_Laden(n, t, s); },
        [this](const std::string& n, const TTerminTag& t, const Stand& erwartet, Stand& neu) {
            TerminTag_Bytes b = Kodieren(t);
            return speicher_.Satz_Schreiben(b, n, &erwartet, &neu);
        },
        [this](const std::string& n, const Stand& erwartet) { return speicher_.Datei_Loeschen(n, &erwartet); },
        [](const TTerminTag& t) { return t.Termine[0].Beschreibung.Leer(); }};
    return Tag_Aendern(speicher_, art, name, tag, aendern, zeigen, grund);
}

} // namespace dateistrg
