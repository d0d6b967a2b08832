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
    if (!name) return false; // cancelled: the day, the list and the file stay as they were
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
