#include "WochenModell.h"
#include "Sortieren.h"

#include <algorithm>
#include <cctype>

namespace planer {
using namespace dateistrg;

void Termine_Sortieren(TTerminTag& tag) {
    // By start time; an empty slot (99:99) sorts behind every appointment.
    Slots_Sortieren(tag.Termine, [](const TTermin& a, const TTermin& b) {
        return Zeit_Minuten(a.Anfang_Stunde, a.Anfang_Minute) < Zeit_Minuten(b.Anfang_Stunde, b.Anfang_Minute);
    });
}

int Beschreibungsbreite(int d, int zeilen) {
    return zeilen > (d == 6 ? 3 : 4) ? Breite_Termin_Schmal : Breite_Termin_Breit;
}

TWochenModell::TWochenModell(TerminSpeicher& speicher, plattform::Uhr& uhr) : speicher_(speicher), uhr_(uhr) {
    TerminTag_Leeren(Bearbeitungstag);
    for (auto& t : Woche) TerminTag_Leeren(t);
}

Datum TWochenModell::Heute() const { return DatumVon(uhr_.jetzt()); }
void TWochenModell::Wochenstart() { Angezeigte_Woche = Wochenanfang(Heute()); }
void TWochenModell::Naechste_Woche() { Angezeigte_Woche = PlusTage(Angezeigte_Woche, 7); }
void TWochenModell::Vorherige_Woche() { Angezeigte_Woche = PlusTage(Angezeigte_Woche, -7); }
void TWochenModell::Laden() { speicher_.Woche_Laden(Angezeigte_Woche, Woche); }
Datum TWochenModell::Tag(int d) const { return PlusTage(Angezeigte_Woche, d); }
std::string TWochenModell::Tagestitel(int d) const { return Tag_Text(Tag(d)); }
int TWochenModell::Anzahl(int d) const { return TerminTag_Anzahl(Woche[d]); }

void TWochenModell::Kopie_Machen(int d, int index) {
    Bearbeitungstag_Nr = static_cast<std::uint8_t>(d);
    Bearbeitungstag = Woche[d];
    Bearbeitungsindex = static_cast<std::uint8_t>(index);
}

void TWochenModell::Neu_Vorbereiten(int d) {
    Bearbeitung_OK = 0;
    Kopie_Machen(d, Anzahl(d));
}

void TWochenModell::Bearbeiten_Vorbereiten(int d, int zeile) {
    Bearbeitung_OK = 0;
    Kopie_Machen(d, zeile);
}

void TWochenModell::Termin_Uebernehmen(int d) {
    Woche[d].Termine[Bearbeitungsindex] = Bearbeitungstag.Termine[Bearbeitungsindex];
    Termine_Sortieren(Woche[d]);
    if (Tag_Anzeigen) Tag_Anzeigen(d);
    speicher_.TerminTag_Schreiben(Woche[d], TerminDateiName(Tag(d)));
}

void TWochenModell::Termin_Loeschen(int d, int zeile) {
    Kopie_Machen(d, zeile);
    const int n = TerminTag_Anzahl(Bearbeitungstag);
    for (int k = zeile; k + 1 < n; ++k) Bearbeitungstag.Termine[k] = Bearbeitungstag.Termine[k + 1];
    if (n > 0) TerminSlot_Leeren(Bearbeitungstag.Termine[n - 1]);
    Woche[d] = Bearbeitungstag;
    const std::string name = TerminDateiName(Tag(d));
    if (Bearbeitungstag.Termine[0].Beschreibung.Leer())
        speicher_.TerminDatei_Loeschen(name);
    else
        speicher_.TerminTag_Schreiben(Bearbeitungstag, name);
    if (Tag_Anzeigen) Tag_Anzeigen(d);
}

std::optional<std::string> Termin_Pruefen(const TTerminTag& tag, std::uint8_t index, std::uint8_t as,
                                          std::uint8_t am, std::uint8_t es, std::uint8_t em) {
    if (as > 23 || es > 23) return "Der Wert für die Stunde muss zwischen 0 und 23 liegen!";
    if (am > 59 || em > 59) return "Der Wert für die Minute muss zwischen 0 und 59 liegen!";
    const int S = Zeit_Minuten(as, am), E = Zeit_Minuten(es, em);
    if (E - S < 1) return "Ein Termin muss mindestens 1 Minute dauern!";
    for (int i = 0; i < Max_Termine; ++i) {
        if (i == index) continue;
        const TTermin& t = tag.Termine[i];
        const int s = Zeit_Minuten(t.Anfang_Stunde, t.Anfang_Minute);
        const int e = Zeit_Minuten(t.Ende_Stunde, t.Ende_Minute);
        if (s == S) return "Zu diesem Zeitpunkt beginnt bereits ein Termin!";
        if (e == E) return "Zu diesem Zeitpunkt endet bereits ein Termin!";
        if (s < S && S < e) return "Zum Zeitpunkt des Terminanfangs ist bereits ein anderer Termin aktiv!";
        if (s < E && E < e) return "Zum Zeitpunkt des Terminendes ist bereits ein anderer Termin aktiv!";
        if (S < s && e < E) return "In diesem Zeitraum ist bereits ein anderer Termin aktiv!";
    }
    return std::nullopt;
}

void Termin_Eintragen(TTerminTag& tag, std::uint8_t index, const std::string& beschreibung, std::uint8_t as,
                      std::uint8_t am, std::uint8_t es, std::uint8_t em) {
    TTermin& t = tag.Termine[index];
    t.Beschreibung.Setzen(beschreibung);
    t.Anfang_Stunde = as;
    t.Anfang_Minute = am;
    t.Ende_Stunde = es;
    t.Ende_Minute = em;
}

namespace {
// Digits with blanks around them and at most one full stop after them.
std::optional<int> Jahr_Lesen(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t anfang = i;
    long wert = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        wert = std::min(wert * 10 + (text[i] - '0'), 100000L);
        ++i;
    }
    if (i == anfang) return std::nullopt;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] == '.') ++i;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i != text.size()) return std::nullopt;
    return static_cast<int>(wert);
}
} // namespace

GeheZu_Ergebnis GeheZu_Datum(int tag, int monat, const std::string& jahrText, int aktuellesJahr) {
    auto jahr = Jahr_Lesen(jahrText);
    if (jahr && *jahr <= 99) *jahr += 100 * (aktuellesJahr / 100);
    if (jahr && *jahr >= 1 && *jahr <= 9999 && monat >= 1 && monat <= 12 && tag >= 1 &&
        tag <= TageImMonat(*jahr, monat))
        return {Wochenanfang(MachDatum(*jahr, monat, tag)), {}};
    char tt[16];
    std::snprintf(tt, sizeof tt, "%02d", tag);
    std::string fehler = "'%s' ist kein gültiges Datum";
    fehler.replace(fehler.find("%s"), 2, tt + ("." + std::to_string(monat)) + "." + jahrText);
    return {std::nullopt, fehler};
}

} // namespace planer
