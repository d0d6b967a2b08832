/*
 * Holds the monitor's logic apart from any window: it cuts a day's appointments down to a two-hour
 * span, builds list rows and column widths, and runs the hour and date watch. Wache_Schritt and
 * Erinnerung_Fuellen share Letzte_Stunde, Letztes_Datum and Erinnerung_Modus: a step sets the mode
 * and the remembered value, then its callback opens a reminder that fills itself through
 * Erinnerung_Fuellen. Each look at the working folder goes through Ordner_Pruefen, and no day is
 * read while it is missing. FormCreate must run before the first step, or that step takes the
 * current hour and date as changes.
 */
#include "MonitorModell.h"

namespace lunox {
using namespace dateistrg;

void Termine_Filtern(TTerminTag& tag, int h) {
    auto& s = tag.Termine;
    // Walks backward so that a removal only shifts slots already decided on. Example, h = 9 with
    // starts 8, 9, 12: slot 2 (12) is emptied, slot 1 is kept, then slot 0 (8) takes the 9 and
    // slot 1 is emptied.
    for (int k = TerminTage_Slots - 1; k >= 0; --k) {
        const int start = s[k].Anfang_Stunde;
        if (h <= start && start <= h + 2) continue;
        // Remove slot k: the following filled slots move one place forward.
        int letzter = k;
        // The filled slots are taken to end at the first empty description; the last slot moved
        // from is the one emptied.
        while (letzter + 1 < static_cast<int>(TerminTage_Slots) && !s[letzter + 1].Beschreibung.Leer()) {
            s[letzter] = s[letzter + 1];
            ++letzter;
        }
        TerminSlot_Leeren(s[letzter]);
    }
}

namespace {
const Spalten Termin_Spalten{{"Anfang", "Ende", "Termin"}, {60, 60, 157}, 2};
const Spalten Geburtstag_Spalten{{"Name", "Geburtsjahr", "Alter"}, {167, 70, 40}, 0};
} // namespace

// Any mode other than Termine gets the birthday columns.
const Spalten& Spalten_Fuer(std::uint8_t modus) { return modus == Termine ? Termin_Spalten : Geburtstag_Spalten; }

int Weite_Breite(std::uint8_t modus, int liste, int zeilen) {
    const int breit = Spalten_Fuer(modus).Breite[Spalten_Fuer(modus).Weite_Spalte];
    // Example: appointments in list 0 with five rows give 157 − 16 = 141; list 6 narrows already
    // at four rows.
    return zeilen >= (liste == 6 ? 4 : 5) ? breit - 16 : breit;
}

std::vector<Zeile> Terminzeilen(const TTerminTag& tag) {
    std::vector<Zeile> z;
    for (const auto& t : TerminZeilen(tag))
        z.push_back({{t.Anfang, t.Ende, t.Termin}});
    return z;
}

std::vector<Zeile> Geburtstagszeilen(const TGeburtstagTag& tag, Datum tag_datum, const MonitorLeser& leser) {
    std::vector<Zeile> z;
    for (int k = 0; k < GeburtstagTag_Anzahl(tag); ++k) {
        const auto& g = tag.Geburtstage[k];
        z.push_back({{g.Name.Text(), std::to_string(g.Jahr), leser.Alter_Text(g.Jahr, tag_datum)}});
    }
    return z;
}

TMonitorModell::TMonitorModell(MonitorLeser& leser) : leser_(leser), ordner_(leser.Dateien(), leser.Ordner()) {
    for (auto& t : SiebenTage_Termine)
        TerminTag_Leeren(t);
}

void TMonitorModell::FormCreate() {
    Letzte_Stunde = static_cast<std::uint8_t>(leser_.Aktuelle_Stunde());
    Letztes_Datum = leser_.Heute();
}

Ordnerlage TMonitorModell::Ordner_Pruefen() {
    const Ordnerlage lage = ordner_.Pruefen();
    // Only a going or a coming back is passed on, and only when a listener is set.
    if ((lage == Ordnerlage::Gegangen || lage == Ordnerlage::Zurueck) && Ordner_Gemeldet) Ordner_Gemeldet(lage);
    return lage;
}

void TMonitorModell::SiebenTage_Laden() {
    // Looks at the folder first so that Ordner_Fehlt reflects the present state.
    Ordner_Pruefen();
    if (Ordner_Fehlt()) return;
    if (Anzeige_Modus == Termine)
        leser_.Woche_Laden(leser_.Heute(), SiebenTage_Termine);
    else
        leser_.GeburtstagWoche_Laden(leser_.Heute(), SiebenTage_Geburtstage);
}

std::vector<Zeile> TMonitorModell::Zeilen(int k) const {
    return Anzeige_Modus == Termine ? Terminzeilen(SiebenTage_Termine[k])
                                    : Geburtstagszeilen(SiebenTage_Geburtstage[k], PlusTage(leser_.Heute(), k), leser_);
}

std::string TMonitorModell::Tagestitel(int k) const { return Tag_Text(PlusTage(leser_.Heute(), k)); }

void TMonitorModell::Neben_Offen_Pruefen(const std::function<void(int stunde)>& neben_offen) {
    // Acts only inside a watch step, that is while the step's reminder stands open; an hour
    // already passed on is not passed on twice.
    if (!wacht_) return;
    const int stunde = StundeVon(leser_.Jetzt());
    if (stunde != Letzte_Stunde && stunde != neben_offen_stunde_) {
        neben_offen_stunde_ = stunde;
        neben_offen(stunde);
    }
}

void TMonitorModell::Wache_Schritt(const std::function<void()>& erinnerung_zeigen) {
    if (wacht_) return;
    wacht_ = true;
    // Clears wacht_ on every way out of the step, the early returns included.
    struct Ende {
        bool& f;
        ~Ende() { f = false; }
    } ende{wacht_};
    // One look at the clock per tick: the hour and the date of the same moment. The date is
    // looked at again after a reminder, which may have stood open across midnight.
    const auto jetzt = leser_.Jetzt();
    const auto stunde = static_cast<std::uint8_t>(StundeVon(jetzt));
    if (stunde == Letzte_Stunde && DatumVon(jetzt) == Letztes_Datum) return;
    // Only when there is something to remind of: the watch ticks ten times a second.
    Ordner_Pruefen();
    if (Ordner_Fehlt()) return;
    bool gezeigt = false;
    if (stunde != Letzte_Stunde) {
        Erinnerung_Modus = Termine;
        Letzte_Stunde = stunde;
        erinnerung_zeigen();
        gezeigt = true;
    }
    const Datum heute = gezeigt ? leser_.Heute() : DatumVon(jetzt);
    if (heute != Letztes_Datum) {
        Erinnerung_Modus = Geburtstage;
        Letztes_Datum = heute;
        erinnerung_zeigen();
    }
}

bool Sitzungsende_Erlaubt(bool uebersichtGezeigt, const std::function<bool()>& darfFragen,
                          const std::function<bool()>& fragen) {
    // darfFragen is called only with the overview shown; a false from it lets the session end
    // without a question.
    if (!uebersichtGezeigt || !darfFragen()) return true;
    return fragen();
}

Erinnerung TMonitorModell::Erinnerung_Fuellen(const std::function<void(const Erinnerung&)>& kopf_zeigen,
                                              const std::function<void(const Erinnerung&)>& inhalt_melden) {
    const auto jetzt = leser_.Jetzt();
    const Datum heute = DatumVon(jetzt);
    const int h = StundeVon(jetzt);
    Erinnerung e;
    e.Tageszeile = Tag_Text(heute);
    e.Layout = &Spalten_Fuer(Erinnerung_Modus);
    e.Titel = Erinnerung_Modus == Termine ? "Die Termine der nächsten 2 Stunden" : "Die Geburtstage von heute";
    if (kopf_zeigen) kopf_zeigen(e);
    // Set before loading, so that a reminder closed for a missing folder still carries the
    // zero-row width.
    e.Weite = Weite_Breite(Erinnerung_Modus, 0, 0);
    Ordner_Pruefen();
    if (Ordner_Fehlt()) {
        e.Sofort_Schliessen = true;
        return e;
    }
    if (Erinnerung_Modus == Termine) {
        TTerminTag& tag = SiebenTage_Termine[0];
        Tag_Laden(
            leser_, TerminDateiName(heute), tag,
            [this](TTerminTag& t, const std::string& n) { leser_.TerminTag_Lesen(t, n); }, TerminTag_Leeren);
        Termine_Filtern(tag, h);
        e.Zeilen = Terminzeilen(tag);
        // Looking at slot 0 suffices: the filter packs the kept appointments from slot 0.
        if (tag.Termine[0].Beschreibung.Leer()) {
            e.Meldung = "In den nächsten 2 Stunden haben Sie keine Termine!";
            e.Sofort_Schliessen = true;
        }
    } else {
        TGeburtstagTag& tag = SiebenTage_Geburtstage[0];
        Tag_Laden(
            leser_, GeburtstagDateiName(heute), tag,
            [this](TGeburtstagTag& t, const std::string& n) { leser_.GeburtstagTag_Lesen(n, t); },
            GeburtstagTag_Leeren);
        e.Zeilen = Geburtstagszeilen(tag, heute, leser_);
        if (tag.Geburtstage[0].Name.Leer()) {
            e.Meldung = "Heute sind keine Geburtstage!";
            e.Sofort_Schliessen = true;
        }
    }
    // The reminder's one list is full height: it narrows from five rows on.
    e.Weite = Weite_Breite(Erinnerung_Modus, 0, static_cast<int>(e.Zeilen.size()));
    if (inhalt_melden) inhalt_melden(e);
    // A missing folder returns earlier, so that case shows no message.
    if (e.Sofort_Schliessen) leser_.Hinweis_Melden(e.Meldung);
    return e;
}

std::string Laeuft_Schon_Text(const std::string& anzeige, const std::string& ordner, const std::string& hier) {
    std::string text = "Lunox läuft für diesen Benutzer schon";
    // With the same display only the folder differs; an empty display name is written as running
    // without one.
    if (anzeige != hier) text += anzeige.empty() ? " ohne Anzeige" : ", auf der Anzeige „" + anzeige + "“";
    text += ", mit dem Arbeitsordner „" + ordner + "“.";
    text += anzeige != hier ? "\r\rEin zweites Lunox würde jede Erinnerung doppelt zeigen; seine Übersicht ist dort zu "
                              "finden."
                            : "\r\rEin zweites Lunox für einen anderen Ordner startet nicht; beenden Sie das laufende, "
                              "um diesen Ordner zu beobachten.";
    return text;
}

} // namespace lunox
