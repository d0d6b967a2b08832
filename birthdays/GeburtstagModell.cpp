/*
 * Holds one calendar day's birthdays for the window: the loaded file's name, the day as read, what
 * was read of it, and a watch on the working folder. Loading, the look for outside changes and
 * every edit reach the store through Gezeigt(), which bundles Aktueller_Tag, Stand and gesehen_ so
 * that the store can refresh all three together. Each edit runs a closure on the day as the file
 * holds it now, finds its slot there anew and saves. Liste_Anzeigen is called back so the window
 * can redraw. Until Tag_Laden has set name_, Aenderung_Laden and Aenderbar give false.
 */
#include "GeburtstagModell.h"

#include <algorithm>
#include <chrono>

namespace festora {
using namespace dateistrg;

TGeburtstagModell::TGeburtstagModell(GeburtstagSpeicher& speicher)
    : speicher_(speicher), ordner_(speicher, "Die Liste zeigt die Geburtstage", "lassen sich die Geburtstage") {
    // Ordner_Fehlt is set before the window's callback runs, so the callback reads the new state.
    ordner_.Anzeigen = [this] {
        Ordner_Fehlt = ordner_.Fehlt();
        if (Ordner_Anzeigen) Ordner_Anzeigen();
    };
}

void TGeburtstagModell::Tag_Laden(int tag, int monat) {
    name_ = GeburtstagDateiName(tag, monat);
    speicher_.Zeigen(name_, Gezeigt());
}

bool TGeburtstagModell::Aenderung_Laden() {
    const Ordnerlage lage = ordner_.Nachsehen();
    // Without the folder the day would read as empty: what was last read stays shown.
    if (name_.empty() || lage == Ordnerlage::Gegangen || lage == Ordnerlage::Weg) return false;
    // When the folder is back, the day is read in full rather than with the cheap look, since its
    // file may have changed meanwhile.
    if (lage == Ordnerlage::Zurueck) {
        speicher_.Zeigen(name_, Gezeigt());
        return true;
    }
    // Gives whether the store read the day anew.
    return speicher_.Nachschauen(name_, Gezeigt());
}

bool TGeburtstagModell::Aenderbar() {
    if (name_.empty() || !ordner_.Da()) return false;
    return speicher_.Aenderbar(name_, Gezeigt(), [this] {
        if (Liste_Anzeigen) Liste_Anzeigen();
    });
}

std::vector<std::string> TGeburtstagModell::Namen() const {
    std::vector<std::string> namen;
    for (const auto& g : Aktueller_Tag.Geburtstage)
        if (!g.Name.Leer()) namen.push_back(g.Name.Text());
    return namen;
}

std::vector<int> TGeburtstagModell::Belegte_Tage(int monat, int jahr) {
    using namespace std::chrono;
    // The month's last day for the given year: February gives 29 for 2004 and 28 for 2003.
    const unsigned letzter = unsigned(year_month_day_last(year(jahr), month_day_last(month(unsigned(monat)))).day());
    std::vector<int> tage;
    for (int tag = 1; tag <= int(letzter); ++tag)
        if (speicher_.Belegt(GeburtstagDateiName(tag, monat))) tage.push_back(tag);
    return tage;
}

int TGeburtstagModell::Anzahl() const { return static_cast<int>(Namen().size()); }

bool TGeburtstagModell::Geburtstag_Uebernehmen(int index, const std::optional<std::string>& name, std::int32_t jahr,
                                               int tag, int monat) {
    if (!name) {
        // Cancelled: the day, the list and the file stay as they were. A new entry says
        // so; an edit must not save, or the name would take the year field's year.
        if (index >= Anzahl()) speicher_.Hinweis_Melden(Meldung_Kein_Name);
        return false;
    }
    if (name->size() > Max_Namenslaenge) speicher_.Hinweis_Melden(Meldung_Zu_Lang);
    if (name->empty()) {
        speicher_.Hinweis_Melden(Meldung_Kein_Name);
        return false;
    }
    // An index at or behind the count of names is a new entry, e.g. index 3 with three names.
    const bool neu = index >= Anzahl();
    // Copied before the change, so that the entry can be looked for in the day as it is read
    // again.
    const TGeburtstag alt = Aktueller_Tag.Geburtstage[index];
    TGeburtstag g;
    g.Name.Setzen(*name);
    g.Jahr = jahr;
    Aendern(tag, monat, [&](TGeburtstagTag& t) -> std::optional<std::string> {
        int k = index;
        if (neu) {
            // The first free place of the day as it is now.
            k = static_cast<int>(std::find_if(t.Geburtstage.begin(), t.Geburtstage.end(),
                                              [](const TGeburtstag& s) { return s.Name.Leer(); }) -
                                 t.Geburtstage.begin());
            // With no empty slot, find_if gives the end, so k equals the slot count.
            if (k >= Max_Geburtstage) return std::string(Meldung_Voll);
        } else if ((k = Geburtstag_Finden(t, alt, index)) < 0) {
            return std::string("Die Änderung wurde nicht gespeichert!\r\r") + Meldung_Weg;
        }
        t.Geburtstage[k] = g;
        Geburtstage_Sortieren(t);
        return std::nullopt;
    });
    return true;
}

void TGeburtstagModell::Aendern(int tag, int monat,
                                const std::function<std::optional<std::string>(TGeburtstagTag&)>& aendern) {
    // The folder may have gone since the input box opened.
    if (!ordner_.Da()) return;
    speicher_.Aendern(GeburtstagDateiName(tag, monat), Gezeigt(), aendern, [this] {
        if (Liste_Anzeigen) Liste_Anzeigen();
    });
}

void TGeburtstagModell::Geburtstag_Loeschen(int k, int tag, int monat) {
    const TGeburtstag alt = Aktueller_Tag.Geburtstage[k];
    Aendern(tag, monat, [&](TGeburtstagTag& t) -> std::optional<std::string> {
        const int i = Geburtstag_Finden(t, alt, k);
        if (i < 0) return std::string("Der Geburtstag wurde nicht gelöscht!\r\r") + Meldung_Weg;
        auto& s = t.Geburtstage;
        int letzter = i;
        // Moves each following name up one slot. With names in slots 0 to 3 and slot 1 deleted,
        // slot 2 goes to 1, slot 3 goes to 2, and slot 3 is emptied.
        while (letzter + 1 < Max_Geburtstage && !s[letzter + 1].Name.Leer()) {
            s[letzter] = s[letzter + 1];
            ++letzter;
        }
        // A slot counts as empty by a name length of 0; its year is cleared too.
        s[letzter].Name.Laenge = 0;
        s[letzter].Jahr = 0;
        return std::nullopt;
    });
}

} // namespace festora
