/*
 * Reads and writes the day files of the working folder through the appointment and birthday
 * stores. Ordner_Durchgehen lists the folder and keeps appointment files named like "05. 03.
 * 26.dat" whose date falls in the range, plus birthday files named like "02. 07.dat". It reads
 * them in date order and name order, hands each appointment that passes Termin_Ausgebbar to a
 * callback, and collects birthdays and per-file messages; Ordner_Sammeln is that walk with the
 * appointments kept in a vector. Writing goes through Tag_Aendern, which either tries a change in
 * memory (probe) or has the store apply it. Ordner_Eintragen and Geburtstage_Eintragen group their
 * entries by day so each day file is changed in one call, and Kalender_Einfuehren joins both
 * reports into the lines and exit code the user sees.
 */
#include "Ordner.h"

#include "Tagesregeln.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

namespace kalender {
using namespace dateistrg;

// An empty path gives the bare name, relative to the current directory; a trailing slash is not
// doubled, so "a/" and "05. 03. 26.dat" give "a/05. 03. 26.dat".
std::string Ordner::Datei(const std::string& name) const {
    if (pfad.empty()) return name;
    return pfad.back() == '/' ? pfad + name : pfad + "/" + name;
}

namespace {

// Reads s[pos] and s[pos + 1] unchecked; the callers test the name's length first, so positions 0,
// 4 and 8 stay inside it.
bool Ziffern(const std::string& s, std::size_t pos) {
    return s[pos] >= '0' && s[pos] <= '9' && s[pos + 1] >= '0' && s[pos + 1] <= '9';
}
// Two digits as a number: "05" gives 5.
int Zahl(const std::string& s, std::size_t pos) { return (s[pos] - '0') * 10 + (s[pos + 1] - '0'); }

} // namespace

namespace {

// Only the shape is checked, exactly 14 characters as in "17. 11. 26.dat"; whether the date exists
// is left to Datum_Im_Zeitraum.
bool Ist_Termindatei(const std::string& n) {
    return n.size() == 14 && Ziffern(n, 0) && n.compare(2, 2, ". ") == 0 && Ziffern(n, 4) &&
           n.compare(6, 2, ". ") == 0 && Ziffern(n, 8) && n.compare(10, 4, ".dat") == 0;
}

// Exactly 10 characters, day then month, as in "02. 07.dat".
bool Ist_Geburtstagsdatei(const std::string& n) {
    return n.size() == 10 && Ziffern(n, 0) && n.compare(2, 2, ". ") == 0 && Ziffern(n, 4) &&
           n.compare(6, 4, ".dat") == 0;
}

// A message about one file, kept with its name: they are said in the order of the names.
struct Dateimeldung {
    std::string name, text;
};

// "dd. mm.dat": a birthday day of every year.
void Geburtstage_Lesen(Ordner& o, const std::string& n, std::vector<GeburtstagEintrag>& geburtstage,
                       std::vector<Dateimeldung>& meldungen, std::vector<std::pair<int, int>>& nichtLesbar) {
    // The day sits at position 0 and the month at 4, the same layout as an appointment file
    // without the year.
    const int tag = Zahl(n, 0), monat = Zahl(n, 4);
    // Checked against the leap year 2000, so that a 29. 02. birthday day is not refused; a name
    // such as "31. 02.dat" is dropped without a message.
    if (monat < 1 || monat > 12 || tag < 1 || tag > TageImMonat(2000, monat)) return;
    // A file that is no longer there is skipped silently: no message and no entry in nichtLesbar.
    if (!o.geburtstage.DateiVorhanden(o.Datei(n))) return;
    TGeburtstagTag gt;
    o.geburtstage.GeburtstagTag_Lesen(o.Datei(n), gt);
    // A day the store reports an error for yields a message and its (day, month) pair, but none of
    // its birthdays.
    if (o.geburtstage.DateiFehler() != 0) {
        meldungen.push_back({n, "„" + n + "“ wurde nicht ausgegeben."});
        nichtLesbar.emplace_back(tag, monat);
        return;
    }
    for (int k = 0; k < GeburtstagTag_Anzahl(gt); ++k)
        geburtstage.push_back({tag, monat, gt.Geburtstage[k]});
}

} // namespace

Durchgang Ordner_Durchgehen(Ordner& o, const Zeitraum& bereich,
                            const std::function<void(const TerminEintrag&)>& termin) {
    Durchgang g;
    std::vector<std::string> namen;
    std::error_code f;
    // Listing stops at the first error; the names read up to then are still used, and vollstaendig
    // records that the list is not whole.
    for (std::filesystem::directory_iterator it(o.pfad.empty() ? "." : o.pfad, f), ende; !f && it != ende;
         it.increment(f))
        namen.push_back(it->path().filename().string());
    g.vollstaendig = !f;
    if (f) g.fehler.push_back("Der Ordner „" + o.pfad + "“ ließ sich nicht ganz lesen: " + f.message() + ".");

    // The appointment days of the range by date, the birthday days by name.
    std::vector<std::pair<Datum, const std::string*>> tage;
    // Both lists point into namen, which is not changed after this loop, so the pointers stay
    // valid.
    std::vector<const std::string*> geburtstagstage;
    for (const std::string& n : namen) {
        if (Ist_Termindatei(n)) {
            // Its year read into the range.
            if (const auto d = Datum_Im_Zeitraum(Zahl(n, 0), Zahl(n, 4), Zahl(n, 8), bereich)) tage.push_back({*d, &n});
        } else if (Ist_Geburtstagsdatei(n)) {
            geburtstagstage.push_back(&n);
        }
    }
    std::sort(tage.begin(), tage.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::sort(geburtstagstage.begin(), geburtstagstage.end(),
              [](const std::string* a, const std::string* b) { return *a < *b; });

    std::vector<Dateimeldung> meldungen;
    std::vector<std::pair<std::string, Datum>> nichtLesbar;
    for (const auto& [d, name] : tage) {
        const std::string& n = *name;
        // A listed file that has vanished since is passed over like an absent day.
        if (!o.termine.DateiVorhanden(o.Datei(n))) continue;
        TTerminTag tag;
        o.termine.TerminTag_Lesen(tag, o.Datei(n));
        // An unreadable day gives no appointments; its name and date are kept for the sorted list
        // below.
        if (o.termine.DateiFehler() != 0) {
            meldungen.push_back({n, "„" + n + "“ wurde nicht ausgegeben."});
            nichtLesbar.push_back({n, d});
            continue;
        }
        for (int k = 0; k < TerminTag_Anzahl(tag); ++k) {
            // A day file from elsewhere may hold what no calendar can take.
            if (Termin_Ausgebbar(tag.Termine[k])) {
                termin({d, tag.Termine[k]});
                ++g.termine;
            } else {
                meldungen.push_back({n, "„" + n + "“: ein Termin mit unmöglicher Zeit wurde nicht ausgegeben."});
            }
        }
    }
    for (const std::string* n : geburtstagstage)
        Geburtstage_Lesen(o, *n, g.geburtstage, meldungen, g.geburtstageNichtLesbar);

    // A stable sort by name keeps each file's messages in reading order while appointment and
    // birthday messages are merged by name; a listing error was pushed before and stays first.
    std::stable_sort(meldungen.begin(), meldungen.end(),
                     [](const Dateimeldung& a, const Dateimeldung& b) { return a.name < b.name; });
    for (Dateimeldung& m : meldungen)
        g.fehler.push_back(std::move(m.text));
    // Sorted by name, which begins with the day, so "05. 03. 26.dat" comes before "17. 01. 26.dat"
    // although 17 January is the earlier date.
    std::sort(nichtLesbar.begin(), nichtLesbar.end());
    for (const auto& [name, d] : nichtLesbar)
        g.nichtLesbar.push_back(d);
    // Birthdays were gathered in name order, day first; this puts them by month and day, and the
    // stable sort keeps the file's own order within a day.
    std::stable_sort(g.geburtstage.begin(), g.geburtstage.end(),
                     [](const GeburtstagEintrag& a, const GeburtstagEintrag& b) {
                         return std::pair(a.monat, a.tag) < std::pair(b.monat, b.tag);
                     });
    return g;
}

Gesammelt Ordner_Sammeln(Ordner& o, const Zeitraum& bereich) {
    Gesammelt g;
    Durchgang d = Ordner_Durchgehen(o, bereich, [&](const TerminEintrag& e) { g.termine.push_back(e); });
    g.geburtstage = std::move(d.geburtstage);
    g.fehler = std::move(d.fehler);
    g.nichtLesbar = std::move(d.nichtLesbar);
    g.geburtstageNichtLesbar = std::move(d.geburtstageNichtLesbar);
    g.vollstaendig = d.vollstaendig;
    return g;
}

namespace {

template <class Speicher, class Tag>
Tagesausgang Tag_Aendern(Speicher& speicher, const std::string& name, const std::function<bool(Tag&)>& aendern,
                         bool probe = false) {
    Tagesstand<Tag> tag;
    // The day and its stand are loaded once; the trial below works on this copy.
    speicher.Laden(name, tag.tag, tag.stand);
    // A trial takes the day as the change would find it now, and refuses what the change
    // would refuse, but keeps the result in memory.
    if (probe) {
        // The trial refuses what the store would refuse and runs aendern only once, on memory.
        if (!tag.stand.Ersetzbar()) return Tagesausgang::NichtLesbar;
        return aendern(tag.tag) ? Tagesausgang::Gespeichert : Tagesausgang::Unveraendert;
    }
    // The store applies the change anew to a day that a planner saved meanwhile, so that the
    // import never overwrites it, and refuses a day that could not be read; each round
    // starts from the day as read then. Its reasons are told per appointment here.
    bool geaendert = false;
    std::string grund;
    // The callback reports no change with an empty string and a change with nullopt; geaendert
    // keeps the answer of the last round the store ran.
    const Aenderung e = speicher.Aendern(
        name, tag,
        [&](Tag& t) -> std::optional<std::string> {
            geaendert = aendern(t);
            if (!geaendert) return std::string();
            return std::nullopt;
        },
        nullptr, grund);
    // An unreadable day comes first: aendern may not have run, so geaendert says nothing then.
    if (e == Aenderung::Nicht_Lesbar) return Tagesausgang::NichtLesbar;
    if (!geaendert) return Tagesausgang::Unveraendert;
    return e == Aenderung::Gespeichert ? Tagesausgang::Gespeichert : Tagesausgang::NichtGespeichert;
}

} // namespace

Tagesausgang TerminTag_Aendern(TerminSpeicher& speicher, const std::string& name,
                               const std::function<bool(TTerminTag&)>& aendern) {
    return Tag_Aendern(speicher, name, aendern);
}

Importbericht Ordner_Eintragen(Ordner& o, const std::vector<Vorhaben>& termine, bool probe) {
    Importbericht bericht;
    // The map orders the days by date; the entries of one day keep their input order.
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
        const std::function<bool(TTerminTag&)> aendern = [&](TTerminTag& t) {
            // Cleared on each round, because aendern may be called again on a freshly read day and
            // only the last round's outcomes describe what was saved.
            ergebnisse.clear();
            bool geaendert = false;
            for (const Vorhaben* v : liste) {
                std::string grund;
                const Eintragung e = Termin_Hinzufuegen(t, *v, grund);
                geaendert = geaendert || e == Eintragung::Neu;
                ergebnisse.push_back({v, e, grund});
            }
            return geaendert;
        };
        // On NichtLesbar, ergebnisse may still be empty, so every entry of the day is reported
        // from liste.
        const auto ausgang = Tag_Aendern(o.termine, o.Datei(TerminDateiName(tag)), aendern, probe);
        if (ausgang == Tagesausgang::NichtLesbar) {
            for (const Vorhaben* v : liste)
                bericht.uebersprungen.push_back(Zeile(*v, "die Tagesdatei ist nicht lesbar"));
            continue;
        }
        // Rejected entries give their reason and present ones are counted; a new one counts as new
        // only if the day was saved, or in a trial.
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

std::string Geburtstag_Zeile(const GeburtstagEintrag& g, const std::string& grund) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%02d.%02d.", g.tag, g.monat);
    return "Geburtstag „" + Utf8_Von_Cp1252(g.geburtstag.Name.Text()) + "“ am " + tag + ": " + grund;
}

Importbericht Geburtstage_Eintragen(Ordner& o, const std::vector<GeburtstagEintrag>& geburtstage, bool probe) {
    Importbericht bericht;
    // Keyed by (month, day), so the birthday days are changed in calendar order.
    std::map<std::pair<int, int>, std::vector<const GeburtstagEintrag*>> nachTag;
    for (const auto& g : geburtstage)
        nachTag[{g.monat, g.tag}].push_back(&g);
    for (const auto& [tag, liste] : nachTag) {
        enum class Art { Neu, Vorhanden, Voll };
        std::vector<Art> ergebnisse;
        const std::function<bool(TGeburtstagTag&)> aendern = [&](TGeburtstagTag& t) {
            ergebnisse.clear();
            bool geaendert = false;
            Luecken_Schliessen(t);
            for (const GeburtstagEintrag* g : liste) {
                // The same name on that day is the same birthday, whatever year either knows.
                int n = GeburtstagTag_Anzahl(t);
                const bool da =
                    std::any_of(t.Geburtstage.begin(), t.Geburtstage.begin() + n, [&](const TGeburtstag& s) {
                        // Both names go through Ohne_Raender before comparing, so only the name
                        // decides, not the year.
                        return Ohne_Raender(s.Name.Text()) == Ohne_Raender(g->geburtstag.Name.Text());
                    });
                if (da) {
                    ergebnisse.push_back(Art::Vorhanden);
                } else if (n >= Max_Geburtstage) {
                    ergebnisse.push_back(Art::Voll);
                } else {
                    // The new birthday takes the first free slot at n, then the day is sorted
                    // again.
                    t.Geburtstage[static_cast<std::size_t>(n)] = g->geburtstag;
                    Geburtstage_Sortieren(t);
                    geaendert = true;
                    ergebnisse.push_back(Art::Neu);
                }
            }
            return geaendert;
        };
        const auto ausgang =
            Tag_Aendern(o.geburtstage, o.Datei(GeburtstagDateiName(tag.second, tag.first)), aendern, probe);
        // NichtLesbar is tested first because ergebnisse may be empty then; otherwise
        // ergebnisse[k] belongs to liste[k].
        for (std::size_t k = 0; k < liste.size(); ++k) {
            const GeburtstagEintrag& g = *liste[k];
            if (ausgang == Tagesausgang::NichtLesbar)
                bericht.uebersprungen.push_back(Geburtstag_Zeile(g, "die Geburtstagsdatei ist nicht lesbar"));
            else if (ergebnisse[k] == Art::Voll)
                bericht.uebersprungen.push_back(Geburtstag_Zeile(g, "der Tag hat schon 10 Geburtstage"));
            else if (ergebnisse[k] == Art::Vorhanden)
                ++bericht.vorhanden;
            else if (ausgang == Tagesausgang::NichtGespeichert)
                bericht.uebersprungen.push_back(
                    Geburtstag_Zeile(g, "die Geburtstagsdatei konnte nicht gespeichert werden"));
            else
                ++bericht.neu;
        }
    }
    return bericht;
}

Einfuhr Kalender_Einfuehren(Ordner& o, const Gelesen& gelesen, const Zeitraum& bereich, bool probe) {
    Einfuhr e;
    for (const Vorhaben& v : gelesen.termine) {
        // First and last date over all the read appointments, whether or not they are then
        // entered.
        if (!e.erster || v.tag < *e.erster) e.erster = v.tag;
        if (!e.letzter || *e.letzter < v.tag) e.letzter = v.tag;
    }
    e.termine = Ordner_Eintragen(o, gelesen.termine, probe);
    e.geburtstage = Geburtstage_Eintragen(o, gelesen.geburtstage, probe);
    // Everything left out at every stage, including the count of events outside the range.
    e.uebersprungen = gelesen.uebersprungen.size() + e.termine.uebersprungen.size() +
                      e.geburtstage.uebersprungen.size() + static_cast<std::size_t>(gelesen.ausserhalb.anzahl);
    if (const std::string z = Ausserhalb_Zeile(gelesen, bereich); !z.empty()) e.zeilen.push_back("Übersprungen: " + z);
    for (const std::vector<std::string>* liste :
         {&gelesen.uebersprungen, &std::as_const(e.termine.uebersprungen), &std::as_const(e.geburtstage.uebersprungen)})
        for (const auto& z : *liste)
            e.zeilen.push_back("Übersprungen: " + z);
    if (!gelesen.abgebrochen.empty()) e.zeilen.push_back(gelesen.abgebrochen);

    const int termine = e.termine.neu, geburtstage = e.geburtstage.neu;
    // One gives "1 Termin", three give "3 Termine"; the birthday part only appears when the file
    // brought birthdays.
    std::string anzahl = std::to_string(termine) + (termine == 1 ? " Termin" : " Termine");
    if (!gelesen.geburtstage.empty())
        anzahl += " und " + std::to_string(geburtstage) + (geburtstage == 1 ? " Geburtstag" : " Geburtstage");
    const std::string rest = std::to_string(e.termine.vorhanden + e.geburtstage.vorhanden) + " schon vorhanden, " +
                             std::to_string(e.uebersprungen) + " übersprungen.";
    const std::string summe = probe ? "Einzutragen: " + anzahl + "; " + rest : anzahl + " eingetragen, " + rest;
    e.zeilen.push_back(summe);
    // Code 1 for anything skipped or a break-off, even when everything else was entered.
    e.code = e.uebersprungen == 0 && gelesen.abgebrochen.empty() ? 0 : 1;
    return e;
}

} // namespace kalender
