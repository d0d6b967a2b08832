#include "Tagesregeln.h"
#include "Sortieren.h"

#include <algorithm>
#include <cstring>

namespace dateistrg {

namespace {
// An entry found again after another program changed its day: where the user saw it if it is
// still there, else wherever it went, for both kinds of day alike.
template <class Slot, std::size_t N, class Gleich>
int Finden(const std::array<Slot, N>& slots, int bevorzugt, Gleich gleich) {
    if (bevorzugt >= 0 && bevorzugt < static_cast<int>(N) && gleich(slots[bevorzugt])) return bevorzugt;
    for (std::size_t i = 0; i < N; ++i)
        if (gleich(slots[i])) return static_cast<int>(i);
    return -1;
}
} // namespace

void Termine_Sortieren(TTerminTag& tag) {
    // By start time; an empty slot (99:99) sorts behind every appointment.
    Slots_Sortieren(tag.Termine, [](const TTermin& a, const TTermin& b) {
        return Zeit_Minuten(a.Anfang_Stunde, a.Anfang_Minute) < Zeit_Minuten(b.Anfang_Stunde, b.Anfang_Minute);
    });
}

std::optional<std::string> Termin_Pruefen(const TTerminTag& tag, std::uint8_t index, std::uint8_t as, std::uint8_t am,
                                          std::uint8_t es, std::uint8_t em) {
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

int Termin_Finden(const TTerminTag& tag, const TTermin& t, int bevorzugt) {
    return Finden(tag.Termine, bevorzugt, [&](const TTermin& s) {
        return !s.Beschreibung.Leer() && s.Beschreibung.Text() == t.Beschreibung.Text() &&
               s.Anfang_Stunde == t.Anfang_Stunde && s.Anfang_Minute == t.Anfang_Minute &&
               s.Ende_Stunde == t.Ende_Stunde && s.Ende_Minute == t.Ende_Minute;
    });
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

bool Kleiner(const TGeburtstag& a, const TGeburtstag& b) {
    if (a.Name.Leer()) return false;
    if (b.Name.Leer()) return true;
    const std::size_t n = std::min(a.Name.Groesse(), b.Name.Groesse());
    const int c = std::memcmp(a.Name.Zeichen.data(), b.Name.Zeichen.data(), n); // unsigned bytes
    if (c != 0) return c < 0;
    return a.Name.Groesse() < b.Name.Groesse();
}

void Geburtstage_Sortieren(TGeburtstagTag& tag) { Slots_Sortieren(tag.Geburtstage, Kleiner); }

void Luecken_Schliessen(TGeburtstagTag& tag) {
    // A file from another tool may leave empty slots between names. Every line of the list
    // must be the slot of the same number, or a new name would land on an old one; the
    // file itself is written closed only with the next change.
    std::stable_partition(tag.Geburtstage.begin(), tag.Geburtstage.end(),
                          [](const TGeburtstag& g) { return !g.Name.Leer(); });
}

int Geburtstag_Finden(const TGeburtstagTag& tag, const TGeburtstag& g, int bevorzugt) {
    return Finden(tag.Geburtstage, bevorzugt, [&](const TGeburtstag& s) {
        return !s.Name.Leer() && s.Name.Text() == g.Name.Text() && s.Jahr == g.Jahr;
    });
}

} // namespace dateistrg
