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

namespace {
void Laden(GeburtstagSpeicher& speicher, const std::string& name, TGeburtstagTag& tag, Stand& stand) {
    stand = {};
    dateistrg::Tag_Laden(
        speicher, name, tag, [&](TGeburtstagTag& t, const std::string& n) { speicher.GeburtstagTag_Lesen(n, t, &stand); },
        GeburtstagTag_Leeren);
    Luecken_Schliessen(tag);
}
} // namespace

void TGeburtstagModell::Tag_Laden(int tag, int monat) {
    name_ = GeburtstagDateiName(tag, monat);
    // The look before the read: a change in between shows at the next look.
    speicher_.Ansehen(name_, gesehen_);
    Laden(speicher_, name_, Aktueller_Tag, Stand);
}

bool TGeburtstagModell::Aenderung_Laden() {
    if (name_.empty() || !speicher_.Anders_Als(name_, gesehen_, Stand)) return false;
    Laden(speicher_, name_, Aktueller_Tag, Stand);
    return true;
}

int Geburtstag_Finden(const TGeburtstagTag& tag, const TGeburtstag& g, int bevorzugt) {
    auto gleich = [&](const TGeburtstag& s) {
        return !s.Name.Leer() && s.Name.Text() == g.Name.Text() && s.Jahr == g.Jahr;
    };
    if (bevorzugt >= 0 && bevorzugt < Max_Geburtstage && gleich(tag.Geburtstage[bevorzugt])) return bevorzugt;
    for (int i = 0; i < Max_Geburtstage; ++i)
        if (gleich(tag.Geburtstage[i])) return i;
    return -1;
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
    const bool neu = index >= Anzahl();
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
    Tagesstand<TGeburtstagTag> t{Aktueller_Tag, Stand};
    std::string grund;
    const auto e = speicher_.GeburtstagTag_Aendern(
        GeburtstagDateiName(tag, monat), t,
        [this](const std::string& n, TGeburtstagTag& g, dateistrg::Stand& s) { Laden(speicher_, n, g, s); },
        aendern,
        [&](const TGeburtstagTag& neu) {
            Aktueller_Tag = neu;
            if (Liste_Anzeigen) Liste_Anzeigen();
        },
        grund);
    Aktueller_Tag = t.tag;
    Stand = t.stand;
    gesehen_.bekannt = false;
    if (e == Aenderung::Gespeichert || e == Aenderung::Fehler) return;
    if (Liste_Anzeigen) Liste_Anzeigen();
    speicher_.Hinweis_Melden(grund);
}

void TGeburtstagModell::Geburtstag_Loeschen(int k, int tag, int monat) {
    const TGeburtstag alt = Aktueller_Tag.Geburtstage[k];
    Aendern(tag, monat, [&](TGeburtstagTag& t) -> std::optional<std::string> {
        const int i = Geburtstag_Finden(t, alt, k);
        if (i < 0) return std::string("Der Geburtstag wurde nicht gelöscht!\r\r") + Meldung_Weg;
        auto& s = t.Geburtstage;
        int letzter = i;
        while (letzter + 1 < Max_Geburtstage && !s[letzter + 1].Name.Leer()) {
            s[letzter] = s[letzter + 1];
            ++letzter;
        }
        s[letzter].Name.Laenge = 0;
        s[letzter].Jahr = 0;
        return std::nullopt;
    });
}

} // namespace festora
