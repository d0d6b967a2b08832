#include "Ordner.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace kalender {
using namespace dateistrg;

std::string Ordner::Datei(const std::string& name) const {
    if (pfad.empty()) return name;
    return pfad.back() == '/' ? pfad + name : pfad + "/" + name;
}

namespace {

bool Ziffern(const std::string& s, std::size_t pos) {
    return s[pos] >= '0' && s[pos] <= '9' && s[pos + 1] >= '0' && s[pos + 1] <= '9';
}
int Zahl(const std::string& s, std::size_t pos) { return (s[pos] - '0') * 10 + (s[pos + 1] - '0'); }

} // namespace

Gesammelt Ordner_Sammeln(Ordner& o, const Zeitraum& bereich) {
    Gesammelt g;
    std::vector<std::string> namen;
    std::error_code f;
    for (std::filesystem::directory_iterator it(o.pfad.empty() ? "." : o.pfad, f), ende; !f && it != ende;
         it.increment(f))
        namen.push_back(it->path().filename().string());
    g.vollstaendig = !f;
    if (f) g.fehler.push_back("Der Ordner „" + o.pfad + "“ ließ sich nicht ganz lesen: " + f.message() + ".");
    std::sort(namen.begin(), namen.end());

    for (const std::string& n : namen) {
        // "dd. mm. yy.dat": an appointment day, its year read into the range.
        if (n.size() == 14 && Ziffern(n, 0) && n.compare(2, 2, ". ") == 0 && Ziffern(n, 4) &&
            n.compare(6, 2, ". ") == 0 && Ziffern(n, 8) && n.compare(10, 4, ".dat") == 0) {
            const auto d = Datum_Im_Zeitraum(Zahl(n, 0), Zahl(n, 4), Zahl(n, 8), bereich);
            if (!d || !o.termine.DateiVorhanden(o.Datei(n))) continue;
            TTerminTag tag;
            o.termine.TerminTag_Lesen(tag, o.Datei(n));
            if (o.termine.DateiFehler() != 0) {
                g.fehler.push_back("„" + n + "“ wurde nicht ausgegeben.");
                g.nichtLesbar.push_back(*d);
                continue;
            }
            for (int k = 0; k < TerminTag_Anzahl(tag); ++k) {
                // A day file from elsewhere may hold what no calendar can take.
                if (Termin_Ausgebbar(tag.Termine[k]))
                    g.termine.push_back({*d, tag.Termine[k]});
                else
                    g.fehler.push_back("„" + n + "“: ein Termin mit unmöglicher Zeit wurde nicht ausgegeben.");
            }
        }
        // "dd. mm.dat": a birthday day of every year.
        if (n.size() == 10 && Ziffern(n, 0) && n.compare(2, 2, ". ") == 0 && Ziffern(n, 4) &&
            n.compare(6, 4, ".dat") == 0) {
            const int tag = Zahl(n, 0), monat = Zahl(n, 4);
            if (monat < 1 || monat > 12 || tag < 1 || tag > TageImMonat(2000, monat)) continue;
            if (!o.geburtstage.DateiVorhanden(o.Datei(n))) continue;
            TGeburtstagTag gt;
            o.geburtstage.GeburtstagTag_Lesen(o.Datei(n), gt);
            if (o.geburtstage.DateiFehler() != 0) {
                g.fehler.push_back("„" + n + "“ wurde nicht ausgegeben.");
                continue;
            }
            for (int k = 0; k < GeburtstagTag_Anzahl(gt); ++k)
                g.geburtstage.push_back({tag, monat, gt.Geburtstage[k]});
        }
    }
    std::stable_sort(g.termine.begin(), g.termine.end(),
                     [](const TerminEintrag& a, const TerminEintrag& b) { return a.tag < b.tag; });
    std::stable_sort(g.geburtstage.begin(), g.geburtstage.end(),
                     [](const GeburtstagEintrag& a, const GeburtstagEintrag& b) {
                         return std::pair(a.monat, a.tag) < std::pair(b.monat, b.tag);
                     });
    return g;
}

Tagesausgang TerminTag_Aendern(TerminSpeicher& speicher, const std::string& name,
                               const std::function<bool(TTerminTag&)>& aendern) {
    Tagesstand<TTerminTag> tag;
    speicher.Laden(name, tag.tag, tag.stand);
    // The store applies the change anew to a day that a planner saved meanwhile, so that the
    // import never overwrites it, and refuses a day that could not be read; each round
    // starts from the day as read then. Its reasons are told per appointment here.
    bool geaendert = false;
    std::string grund;
    const Aenderung e = speicher.Aendern(
        name, tag,
        [&](TTerminTag& t) -> std::optional<std::string> {
            geaendert = aendern(t);
            if (!geaendert) return std::string();
            return std::nullopt;
        },
        nullptr, grund);
    if (e == Aenderung::Nicht_Lesbar) return Tagesausgang::NichtLesbar;
    if (!geaendert) return Tagesausgang::Unveraendert;
    return e == Aenderung::Gespeichert ? Tagesausgang::Gespeichert : Tagesausgang::NichtGespeichert;
}

Importbericht Ordner_Eintragen(Ordner& o, const std::vector<Vorhaben>& termine) {
    Importbericht bericht;
    std::map<Datum, std::vector<const Vorhaben*>> nachTag;
    for (const auto& v : termine)
        nachTag[v.tag].push_back(&v);

    for (const auto& eintrag : nachTag) {
        const Datum& tag = eintrag.first;
        const std::vector<const Vorhaben*>& liste = eintrag.second;
        struct Ergebnis {
            const Vorhaben* v;
            Eintragung e;
            std::string grund;
        };
        std::vector<Ergebnis> ergebnisse;
        const auto ausgang = TerminTag_Aendern(o.termine, o.Datei(TerminDateiName(tag)), [&](TTerminTag& t) {
            ergebnisse.clear();
            bool geaendert = false;
            for (const Vorhaben* v : liste) {
                std::string grund;
                const Eintragung e = Termin_Hinzufuegen(t, *v, grund);
                geaendert = geaendert || e == Eintragung::Neu;
                ergebnisse.push_back({v, e, grund});
            }
            return geaendert;
        });
        if (ausgang == Tagesausgang::NichtLesbar) {
            for (const Vorhaben* v : liste)
                bericht.uebersprungen.push_back(Zeile(*v, "die Tagesdatei ist nicht lesbar"));
            continue;
        }
        for (const auto& r : ergebnisse) {
            if (r.e == Eintragung::Abgelehnt)
                bericht.uebersprungen.push_back(Zeile(*r.v, r.grund));
            else if (r.e == Eintragung::Vorhanden)
                ++bericht.vorhanden;
            else if (ausgang == Tagesausgang::NichtGespeichert)
                bericht.uebersprungen.push_back(Zeile(*r.v, "die Tagesdatei konnte nicht gespeichert werden"));
            else
                ++bericht.neu;
        }
    }
    return bericht;
}

} // namespace kalender
