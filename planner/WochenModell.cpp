/*
 * Implements the week model: paging the displayed Monday, reading the seven day files through the
 * store, and changing a day only through a callback that the store runs on a day record. Editing
 * copies the day into Bearbeitungstag first (Kopie_Machen), the editor dialog fills the chosen
 * slot, and Termin_Uebernehmen searches the record the store hands it for the appointment again.
 * Another program's change is therefore reported as a refusal text instead of being written over.
 * The folder watch keeps Ordner_Fehlt current, and GeheZu_Datum turns a chosen date into its
 * week's Monday or an error text.
 */
#include "WochenModell.h"

#include <algorithm>
#include <cctype>

namespace planer {
using namespace dateistrg;

// Sunday narrows above 3 rows, the other days above 4. With 4 rows Sunday gets 141 (4 > 3), while
// Monday keeps 157 (4 > 4 is false).
int Beschreibungsbreite(int d, int zeilen) {
    return zeilen > (d == 6 ? 3 : 4) ? Breite_Termin_Schmal : Breite_Termin_Breit;
}

TWochenModell::TWochenModell(TerminSpeicher& speicher, plattform::Uhr& uhr)
    : speicher_(speicher), uhr_(uhr), ordner_(speicher, "Die Woche zeigt die Termine", "lässt sich die Woche") {
    // Ordner_Fehlt is updated before the window's handler runs, so the handler reads the new
    // state.
    ordner_.Anzeigen = [this] {
        Ordner_Fehlt = ordner_.Fehlt();
        if (Ordner_Anzeigen) Ordner_Anzeigen();
    };
    // Every record starts empty, so a list shows nothing until Laden has read its file.
    TerminTag_Leeren(Bearbeitungstag);
    for (auto& t : Woche)
        TerminTag_Leeren(t);
}

Datum TWochenModell::Heute() const { return DatumVon(uhr_.jetzt()); }
void TWochenModell::Wochenstart() { Angezeigte_Woche = Wochenanfang(Heute()); }
// Paging only moves the Monday by seven days; the files of the new week are read by a following
// Laden.
void TWochenModell::Naechste_Woche() { Angezeigte_Woche = PlusTage(Angezeigte_Woche, 7); }
void TWochenModell::Vorherige_Woche() { Angezeigte_Woche = PlusTage(Angezeigte_Woche, -7); }
// Gezeigt(d) bundles Woche[d], Staende[d] and gesehen_[d], so each read also records the state
// that later change checks compare against.
void TWochenModell::Laden() {
    for (int d = 0; d < 7; ++d)
        speicher_.Zeigen(TerminDateiName(Tag(d)), Gezeigt(d));
}

std::vector<int> TWochenModell::Aenderungen_Laden() {
    const Ordnerlage lage = ordner_.Nachsehen();
    // Without the folder every day would read as empty: what was last read stays shown.
    if (lage == Ordnerlage::Gegangen || lage == Ordnerlage::Weg) return {};
    std::vector<int> geaendert;
    // A folder that came back is read whole, and all seven days are reported without the cheap
    // per-file check.
    if (lage == Ordnerlage::Zurueck) {
        Laden();
        for (int d = 0; d < 7; ++d)
            geaendert.push_back(d);
        return geaendert;
    }
    // Otherwise only the days whose Nachschauen reports a change are given back, so the caller
    // redraws just those.
    for (int d = 0; d < 7; ++d)
        if (speicher_.Nachschauen(TerminDateiName(Tag(d)), Gezeigt(d))) geaendert.push_back(d);
    return geaendert;
}

bool TWochenModell::Aenderbar(int d) {
    if (!ordner_.Da()) return false;
    return speicher_.Aenderbar(TerminDateiName(Tag(d)), Gezeigt(d), [&] {
        if (Tag_Anzeigen) Tag_Anzeigen(d);
    });
}

// d is 0 for Monday through 6 for Sunday, counted from Angezeigte_Woche.
Datum TWochenModell::Tag(int d) const { return PlusTage(Angezeigte_Woche, d); }
std::string TWochenModell::Tagestitel(int d) const { return Tag_Text(Tag(d)); }
int TWochenModell::Anzahl(int d) const { return TerminTag_Anzahl(Woche[d]); }

// The whole day is copied, so the editor works on a copy and Woche stays as read until the store
// accepts the change. d (0..6) and an index up to Max_Termine fit in uint8_t.
void TWochenModell::Kopie_Machen(int d, int index) {
    Bearbeitungstag_Nr = static_cast<std::uint8_t>(d);
    Bearbeitungstag = Woche[d];
    Bearbeitungsindex = static_cast<std::uint8_t>(index);
}

void TWochenModell::Neu_Vorbereiten(int d) {
    Bearbeitung_OK = 0;
    // A new appointment takes the first free slot: on a day with 3 appointments that is slot 3.
    // Bearbeitung_OK stays 0 unless the editor confirms, so a cancelled dialog saves nothing.
    Kopie_Machen(d, Anzahl(d));
    Bearbeitung_Neu = true;
}

void TWochenModell::Bearbeiten_Vorbereiten(int d, int zeile) {
    Bearbeitung_OK = 0;
    Kopie_Machen(d, zeile);
    Bearbeitung_Neu = false;
    // The appointment as it was, used to find it again in the stored day.
    Bearbeitung_Alt = Woche[d].Termine[zeile];
}

namespace {
// What the user hears when another program's change leaves no room for theirs.
constexpr const char* Tag_Geaendert = "Inzwischen hat ein anderes Programm diesen Tag geändert.";
constexpr const char* Termin_Weg =
    "Inzwischen hat ein anderes Programm diesen Termin geändert oder gelöscht.\r\rDer Tag zeigt nun, was "
    "gespeichert ist.";
} // namespace

// The callback returns nullopt to accept its change to the record, or a text that refuses the
// change and carries the reason.
void TWochenModell::Aendern(int d, const std::function<std::optional<std::string>(TTerminTag&)>& aendern) {
    // The folder may have gone since the editor opened.
    if (!ordner_.Da()) return;
    speicher_.Aendern(TerminDateiName(Tag(d)), Gezeigt(d), aendern, [&] {
        if (Tag_Anzeigen) Tag_Anzeigen(d);
    });
}

void TWochenModell::Termin_Uebernehmen(int d) {
    // Taken as values before the callback, so the callback works with fixed data and not with the
    // model's editing fields.
    const TTermin t = Bearbeitungstag.Termine[Bearbeitungsindex];
    const bool neu = Bearbeitung_Neu;
    const TTermin alt = Bearbeitung_Alt;
    const int bevorzugt = Bearbeitungsindex;
    Aendern(d, [&](TTerminTag& tag) -> std::optional<std::string> {
        int index = bevorzugt;
        if (neu) {
            // A new appointment goes after the stored day's last one, whose count may differ from
            // the shown day's. At Max_Termine it is refused.
            index = TerminTag_Anzahl(tag);
            if (index >= Max_Termine)
                return std::string("Der Termin wurde nicht gespeichert!\r\r") + Tag_Geaendert +
                       " An ihm stehen nun schon 20 Termine.";
        } else if ((index = Termin_Finden(tag, alt, bevorzugt)) < 0) {
            return std::string("Die Änderung wurde nicht gespeichert!\r\r") + Termin_Weg;
        }
        // The new times are checked against the stored day, for the slot being written; a reason
        // text refuses the change.
        if (auto f = Termin_Pruefen(tag, static_cast<std::uint8_t>(index), t.Anfang_Stunde, t.Anfang_Minute,
                                    t.Ende_Stunde, t.Ende_Minute))
            return std::string(neu ? "Der Termin" : "Die Änderung") + " wurde nicht gespeichert!\r\r" + Tag_Geaendert +
                   " " + *f;
        tag.Termine[index] = t;
        // Sorting after the write moves the new or changed appointment to its place.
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
        // n reaches at least k + 1, so the found slot is always within the shift. With 3
        // appointments and k = 1, slot 2 moves into slot 1 and slot 2 is cleared.
        const int n = std::max(TerminTag_Anzahl(tag), k + 1);
        for (int i = k; i + 1 < n; ++i)
            tag.Termine[i] = tag.Termine[i + 1];
        TerminSlot_Leeren(tag.Termine[n - 1]);
        return std::nullopt;
    });
}

namespace {
// Digits with blanks around them and at most one full stop after them.
std::optional<int> Jahr_Lesen(const std::string& text) {
    // For example, " 03. " gives 3, while "2003x" and an empty text give nothing.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    const std::size_t anfang = i;
    long wert = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        // The cap keeps a long run of digits from overflowing; such a year is still rejected later
        // as above 9999.
        wert = std::min(wert * 10 + (text[i] - '0'), 100000L);
        ++i;
    }
    if (i == anfang) return std::nullopt;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && text[i] == '.') ++i;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i != text.size()) return std::nullopt;
    return static_cast<int>(wert);
}
} // namespace

GeheZu_Ergebnis GeheZu_Datum(int tag, int monat, const std::string& jahrText, int aktuellesJahr) {
    auto jahr = Jahr_Lesen(jahrText);
    // Up to two digits take the current century: "03" in 2024 becomes 2003, and "99" becomes 2099.
    if (jahr && *jahr <= 99) *jahr += 100 * (aktuellesJahr / 100);
    if (jahr && *jahr >= 1 && *jahr <= 9999 && monat >= 1 && monat <= 12 && tag >= 1 &&
        tag <= TageImMonat(*jahr, monat))
        return {Wochenanfang(MachDatum(*jahr, monat, tag)), {}};
    // The day is written with two digits, the month as a number and the year as typed: day 31,
    // month 4 and "2003" give '31.4.2003'.
    char tt[16];
    std::snprintf(tt, sizeof tt, "%02d", tag);
    std::string fehler = "'%s' ist kein gültiges Datum";
    fehler.replace(fehler.find("%s"), 2, tt + ("." + std::to_string(monat)) + "." + jahrText);
    return {std::nullopt, fehler};
}

} // namespace planer
