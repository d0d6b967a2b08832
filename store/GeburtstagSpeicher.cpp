/*
 * Reads, writes, deletes and changes birthday day files through one Speicher, which sets
 * dateiFehler_ and reports with the texts from Geburtstag_Meldung. A read decodes the record only
 * when no error was set. A write encodes the record and hands back the save stamp. A change gives
 * Tag_Aendern this record type's steps for saving, deleting and testing for emptiness.
 */
#include "GeburtstagSpeicher.h"
#include "Satz.h"

#include <algorithm>

namespace dateistrg {

// Code 8, and any code not listed, falls to the default text with its number.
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

void GeburtstagSpeicher::GeburtstagTag_Lesen(const std::string& name, TGeburtstagTag& tag, Stand* stand) {
    GeburtstagTag_Bytes b{};
    speicher_.Satz_Lesen(b, name, stand);
    // On any error the caller's tag keeps what it held before.
    if (dateiFehler_ == 0) tag = Dekodieren_GeburtstagTag(b);
}

void GeburtstagSpeicher::GeburtstagTag_Schreiben(const std::string& name, TGeburtstagTag& tag) {
    GeburtstagTag_Bytes b = Kodieren(tag);
    speicher_.Satz_Schreiben(b, name);
    // Satz_Schreiben wrote the save stamp into the first four bytes of b, so the caller's record
    // takes the stamp it was saved with.
    tag.Stempel = LiesU32(b.data());
}

void GeburtstagSpeicher::GeburtstagDatei_Loeschen(const std::string& name) { speicher_.Datei_Loeschen(name); }

Aenderung GeburtstagSpeicher::GeburtstagTag_Aendern(
    const std::string& name, Tagesstand<TGeburtstagTag>& tag,
    const std::function<void(const std::string&, TGeburtstagTag&, Stand&)>& laden,
    const std::function<std::optional<std::string>(TGeburtstagTag&)>& aendern,
    const std::function<void(const TGeburtstagTag&)>& zeigen, std::string& grund) {
    const Tagesart<TGeburtstagTag> art{
        laden,
        [this](const std::string& n, const TGeburtstagTag& t, const Stand& erwartet, Stand& neu) {
            // The save step encodes the record and passes erwartet on, so that the write goes
            // ahead only while the file still matches it. neu receives the new state.
            GeburtstagTag_Bytes b = Kodieren(t);
            return speicher_.Satz_Schreiben(b, n, &erwartet, &neu);
        },
        [this](const std::string& n, const Stand& erwartet) { return speicher_.Datei_Loeschen(n, &erwartet); },
        [](const TGeburtstagTag& t) {
            // A day counts as empty when no slot has a name; years alone do not count.
            return std::all_of(t.Geburtstage.begin(), t.Geburtstage.end(),
                               [](const TGeburtstag& g) { return g.Name.Leer(); });
        }};
    const Aenderung e = Tag_Aendern(speicher_, art, name, tag, aendern, zeigen, grund);
    // The stamp comes from the new state's first four bytes when it has at least four; otherwise
    // the record keeps its own.
    tag.tag.Stempel = tag.stand.inhalt.size() >= 4 ? LiesU32(tag.stand.inhalt.data()) : tag.tag.Stempel;
    return e;
}

} // namespace dateistrg
