#include "GeburtstagModell.h"
#include "Sortieren.h"

#include <algorithm>
#include <cstring>

namespace festora {
using namespace dateistrg;

bool Kleiner(const TGeburtstag& a, const TGeburtstag& b) {
    if (a.Name.Leer()) return false;
    if (b.Name.Leer()) return true;
    const std::size_t n = std::min(a.Name.Groesse(), b.Name.Groesse());
    const int c = std::memcmp(a.Name.Zeichen.data(), b.Name.Zeichen.data(), n); // unsigned bytes
    if (c != 0) return c < 0;
    return a.Name.Groesse() < b.Name.Groesse();
}

void Geburtstage_Sortieren(TGeburtstagTag& tag) { Slots_Sortieren(tag.Geburtstage, Kleiner); }

TGeburtstagModell::TGeburtstagModell(GeburtstagSpeicher& speicher) : speicher_(speicher) {}

void TGeburtstagModell::Tag_Laden(int tag, int monat) {
    dateistrg::Tag_Laden(
        speicher_, GeburtstagDateiName(tag, monat), Aktueller_Tag,
        [this](TGeburtstagTag& t, const std::string& n) { speicher_.GeburtstagTag_Lesen(n, t); },
        GeburtstagTag_Leeren);
    Luecken_Schliessen(Aktueller_Tag);
}

void Luecken_Schliessen(TGeburtstagTag& tag) {
    // A file from another tool may leave empty slots between names. Every line of the list
    // must be the slot of the same number, or a new name would land on an old one; the
    // file itself is written closed only with the next change.
    std::stable_partition(tag.Geburtstage.begin(), tag.Geburtstage.end(),
                          [](const TGeburtstag& g) { return !g.Name.Leer(); });
}

std::vector<std::string> TGeburtstagModell::Namen() const {
    std::vector<std::string> namen;
    for (const auto& g : Aktueller_Tag.Geburtstage)
        if (!g.Name.Leer()) namen.push_back(g.Name.Text());
    return namen;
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
    TGeburtstag& g = Aktueller_Tag.Geburtstage[index];
    g.Name.Setzen(*name);
    g.Jahr = jahr;
    Geburtstage_Sortieren(Aktueller_Tag);
    if (Liste_Anzeigen) Liste_Anzeigen();
    speicher_.GeburtstagTag_Schreiben(GeburtstagDateiName(tag, monat), Aktueller_Tag);
    return true;
}

void TGeburtstagModell::Geburtstag_Loeschen(int k, int tag, int monat) {
    auto& s = Aktueller_Tag.Geburtstage;
    int letzter = k;
    while (letzter + 1 < Max_Geburtstage && !s[letzter + 1].Name.Leer()) {
        s[letzter] = s[letzter + 1];
        ++letzter;
    }
    s[letzter].Name.Laenge = 0;
    s[letzter].Jahr = 0;
    if (Liste_Anzeigen) Liste_Anzeigen();
    const std::string name = GeburtstagDateiName(tag, monat);
    if (Anzahl() > 0)
        speicher_.GeburtstagTag_Schreiben(name, Aktueller_Tag);
    else
        speicher_.GeburtstagDatei_Loeschen(name);
}

} // namespace festora
