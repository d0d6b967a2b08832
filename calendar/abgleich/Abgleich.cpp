#include "Abgleich.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace kalender {
using namespace dateistrg;

Schluessel Schluessel_Von(const TerminEintrag& e) {
    const TTermin& t = e.termin;
    return {e.tag, t.Anfang_Stunde, t.Anfang_Minute, t.Ende_Stunde, t.Ende_Minute, Ohne_Raender(t.Beschreibung.Text())};
}

Schluessel Schluessel_Von(const Vorhaben& v) {
    return {v.tag, v.Anfang_Stunde, v.Anfang_Minute, v.Ende_Stunde, v.Ende_Minute, Ohne_Raender(v.Beschreibung)};
}

bool Ist_Geburtstagsdatei(const std::string& name) {
    return name.starts_with("geburtstag-") && name.ends_with("@wochora.ics");
}

// ---------------------------------------------------------------------------------------
// The state as text: one line per item, names and descriptions in hex, so that no byte of
// theirs can break a line. The last line says the text is whole.

namespace {

// Version 2 added the refused appointments; a state of version 1 is read as one without any.
constexpr std::string_view Kopf = "wochora-abgleich 2", Kopf1 = "wochora-abgleich 1";
constexpr std::string_view Schluss = "ende";

// A state holds a line for each of thousands of appointments: it is built by appending to one
// string, without a stream or a format per line.
void Hex_Anhaengen(std::string& aus, std::string_view s) {
    static constexpr char ziffern[] = "0123456789abcdef";
    if (s.empty()) {
        aus += '-';
        return;
    }
    const std::size_t anfang = aus.size();
    aus.resize(anfang + 2 * s.size());
    char* p = aus.data() + anfang;
    for (const unsigned char c : s) {
        *p++ = ziffern[c >> 4];
        *p++ = ziffern[c & 15];
    }
}

// wert with at least stellen digits, zeros in front.
void Zahl_Anhaengen(std::string& aus, unsigned wert, int stellen) {
    char ziffern[12];
    const auto ende = std::to_chars(ziffern, ziffern + sizeof ziffern, wert).ptr;
    for (auto n = ende - ziffern; n < stellen; ++n)
        aus += '0';
    aus.append(ziffern, ende);
}

std::optional<std::string> Von_Hex(std::string_view h) {
    if (h == "-") return std::string();
    if (h.size() % 2) return std::nullopt;
    auto wert = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string s;
    s.reserve(h.size() / 2);
    for (std::size_t i = 0; i < h.size(); i += 2) {
        const int a = wert(h[i]), b = wert(h[i + 1]);
        if (a < 0 || b < 0) return std::nullopt;
        s += static_cast<char>(a * 16 + b);
    }
    return s;
}

void Tag_Anhaengen(std::string& aus, Datum d) {
    const int jahr = static_cast<int>(d.year());
    if (jahr < 0) {
        // Never in a day file; written as before all the same.
        aus += '-';
        Zahl_Anhaengen(aus, static_cast<unsigned>(-jahr), 3);
    } else {
        Zahl_Anhaengen(aus, static_cast<unsigned>(jahr), 4);
    }
    Zahl_Anhaengen(aus, static_cast<unsigned>(d.month()), 2);
    Zahl_Anhaengen(aus, static_cast<unsigned>(d.day()), 2);
}

// Digits only; nothing for anything else.
std::optional<int> Zahl_Lesen(std::string_view s) {
    int wert = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        wert = wert * 10 + (c - '0');
    }
    return wert;
}

std::optional<Datum> Tag_Lesen(std::string_view s) {
    if (s.size() != 8) return std::nullopt;
    const auto jahr = Zahl_Lesen(s.substr(0, 4)), monat = Zahl_Lesen(s.substr(4, 2)), tag = Zahl_Lesen(s.substr(6, 2));
    if (!jahr || !monat || !tag) return std::nullopt;
    const Datum d = MachDatum(*jahr, *monat, *tag);
    return d.ok() ? std::optional<Datum>(d) : std::nullopt;
}

// The first words of a line, split at blanks as a stream splits them; missing ones empty.
std::array<std::string_view, 7> Woerter(std::string_view zeile) {
    const auto leer = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; };
    std::array<std::string_view, 7> woerter{};
    std::size_t pos = 0;
    for (auto& wort : woerter) {
        while (pos < zeile.size() && leer(zeile[pos]))
            ++pos;
        const std::size_t anfang = pos;
        while (pos < zeile.size() && !leer(zeile[pos]))
            ++pos;
        wort = zeile.substr(anfang, pos - anfang);
    }
    return woerter;
}

// What a file's line may carry behind its flags, each as "name=value" (a reader of the
// version before takes none of them, and loses nothing but time): its kennung ("k=") and its
// ereignistag ("t="). A value that cannot be read is left out, so the file is read again.
constexpr std::string_view Kennung_Wort = "k=", Ereignistag_Wort = "t=";

void Zusaetze_Lesen(Dateistand& d, std::string_view wort) {
    if (wort.starts_with(Kennung_Wort)) {
        const std::string_view k = wort.substr(Kennung_Wort.size());
        if (!k.empty() && k.find_first_not_of("0123456789abcdef-") == std::string_view::npos) d.kennung = k;
    } else if (wort.starts_with(Ereignistag_Wort)) {
        d.ereignistag = Tag_Lesen(wort.substr(Ereignistag_Wort.size()));
    }
}

} // namespace

std::vector<Zeitraum> Neue_Teile(const Zeitraum& bereich, const std::optional<Zeitraum>& alt) {
    if (!alt) return {bereich};
    std::vector<Zeitraum> teile;
    if (bereich.von < alt->von) teile.push_back({bereich.von, std::min(bereich.bis, PlusTage(alt->von, -1))});
    if (alt->bis < bereich.bis) teile.push_back({std::max(bereich.von, PlusTage(alt->bis, 1)), bereich.bis});
    return teile;
}

std::string Zustand_Text(const Zustand& z) {
    std::string aus;
    aus.reserve(64 + z.dateien.size() * 128 + z.geburtstage.size() * 96);
    aus.append(Kopf).append(1, '\n');
    if (z.zeitraum) {
        aus += "zeitraum ";
        Tag_Anhaengen(aus, z.zeitraum->von);
        aus += ' ';
        Tag_Anhaengen(aus, z.zeitraum->bis);
        aus += '\n';
    }
    auto zeile = [&](std::string_view art, const Schluessel& s) {
        aus.append(art).append(1, ' ');
        Tag_Anhaengen(aus, s.tag);
        aus += ' ';
        Zahl_Anhaengen(aus, s.Anfang_Stunde, 2);
        Zahl_Anhaengen(aus, s.Anfang_Minute, 2);
        aus += ' ';
        Zahl_Anhaengen(aus, s.Ende_Stunde, 2);
        Zahl_Anhaengen(aus, s.Ende_Minute, 2);
        aus += ' ';
        Hex_Anhaengen(aus, s.Beschreibung);
        aus += '\n';
    };
    for (const auto& [name, d] : z.dateien) {
        aus += "datei ";
        Hex_Anhaengen(aus, name);
        aus.append(1, ' ').append(d.pruefsumme).append(1, ' ');
        aus += d.einzeln ? 'e' : '-';
        aus += d.nachsehen ? 'n' : '-';
        if (!d.kennung.empty()) aus.append(1, ' ').append(Kennung_Wort).append(d.kennung);
        if (d.ereignistag) {
            aus.append(1, ' ').append(Ereignistag_Wort);
            Tag_Anhaengen(aus, *d.ereignistag);
        }
        aus += '\n';
        for (const Schluessel& s : d.termine)
            zeile("termin", s);
        for (const Schluessel& s : d.abgelehnt)
            zeile("abgelehnt", s);
    }
    for (const auto& [name, summe] : z.geburtstage) {
        aus += "geburtstag ";
        Hex_Anhaengen(aus, name);
        aus.append(1, ' ').append(summe).append(1, '\n');
    }
    aus.append(Schluss).append(1, '\n');
    return aus;
}

std::optional<Zustand> Zustand_Lesen(std::string_view text) {
    // Line by line without copies: a timer reads a state of thousands of lines at every run.
    std::size_t pos = 0;
    auto naechste_zeile = [&](std::string_view& zeile) {
        if (pos >= text.size()) return false;
        const std::size_t ende = std::min(text.find('\n', pos), text.size());
        zeile = text.substr(pos, ende - pos);
        pos = ende + 1;
        return true;
    };
    std::string_view zeile;
    if (!naechste_zeile(zeile) || (zeile != Kopf && zeile != Kopf1)) return std::nullopt;
    Zustand z;
    Dateistand* letzte = nullptr;
    auto zeit = [](std::string_view s, std::uint8_t& h, std::uint8_t& m) {
        const auto stunde = s.size() == 4 ? Zahl_Lesen(s.substr(0, 2)) : std::nullopt;
        const auto minute = s.size() == 4 ? Zahl_Lesen(s.substr(2, 2)) : std::nullopt;
        if (!stunde || !minute || *stunde > 23 || *minute > 59) return false;
        h = static_cast<std::uint8_t>(*stunde);
        m = static_cast<std::uint8_t>(*minute);
        return true;
    };
    while (naechste_zeile(zeile)) {
        const auto [art, a, b, c, d, e, f] = Woerter(zeile);
        if (art == Schluss) return z;
        if (art == "zeitraum") {
            const auto von = Tag_Lesen(a), bis = Tag_Lesen(b);
            if (!von || !bis) return std::nullopt;
            z.zeitraum = Zeitraum{*von, *bis};
        } else if (art == "datei") {
            auto name = Von_Hex(a);
            if (!name || name->empty() || b.empty() || c.size() != 2) return std::nullopt;
            // Written in the map's order: each new name goes at the end.
            letzte = &z.dateien.try_emplace(z.dateien.end(), std::move(*name))->second;
            letzte->pruefsumme = b;
            letzte->einzeln = c[0] == 'e';
            letzte->nachsehen = c[1] == 'n';
            for (const std::string_view zusatz : {d, e, f})
                Zusaetze_Lesen(*letzte, zusatz);
        } else if (art == "termin" || art == "abgelehnt") {
            Schluessel s;
            const auto tag = Tag_Lesen(a);
            auto beschreibung = Von_Hex(d);
            if (!letzte || !tag || !beschreibung || !zeit(b, s.Anfang_Stunde, s.Anfang_Minute) ||
                !zeit(c, s.Ende_Stunde, s.Ende_Minute))
                return std::nullopt;
            s.tag = *tag;
            s.Beschreibung = std::move(*beschreibung);
            (art == "termin" ? letzte->termine : letzte->abgelehnt).push_back(std::move(s));
        } else if (art == "geburtstag") {
            auto name = Von_Hex(a);
            if (!name || name->empty() || b.empty()) return std::nullopt;
            z.geburtstage[std::move(*name)] = b;
        } else {
            return std::nullopt;
        }
    }
    // Without its last line the text was cut off.
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Deciding

Schritt Entscheiden(Hier hier, Server server, bool einzeln) {
    switch (server) {
    case Server::Unlesbar:
        return Schritt::Nichts;
    case Server::Unveraendert:
        if (hier == Hier::Unveraendert) return Schritt::Nichts;
        // A series lives on beyond the range and in the repetition rule: one day's
        // appointment deleted here cannot delete it there.
        return einzeln ? Schritt::Loeschen : Schritt::Serie_Melden;
    case Server::Geaendert:
        return hier == Hier::Unveraendert ? Schritt::Eintragen : Schritt::Konflikt;
    case Server::Geloescht:
        return hier == Hier::Geloescht ? Schritt::Vergessen : Schritt::Austragen;
    }
    return Schritt::Nichts;
}

Abgleich::Abgleich(const Zustand& zustand, const Zeitraum& bereich, std::set<Schluessel> hier,
                   std::set<Datum> unbekannt)
    : zustand_(zustand), bereich_(bereich), hier_(std::move(hier)), unbekannt_(std::move(unbekannt)) {}

bool Abgleich::Im_Bereich(const Schluessel& s) const { return bereich_.von <= s.tag && s.tag <= bereich_.bis; }

std::vector<Schluessel> Abgleich::Noch_Hier(const Dateistand& d) const {
    std::vector<Schluessel> da;
    for (const Schluessel& s : d.termine)
        if (!Im_Bereich(s) || unbekannt_.count(s.tag) || hier_.count(s)) da.push_back(s);
    return da;
}

Hier Abgleich::Hier_Von(const Dateistand& d) const {
    // Outside the range, and on a day that could not be read, nothing is known to be gone.
    // Counted without a list: the plan asks this of every file the state knows.
    std::size_t sichtbar = 0, sichtbarDa = 0;
    for (const Schluessel& s : d.termine)
        if (Sichtbar(s)) {
            ++sichtbar;
            if (hier_.count(s)) ++sichtbarDa;
        }
    if (sichtbarDa == sichtbar) return Hier::Unveraendert;
    return sichtbarDa == 0 ? Hier::Geloescht : Hier::Teilweise;
}

bool Abgleich::Nachsehen_Lohnt(const Dateistand& d) const {
    if (!d.ereignistag) return true;
    // A day to spare on either side: the event's date is local, and the zone of this
    // computer may have moved it across midnight since.
    for (int k = -1; k <= 1; ++k) {
        const Datum tag = PlusTage(*d.ereignistag, k);
        const bool vorher = zustand_.zeitraum && zustand_.zeitraum->von <= tag && tag <= zustand_.zeitraum->bis;
        if (bereich_.von <= tag && tag <= bereich_.bis && !vorher) return true;
    }
    return false;
}

std::vector<Aktion> Abgleich::Planen(const std::map<std::string, std::optional<std::string>>& vdir) const {
    std::vector<Aktion> plan;
    const bool bereichNeu =
        !zustand_.zeitraum || zustand_.zeitraum->von != bereich_.von || zustand_.zeitraum->bis != bereich_.bis;
    for (const auto& [name, d] : zustand_.dateien) {
        const auto datei = vdir.find(name);
        const Server server = datei == vdir.end()              ? Server::Geloescht
                              : !datei->second                 ? Server::Unlesbar
                              : *datei->second != d.pruefsumme ? Server::Geaendert
                                                               : Server::Unveraendert;
        Schritt s = Entscheiden(Hier_Von(d), server, d.einzeln);
        if (s == Schritt::Nichts && server == Server::Unveraendert && d.nachsehen && bereichNeu && Nachsehen_Lohnt(d))
            s = Schritt::Nachsehen;
        if (s == Schritt::Nichts && server == Server::Unveraendert &&
            std::any_of(d.abgelehnt.begin(), d.abgelehnt.end(), [&](const Schluessel& a) { return Sichtbar(a); }))
            s = Schritt::Wiederholen;
        if (s != Schritt::Nichts) plan.push_back({s, name});
    }
    // Edits here: the file that would be deleted for its one appointment, and an appointment
    // new here on the same day, matched one to one.
    std::map<Datum, std::vector<std::size_t>> fortAm; // the plan's deletions by the day of their appointment
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (plan[i].schritt != Schritt::Loeschen) continue;
        const Dateistand& d = zustand_.dateien.at(plan[i].datei);
        if (d.termine.size() == 1) fortAm[d.termine.front().tag].push_back(i);
    }
    std::map<Datum, std::vector<Schluessel>> neuAm;
    for (const Schluessel& s : Neue_Termine(zustand_, hier_))
        if (fortAm.count(s.tag)) neuAm[s.tag].push_back(s);
    for (const auto& [tag, neue] : neuAm) {
        const std::vector<std::size_t>& fort = fortAm.at(tag);
        std::vector<Schluessel> alte;
        for (std::size_t i : fort)
            alte.push_back(zustand_.dateien.at(plan[i].datei).termine.front());
        for (const auto& [a, n] : Bearbeitungen_Zuordnen(alte, neue))
            plan[fort[a]] = Aktion(Schritt::Aendern, plan[fort[a]].datei, neue[n]);
    }
    // A file that the state does not know is entered; the day files keep what they have, so
    // after a lost state this adds nothing twice.
    for (const auto& [name, summe] : vdir)
        if (summe && !zustand_.dateien.count(name) && !Ist_Geburtstagsdatei(name))
            plan.push_back({Schritt::Eintragen, name});
    return plan;
}

std::vector<std::pair<std::size_t, std::size_t>> Bearbeitungen_Zuordnen(const std::vector<Schluessel>& alte,
                                                                     const std::vector<Schluessel>& neue) {
    using Passt = bool (*)(const Schluessel&, const Schluessel&);
    const Passt regeln[] = {
        // the same text at another time: moved in the editor
        [](const Schluessel& a, const Schluessel& n) { return a.Beschreibung == n.Beschreibung; },
        // the same times with other text
        [](const Schluessel& a, const Schluessel& n) {
            return a.Anfang_Stunde == n.Anfang_Stunde && a.Anfang_Minute == n.Anfang_Minute &&
                   a.Ende_Stunde == n.Ende_Stunde && a.Ende_Minute == n.Ende_Minute;
        },
        // the same start (no two appointments of a day share one), other text and end
        [](const Schluessel& a, const Schluessel& n) {
            return a.Anfang_Stunde == n.Anfang_Stunde && a.Anfang_Minute == n.Anfang_Minute;
        },
    };
    std::vector<bool> altFrei(alte.size(), true), neuFrei(neue.size(), true);
    std::vector<std::pair<std::size_t, std::size_t>> paare;
    for (Passt passt : regeln) {
        // A pair counts only where neither side has another candidate; each pair made may
        // leave another one alone, so the rule is asked again until nothing changes.
        for (bool weiter = true; weiter;) {
            weiter = false;
            for (std::size_t a = 0; a < alte.size(); ++a) {
                if (!altFrei[a]) continue;
                std::size_t treffer = 0, n = 0;
                for (std::size_t j = 0; j < neue.size(); ++j)
                    if (neuFrei[j] && passt(alte[a], neue[j])) {
                        ++treffer;
                        n = j;
                    }
                if (treffer != 1) continue;
                std::size_t andere = 0;
                for (std::size_t i = 0; i < alte.size(); ++i)
                    if (altFrei[i] && passt(alte[i], neue[n])) ++andere;
                if (andere != 1) continue;
                altFrei[a] = neuFrei[n] = false;
                paare.push_back({a, n});
                weiter = true;
            }
        }
    }
    return paare;
}

Schwund Abgleich::Schwund_Messen(const std::vector<Aktion>& plan,
                                 const std::map<std::string, std::optional<std::string>>& vdir) const {
    Schwund w;
    std::set<Schluessel> bekannt, hierFort, dortFort;
    for (const auto& [name, d] : zustand_.dateien)
        for (const Schluessel& s : d.termine)
            if (Sichtbar(s)) bekannt.insert(s);
    for (const Schluessel& s : bekannt)
        if (!hier_.count(s)) hierFort.insert(s);
    for (const Aktion& a : plan) {
        const auto d = zustand_.dateien.find(a.datei);
        if (d == zustand_.dateien.end()) continue;
        if (a.schritt == Schritt::Aendern)
            for (const Schluessel& s : d->second.termine)
                hierFort.erase(s);
        // Gone from the vdir, whatever happened here.
        if (a.schritt == Schritt::Austragen || a.schritt == Schritt::Vergessen)
            for (const Schluessel& s : d->second.termine)
                if (bekannt.count(s)) dortFort.insert(s);
    }
    std::set<Schluessel> fort = hierFort;
    fort.insert(dortFort.begin(), dortFort.end());
    w.bekannt = bekannt.size();
    w.hier = hierFort.size();
    w.dort = dortFort.size();
    w.fort = fort.size();
    w.hierLeer = unbekannt_.empty() &&
                 std::none_of(hier_.begin(), hier_.end(), [&](const Schluessel& s) { return Im_Bereich(s); });
    w.dortLeer = !bekannt.empty() &&
                 std::none_of(vdir.begin(), vdir.end(), [](const auto& e) { return !Ist_Geburtstagsdatei(e.first); });
    return w;
}

std::vector<Schluessel> Abgleich::Neue_Termine(const Zustand& z, const std::set<Schluessel>& hier) const {
    // Only those of the range: the state of a calendar of many years holds far more.
    std::set<Schluessel> vertreten;
    for (const auto& [name, d] : z.dateien)
        for (const Schluessel& s : d.termine)
            if (Im_Bereich(s)) vertreten.insert(s);
    std::vector<Schluessel> neu;
    for (const Schluessel& s : hier)
        if (Im_Bereich(s) && !vertreten.count(s)) neu.push_back(s);
    return neu;
}

} // namespace kalender
