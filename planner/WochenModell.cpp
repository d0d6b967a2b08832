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
void TWochenModell::Laden() {
    // The look before the read: a change in between shows at the next look.
    for (int d = 0; d < 7; ++d) speicher_.Ansehen(TerminDateiName(Tag(d)), gesehen_[d]);
    speicher_.Woche_Laden(Angezeigte_Woche, Woche, Staende);
}

void TWochenModell::Tag_Laden(int d) { speicher_.TerminTag_Laden(TerminDateiName(Tag(d)), Woche[d], Staende[d]); }

std::vector<int> TWochenModell::Aenderungen_Laden() {
    std::vector<int> geaendert;
    for (int d = 0; d < 7; ++d) {
        if (!speicher_.Anders_Als(TerminDateiName(Tag(d)), gesehen_[d], Staende[d])) continue;
        Tag_Laden(d);
        geaendert.push_back(d);
    }
    return geaendert;
}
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
    Bearbeitung_Neu = true;
}

void TWochenModell::Bearbeiten_Vorbereiten(int d, int zeile) {
    Bearbeitung_OK = 0;
    Kopie_Machen(d, zeile);
    Bearbeitung_Neu = false;
    Bearbeitung_Alt = Woche[d].Termine[zeile];
}

namespace {
// What the user hears when another program's change leaves no room for theirs.
constexpr const char* Tag_Geaendert = "Inzwischen hat ein anderes Programm diesen Tag geändert.";
constexpr const char* Termin_Weg =
    "Inzwischen hat ein anderes Programm diesen Termin geändert oder gelöscht.\r\rDer Tag zeigt nun, was "
    "gespeichert ist.";
} // namespace

int Termin_Finden(const TTerminTag& tag, const TTermin& t, int bevorzugt) {
    auto gleich = [&](const TTermin& s) {
        return !s.Beschreibung.Leer() && s.Beschreibung.Text() == t.Beschreibung.Text() &&
               s.Anfang_Stunde == t.Anfang_Stunde && s.Anfang_Minute == t.Anfang_Minute &&
               s.Ende_Stunde == t.Ende_Stunde && s.Ende_Minute == t.Ende_Minute;
    };
    if (bevorzugt >= 0 && bevorzugt < Max_Termine && gleich(tag.Termine[bevorzugt])) return bevorzugt;
    for (int i = 0; i < Max_Termine; ++i)
        if (gleich(tag.Termine[i])) return i;
    return -1;
}

void TWochenModell::Aendern(int d, const std::function<std::optional<std::string>(TTerminTag&)>& aendern) {
    Tagesstand<TTerminTag> tag{Woche[d], Staende[d]};
    std::string grund;
    const auto e = speicher_.TerminTag_Aendern(
        TerminDateiName(Tag(d)), tag, aendern,
        [&](const TTerminTag& neu) {
            Woche[d] = neu;
            if (Tag_Anzeigen) Tag_Anzeigen(d);
        },
        grund);
    Woche[d] = tag.tag;
    Staende[d] = tag.stand;
    gesehen_[d].bekannt = false;
    if (e == Aenderung::Gespeichert || e == Aenderung::Fehler) return;
    if (Tag_Anzeigen) Tag_Anzeigen(d);
    speicher_.Hinweis_Melden(grund);
}

void TWochenModell::Termin_Uebernehmen(int d) {
    const TTermin t = Bearbeitungstag.Termine[Bearbeitungsindex];
    const bool neu = Bearbeitung_Neu;
    const TTermin alt = Bearbeitung_Alt;
    const int bevorzugt = Bearbeitungsindex;
    Aendern(d, [&](TTerminTag& tag) -> std::optional<std::string> {
        int index = bevorzugt;
        if (neu) {
            index = TerminTag_Anzahl(tag);
            if (index >= Max_Termine)
                return std::string("Der Termin wurde nicht gespeichert!\r\r") + Tag_Geaendert +
                       " An ihm stehen nun schon 20 Termine.";
        } else if ((index = Termin_Finden(tag, alt, bevorzugt)) < 0) {
            return std::string("Die Änderung wurde nicht gespeichert!\r\r") + Termin_Weg;
        }
        if (auto f = Termin_Pruefen(tag, static_cast<std::uint8_t>(index), t.Anfang_Stunde, t.Anfang_Minute,
                                    t.Ende_Stunde, t.Ende_Minute))
            return std::string(neu ? "Der Termin" : "Die Änderung") + " wurde nicht gespeichert!\r\r" +
                   Tag_Geaendert + " " + *f;
        tag.Termine[index] = t;
        Termine_Sortieren(tag);
        return std::nullopt;
    });
}

void TWochenModell::Termin_Loeschen(int d, int zeile) {
    Kopie_Machen(d, zeile);
    const TTermin alt = Woche[d].Termine[zeile];
    Aendern(d, [&](TTerminTag& tag) -> std::optional<std::string> {
        const int k = Termin_Finden(tag, alt, zeile);
        if (k < 0) return std::string("Der Termin wurde nicht gelöscht!\r\r") + Termin_Weg;
        const int n = std::max(TerminTag_Anzahl(tag), k + 1);
        for (int i = k; i + 1 < n; ++i) tag.Termine[i] = tag.Termine[i + 1];
        TerminSlot_Leeren(tag.Termine[n - 1]);
        return std::nullopt;
    });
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
