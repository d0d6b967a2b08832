#include "Abgleichen.h"
#include "Ablage.h"
#include "Arbeitsordner.h"

#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <unordered_set>

namespace kalender {
using namespace dateistrg;
namespace fs = std::filesystem;

namespace {

// Temporary files of an earlier version of the sync: ".<name>.<process>.tmp", told by their age.
bool Liegengeblieben(const std::string& name) {
    if (!name.starts_with('.') || !name.ends_with(".tmp")) return false;
    const std::string rest = name.substr(0, name.size() - 4);
    const auto punkt = rest.rfind('.');
    return punkt != std::string::npos && punkt + 1 < rest.size() &&
           rest.find_first_not_of("0123456789", punkt + 1) == std::string::npos &&
           rest.substr(0, punkt).ends_with(".ics");
}

// A file on disk as the state remembers it: size, modification and change time, device and
// inode, as one checksum. Nothing where the file is no regular file, or was changed so lately
// that another change within the same tick of the file system's clock would keep all of these
// (then it is read again next time).
std::optional<std::string> Vdir_Kennung(const std::string& pfad) {
    struct stat st {};
    if (::lstat(pfad.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    timespec jetzt{};
    ::clock_gettime(CLOCK_REALTIME, &jetzt);
    const auto spaeter = [](const timespec& a, const timespec& b) {
        return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
    };
    // Two seconds: the coarsest clock of a file system that a calendar may lie on (FAT).
    timespec grenze = jetzt;
    grenze.tv_sec -= 2;
    if (spaeter(st.st_mtim, grenze) || spaeter(st.st_ctim, grenze)) return std::nullopt;
    const std::uint64_t felder[] = {
        static_cast<std::uint64_t>(st.st_size),         static_cast<std::uint64_t>(st.st_mtim.tv_sec),
        static_cast<std::uint64_t>(st.st_mtim.tv_nsec), static_cast<std::uint64_t>(st.st_ctim.tv_sec),
        static_cast<std::uint64_t>(st.st_ctim.tv_nsec), static_cast<std::uint64_t>(st.st_dev),
        static_cast<std::uint64_t>(st.st_ino)};
    char text[24];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(
                      gemeinsam::Pruefsumme(std::string_view(reinterpret_cast<const char*>(felder), sizeof felder))));
    return std::string(text);
}

// The vdir as this sync found it.
struct Vdirstand {
    // name → checksum, nothing for a file that could not be read
    std::map<std::string, std::optional<std::string>> dateien;
    // name → its Vdir_Kennung, taken before its content was read, for the files that have one
    std::map<std::string, std::string> kennungen;
};

// The vdir's event files. A file whose kennung is the one the state has for it keeps the
// state's checksum unread; others are read. Only the checksums are kept: a sync reads again
// the few files it has to enter. false when the folder itself cannot be listed.
bool Vdir_Lesen(plattform::Dateisystem& ds, const std::string& vdir, const Zustand& z, Vdirstand& stand) {
    auto& dateien = stand.dateien;
    std::error_code f;
    if (!fs::is_directory(vdir, f)) return false;
    // What syncs that were cut off left behind goes once their process is gone (this one
    // holds the lock, so no other sync of this pair writes here).
    Reste_Entfernen(ds, vdir + "/.");
    const auto stunde = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Regular files only: a link in the vdir is not one of its events.
    for (const std::string& pfad : ds.auflisten(vdir + "/")) {
        const std::string name = pfad.substr(vdir.size() + 1);
        if (Liegengeblieben(name)) {
            std::error_code g;
            if (fs::last_write_time(pfad, g) < stunde && !g) ds.loeschen(pfad);
            continue;
        }
        if (name.starts_with('.') || !name.ends_with(".ics")) continue;
        // Looked at before it is read: a change while it is read makes the two differ, and it
        // is read again next time.
        std::optional<std::string> kennung = Vdir_Kennung(pfad);
        const auto bekannt = z.dateien.find(name);
        if (kennung && bekannt != z.dateien.end() && bekannt->second.kennung == *kennung) {
            dateien.emplace_hint(dateien.end(), name, bekannt->second.pruefsumme);
            stand.kennungen.emplace_hint(stand.kennungen.end(), name, std::move(*kennung));
            continue;
        }
        const auto text = Datei_Lesen(ds, pfad);
        dateien[name] = text ? std::optional<std::string>(Pruefsumme_Text(*text)) : std::nullopt;
        if (text && kennung) stand.kennungen[name] = std::move(*kennung);
    }
    return true;
}

// Each file of the state keeps the kennung that this sync saw where the content it stands for
// is the one seen then; any other is read again next time.
void Kennungen_Merken(Zustand& z, const Vdirstand& stand) {
    for (auto& [name, d] : z.dateien) {
        const auto k = stand.kennungen.find(name);
        const auto summe = stand.dateien.find(name);
        const bool gleich = k != stand.kennungen.end() && summe != stand.dateien.end() && summe->second &&
                            *summe->second == d.pruefsumme;
        d.kennung = gleich ? k->second : std::string();
    }
}

// The one event's date of a file that gave nothing in the range: one event, no repetition.
std::optional<Datum> Ereignistag_Von(const Gelesen& g) {
    if (g.wiederholt || !g.termine.empty() || g.ausserhalb.anzahl != 1) return std::nullopt;
    return g.ausserhalb.erster;
}

std::string Termin_Text(const Schluessel& s) {
    Vorhaben v;
    v.tag = s.tag;
    v.Anfang_Stunde = s.Anfang_Stunde;
    v.Anfang_Minute = s.Anfang_Minute;
    v.Beschreibung = s.Beschreibung;
    return Zeile(v, "").substr(0, Zeile(v, "").size() - 2);
}

bool Slot_Passt(const TTermin& t, const Schluessel& s) {
    return t.Anfang_Stunde == s.Anfang_Stunde && t.Anfang_Minute == s.Anfang_Minute && t.Ende_Stunde == s.Ende_Stunde &&
           t.Ende_Minute == s.Ende_Minute && Ohne_Raender(t.Beschreibung.Text()) == s.Beschreibung;
}

// Takes the appointment out of the day; the others move up and keep their order.
bool Termin_Entfernen(TTerminTag& tag, const Schluessel& s) {
    const int n = TerminTag_Anzahl(tag);
    for (int k = 0; k < n; ++k) {
        if (!Slot_Passt(tag.Termine[k], s)) continue;
        for (int j = k; j + 1 < n; ++j)
            tag.Termine[j] = tag.Termine[j + 1];
        TerminSlot_Leeren(tag.Termine[n - 1]);
        return true;
    }
    return false;
}

// One appointment of a file for its day; nochmal: refused before, and said then.
struct Zugang {
    Vorhaben v;
    std::string datei;
    bool nochmal = false;
};

// What a file's events do to one day.
struct Tagesarbeit {
    std::vector<Schluessel> weg;
    std::vector<Zugang> dazu;
};

Vorhaben Vorhaben_Von(const Schluessel& s) {
    Vorhaben v;
    v.tag = s.tag;
    v.Anfang_Stunde = s.Anfang_Stunde;
    v.Anfang_Minute = s.Anfang_Minute;
    v.Ende_Stunde = s.Ende_Stunde;
    v.Ende_Minute = s.Ende_Minute;
    v.Beschreibung = s.Beschreibung;
    return v;
}

TerminEintrag Eintrag_Von(const Schluessel& s) {
    TerminEintrag e{s.tag, {}};
    TerminSlot_Leeren(e.termin);
    e.termin.Beschreibung.Setzen(s.Beschreibung);
    e.termin.Anfang_Stunde = s.Anfang_Stunde;
    e.termin.Anfang_Minute = s.Anfang_Minute;
    e.termin.Ende_Stunde = s.Ende_Stunde;
    e.termin.Ende_Minute = s.Ende_Minute;
    return e;
}

bool Ausserhalb(const std::string& zeile) {
    return zeile.find(": " + std::string(Grund_Ausserhalb)) != std::string::npos;
}

} // namespace

std::vector<std::string> Termindateien(const std::vector<TerminEintrag>& termine, const std::string& zone,
                                       Zeitpunkt jetzt, plattform::Vorwarnzeit vorwarnung) {
    static constexpr std::string_view anfang = "BEGIN:VEVENT\r\n", ende = "END:VEVENT\r\n";
    const std::string alle = Kalender_Schreiben(termine, {}, zone, jetzt, vorwarnung);
    // The head (the calendar's properties and the zone) and the tail around the events.
    const std::size_t erstes = alle.find(anfang);
    const std::size_t letztes = alle.rfind(ende);
    std::map<std::string, std::string_view, std::less<>> ereignisse; // UID line → the event
    if (erstes != std::string::npos && letztes != std::string::npos) {
        for (std::size_t pos = erstes; pos != std::string::npos && pos <= letztes;) {
            const std::size_t schluss = alle.find(ende, pos);
            if (schluss == std::string::npos) break;
            const std::string_view ereignis(alle.data() + pos, schluss + ende.size() - pos);
            if (const auto uid = ereignis.find("\r\nUID:"); uid != std::string_view::npos) {
                const auto zeilenende = ereignis.find("\r\n", uid + 2);
                ereignisse.emplace(std::string(ereignis.substr(uid + 2, zeilenende - uid - 2)), ereignis);
            }
            pos = alle.find(anfang, schluss);
        }
    }
    const std::string_view kopf(alle.data(), erstes == std::string::npos ? 0 : erstes);
    const std::string_view schwanz =
        letztes == std::string::npos ? std::string_view() : std::string_view(alle).substr(letztes + ende.size());
    std::vector<std::string> dateien;
    dateien.reserve(termine.size());
    std::map<std::string, int> gesehen;
    for (const TerminEintrag& e : termine) {
        // Two equal appointments in one export get "-2": each alone would not, so it is written alone.
        const std::string uid = Termin_Uid(e);
        const auto gefunden = gesehen[uid]++ == 0 ? ereignisse.find("UID:" + uid + "@wochora") : ereignisse.end();
        if (gefunden == ereignisse.end()) {
            dateien.push_back(Kalender_Schreiben({e}, {}, zone, jetzt, vorwarnung));
            continue;
        }
        std::string text;
        text.reserve(kopf.size() + gefunden->second.size() + schwanz.size());
        text.append(kopf).append(gefunden->second).append(schwanz);
        dateien.push_back(std::move(text));
    }
    return dateien;
}

Abgleichbericht Ordner_Abgleichen(Ordner& o, const std::string& vdir, Zustand& z, const Zeitraum& bereich,
                                  Zeitpunkt jetzt, const std::string& zone, bool loeschenErlaubt,
                                  plattform::Vorwarnzeit vorwarnung) {
    Abgleichbericht b;
    plattform::Dateisystem& ds = o.termine.Dateien();
    // The calendar is the user's own: its new files are for the user alone.
    dateistrg::Ablage ablage(ds, dateistrg::Ablage::Rechte::Privat);
    const Gesammelt g = Ordner_Sammeln(o, bereich);
    Vdirstand vdirstand;
    const std::map<std::string, std::optional<std::string>>& dateien = vdirstand.dateien;
    // Half a folder would look like appointments deleted here: then nothing is done at all.
    if (!g.vollstaendig || !Vdir_Lesen(ds, vdir, z, vdirstand)) {
        b.fehler = g.fehler;
        if (g.vollstaendig) b.fehler.push_back("Der Kalenderordner „" + vdir + "“ ließ sich nicht lesen.");
        b.abgebrochen = true;
        return b;
    }
    std::set<Schluessel> hier;
    std::map<Schluessel, TTermin> termine;
    // The days come in order, and each day's appointments by time: mostly the sets' own order.
    for (const TerminEintrag& e : g.termine) {
        Schluessel s = Schluessel_Von(e);
        hier.insert(hier.end(), s);
        termine.emplace_hint(termine.end(), std::move(s), e.termin);
    }
    for (const Datum& d : g.nichtLesbar)
        b.fehler.push_back("Der Tag " + Datum_Text(d) + " ist nicht lesbar und wird diesmal nicht abgeglichen.");
    for (const auto& [name, summe] : dateien)
        if (!summe) b.fehler.push_back("„" + name + "“ im Kalenderordner ist nicht lesbar und bleibt unberührt.");

    const Abgleich abgleich(z, bereich, hier, std::set<Datum>(g.nichtLesbar.begin(), g.nichtLesbar.end()));
    const std::vector<Aktion> plan = abgleich.Planen(dateien);
    // A calendar emptied or mostly gone on one side is far more often a drive that is not
    // mounted, or a folder mixed up, than a wish: then nothing at all happens, on either side.
    Schwund w = abgleich.Schwund_Messen(plan, dateien);
    // Birthdays go one way only, but a folder that is not mounted would delete them there too.
    std::set<std::string> geburtstagsdateien;
    for (const GeburtstagEintrag& e : g.geburtstage)
        geburtstagsdateien.insert(Geburtstag_Uid(e) + "@wochora.ics");
    for (const auto& eintrag : z.geburtstage) {
        ++w.bekannt;
        if (!geburtstagsdateien.count(eintrag.first)) ++w.fort, ++w.hier;
    }
    w.hierLeer = w.hierLeer && g.geburtstage.empty();
    if (w.Bedenklich() && !loeschenErlaubt) {
        b.schwund = w;
        b.abgebrochen = true;
        return b;
    }

    // First what the plan does to the vdir and the state, and what it asks of each day.
    std::map<Datum, Tagesarbeit> tage;
    std::map<std::string, Dateistand> neu;         // the files' states, once their days are saved
    std::map<std::string, std::vector<Datum>> von; // the days each file's state waits for
    std::set<Schluessel> gesperrt;                 // edits that could not reach their file this time
    // The appointments that a file's day refused before, asked again; where one is no longer
    // in the range (or its day is unread), it is left for a change of the file.
    auto nochmal = [&](const std::string& datei, const Dateistand& alt) {
        for (const Schluessel& s : alt.abgelehnt)
            if (abgleich.Sichtbar(s)) {
                tage[s.tag].dazu.push_back({Vorhaben_Von(s), datei, true});
                von[datei].push_back(s.tag);
            }
    };
    auto loeschen = [&](const std::string& datei) {
        if (ds.loeschen(vdir + "/" + datei) || errno == ENOENT) {
            z.dateien.erase(datei);
            ++b.geloescht;
        } else {
            b.fehler.push_back("„" + datei + "“ ließ sich im Kalenderordner nicht löschen: " + std::strerror(errno) +
                               ".");
        }
    };
    for (const Aktion& a : plan) {
        const Dateistand alt = z.dateien.count(a.datei) ? z.dateien.at(a.datei) : Dateistand{};
        switch (a.schritt) {
        case Schritt::Nichts:
            break;
        case Schritt::Vergessen:
            z.dateien.erase(a.datei);
            break;
        case Schritt::Loeschen:
            loeschen(a.datei);
            break;
        case Schritt::Aendern: {
            // The file keeps its name, its UID and all that other clients gave it.
            const Schluessel& s = *a.neu;
            const auto t = termine.find(s);
            const auto text = Datei_Lesen(ds, vdir + "/" + a.datei);
            if (!text || Pruefsumme_Text(*text) != alt.pruefsumme || t == termine.end()) {
                gesperrt.insert(s);
                b.fehler.push_back("„" + a.datei +
                                   "“ im Kalenderordner ließ sich nicht lesen oder änderte sich eben; die Änderung " +
                                   Termin_Text(s) + " folgt beim nächsten Abgleich.");
                break;
            }
            const auto neuerText = Ereignis_Aendern(*text, Eintrag_Von(alt.termine.front()), {s.tag, t->second}, zone, jetzt);
            if (!neuerText) {
                // Not one plain event: as before, a deletion there and a new file.
                loeschen(a.datei);
                break;
            }
            if (!ablage.Ersetzen(vdir + "/" + a.datei, *neuerText)) {
                gesperrt.insert(s);
                b.fehler.push_back("„" + a.datei + "“ ließ sich im Kalenderordner nicht ändern: " +
                                   std::strerror(errno) + "; das wird beim nächsten Abgleich wieder versucht.");
                break;
            }
            z.dateien[a.datei] = Dateistand{Pruefsumme_Text(*neuerText), {s}, true, false};
            ++b.geaendert;
            break;
        }
        case Schritt::Wiederholen: {
            Dateistand d = alt;
            d.abgelehnt.clear();
            nochmal(a.datei, alt);
            neu[a.datei] = d;
            break;
        }
        case Schritt::Serie_Melden: {
            const auto da = abgleich.Noch_Hier(alt);
            for (const Schluessel& s : alt.termine)
                if (std::find(da.begin(), da.end(), s) == da.end())
                    b.meldungen.push_back(Termin_Text(s) +
                                          ": hier gelöscht, gehört aber zu einer Serie; auf dem Server bleibt die "
                                          "Serie unverändert (dort ändern oder löschen)");
            z.dateien[a.datei].termine = da;
            break;
        }
        case Schritt::Austragen: {
            Dateistand rest;
            // A day that could not be read is asked all the same: it fails, and the file's
            // state waits for it.
            for (const Schluessel& s : abgleich.Noch_Hier(alt)) {
                if (abgleich.Im_Bereich(s)) {
                    tage[s.tag].weg.push_back(s);
                    von[a.datei].push_back(s.tag);
                }
            }
            neu[a.datei] = rest; // forgotten once its days are saved
            break;
        }
        case Schritt::Eintragen:
        case Schritt::Konflikt:
        case Schritt::Nachsehen: {
            // Read once more; what it holds now is what the state will say it held.
            const auto gelesenerText = Datei_Lesen(ds, vdir + "/" + a.datei);
            if (!gelesenerText) {
                b.fehler.push_back("„" + a.datei + "“ im Kalenderordner ist nicht lesbar und bleibt unberührt.");
                break;
            }
            const std::string& text = *gelesenerText;
            Dateistand d = alt;
            d.pruefsumme = Pruefsumme_Text(text);
            d.abgelehnt.clear();
            if (a.schritt == Schritt::Nachsehen) {
                nochmal(a.datei, alt);
                // A state of the version before knows no date for a single event: found once.
                if (d.einzeln && d.termine.empty() && !d.ereignistag)
                    d.ereignistag = Ereignistag_Von(Kalender_Lesen(text, bereich));
                for (const Zeitraum& teil : Neue_Teile(bereich, z.zeitraum)) {
                    const Gelesen gelesen = Kalender_Lesen(text, teil);
                    for (const Vorhaben& v : gelesen.termine) {
                        tage[v.tag].dazu.push_back({v, a.datei});
                        von[a.datei].push_back(v.tag);
                    }
                    for (const std::string& zeile : gelesen.uebersprungen)
                        if (!Ausserhalb(zeile)) b.meldungen.push_back("Übersprungen: " + zeile);
                }
                neu[a.datei] = d;
                break;
            }
            const Gelesen gelesen = Kalender_Lesen(text, bereich);
            if (!gelesen.ok) {
                b.meldungen.push_back("„" + a.datei + "“ im Kalenderordner ist kein iCalendar und bleibt unberührt.");
                z.dateien[a.datei] = d;
                break;
            }
            std::set<Schluessel> kommen;
            for (const Vorhaben& v : gelesen.termine)
                kommen.insert(Schluessel_Von(v));
            if (a.schritt == Schritt::Konflikt && !gelesen.termine.empty())
                b.meldungen.push_back("Konflikt: " + Termin_Text(Schluessel_Von(gelesen.termine.front())) +
                                      " wurde hier und auf dem Server geändert; beide Fassungen bleiben erhalten");
            // What the file stood for and no longer holds leaves the day files; what is
            // outside the range stays as it is.
            d.termine.clear();
            for (const Schluessel& s : abgleich.Noch_Hier(alt)) {
                if (!abgleich.Im_Bereich(s))
                    d.termine.push_back(s);
                else if (!kommen.count(s)) {
                    tage[s.tag].weg.push_back(s);
                    von[a.datei].push_back(s.tag);
                }
            }
            for (const Vorhaben& v : gelesen.termine) {
                tage[v.tag].dazu.push_back({v, a.datei});
                von[a.datei].push_back(v.tag);
            }
            for (const std::string& zeile : gelesen.uebersprungen)
                if (!Ausserhalb(zeile)) b.meldungen.push_back("Übersprungen: " + zeile);
            // Birthdays go one way, from Festora to the server: one that another calendar made
            // is said once (when it is new or changed), never taken in silence.
            for (const GeburtstagEintrag& e : gelesen.geburtstage) {
                char tag[8];
                std::snprintf(tag, sizeof tag, "%02d.%02d.", e.tag, e.monat);
                b.meldungen.push_back("Übersprungen: „" + a.datei + "“ im Kalenderordner ist ein Geburtstag am " +
                                      tag + "; Geburtstage gehen nur von Festora zum Server (dort eintragen)");
            }
            d.einzeln = !gelesen.wiederholt;
            d.nachsehen = gelesen.wiederholt || gelesen.termine.empty();
            d.ereignistag = Ereignistag_Von(gelesen);
            neu[a.datei] = d;
            break;
        }
        }
    }

    // Each day read and saved once, through the store: another program's save meanwhile is
    // kept, and the change applied to it anew.
    std::set<Datum> misslungen;
    for (auto& eintrag : tage) {
        // Named, not bound: clang 14 lets no lambda capture a structured binding.
        const Datum& tag = eintrag.first;
        auto& arbeit = eintrag.second;
        struct Ergebnis {
            const Zugang* z;
            Eintragung e;
            std::string grund;
        };
        std::vector<Ergebnis> ergebnisse;
        std::vector<Schluessel> entfernt;
        const auto ausgang = TerminTag_Aendern(o.termine, o.Datei(TerminDateiName(tag)), [&](TTerminTag& t) {
            ergebnisse.clear();
            entfernt.clear();
            bool geaendert = false;
            for (const Schluessel& s : arbeit.weg)
                if (Termin_Entfernen(t, s)) {
                    entfernt.push_back(s);
                    geaendert = true;
                }
            for (const Zugang& z : arbeit.dazu) {
                std::string grund;
                const Eintragung e = Termin_Hinzufuegen(t, z.v, grund);
                geaendert = geaendert || e == Eintragung::Neu;
                ergebnisse.push_back({&z, e, grund});
            }
            return geaendert;
        });
        if (ausgang == Tagesausgang::NichtLesbar || ausgang == Tagesausgang::NichtGespeichert) {
            misslungen.insert(tag);
            b.fehler.push_back("Der Tag " + Datum_Text(tag) + " ließ sich nicht " +
                               (ausgang == Tagesausgang::NichtLesbar ? "lesen" : "speichern") +
                               "; er wird beim nächsten Abgleich wieder versucht.");
            continue;
        }
        for (const Schluessel& s : entfernt) {
            hier.erase(s);
            ++b.entfernt;
        }
        for (const auto& r : ergebnisse) {
            const Schluessel s = Schluessel_Von(r.z->v);
            const auto d = neu.find(r.z->datei);
            if (r.e == Eintragung::Abgelehnt) {
                // Said once; tried again at every sync, until it fits or the event changes.
                if (!r.z->nochmal) b.meldungen.push_back("Übersprungen: " + Zeile(r.z->v, r.grund));
                if (d != neu.end()) d->second.abgelehnt.push_back(s);
                continue;
            }
            if (r.e == Eintragung::Neu) ++b.uebernommen;
            hier.insert(s);
            if (d != neu.end()) d->second.termine.push_back(s);
        }
    }
    // A file's state changes only when all its days were saved; otherwise the next sync
    // finds it as before and tries again.
    // What such a file put into the other days is its own all the same: never written back as
    // new here, or the server would have it twice.
    std::set<std::string> ausgetragen;
    for (const Aktion& a : plan)
        if (a.schritt == Schritt::Austragen) ausgetragen.insert(a.datei);
    std::set<Schluessel> hochladbar = std::move(hier);
    for (const Schluessel& s : gesperrt)
        hochladbar.erase(s);
    for (auto& eintrag : neu) {
        const std::string& name = eintrag.first;
        auto& d = eintrag.second;
        bool ok = true;
        for (const Datum& tag : von[name])
            ok = ok && !misslungen.count(tag);
        if (!ok) {
            for (const Schluessel& s : d.termine)
                hochladbar.erase(s);
            continue;
        }
        for (auto* liste : {&d.termine, &d.abgelehnt}) {
            std::sort(liste->begin(), liste->end());
            liste->erase(std::unique(liste->begin(), liste->end()), liste->end());
        }
        if (ausgetragen.count(name))
            z.dateien.erase(name);
        else
            z.dateien[name] = d;
    }

    // Appointments new here become files of their own, named by the export's UID; written
    // together, and recorded in the state once they are in place.
    auto nicht_geschrieben = [&](const std::string& name, int fehler) {
        b.fehler.push_back("„" + name + "“ ließ sich im Kalenderordner nicht schreiben: " + std::strerror(fehler) + ".");
    };
    std::vector<Schluessel> neueTermine;
    std::vector<TerminEintrag> neueEintraege;
    for (const Schluessel& s : abgleich.Neue_Termine(z, hochladbar))
        if (const auto t = termine.find(s); t != termine.end()) {
            neueTermine.push_back(s);
            neueEintraege.push_back({s.tag, t->second});
        }
    // Each file of the batch, in the order of the batch: its name, its checksum, and the
    // appointment it stands for (none for a birthday).
    struct Vorgemerkt {
        std::string name, summe;
        const Schluessel* termin;
    };
    std::vector<Vorgemerkt> vorgemerkt;
    vorgemerkt.reserve(neueTermine.size() + g.geburtstage.size());
    std::unordered_set<std::string> vergeben;
    vergeben.reserve(neueTermine.size());
    // The texts, their checksums and UIDs are made by a second thread, part by part, while
    // this one writes the part before (the only one that uses libical meanwhile is that
    // thread). A small first part, so that writing begins at once; then parts large enough
    // that the head of each export (the zone) costs nothing.
    const auto teil = [](std::size_t von) -> std::size_t { return von == 0 ? 50 : 500; };
    struct Text {
        std::string text, summe, uid;
    };
    auto erzeugen = [&](std::size_t von) {
        const std::size_t bis = std::min(neueEintraege.size(), von + teil(von));
        const std::vector<TerminEintrag> eintraege(neueEintraege.begin() + static_cast<std::ptrdiff_t>(von),
                                                  neueEintraege.begin() + static_cast<std::ptrdiff_t>(bis));
        std::vector<Text> t;
        t.reserve(eintraege.size());
        std::size_t k = 0;
        for (std::string& text : Termindateien(eintraege, zone, jetzt, vorwarnung)) {
            std::string summe = Pruefsumme_Text(text);
            t.push_back({std::move(text), std::move(summe), Termin_Uid(eintraege[k++])});
        }
        return t;
    };
    std::future<std::vector<Text>> naechste;
    if (!neueEintraege.empty()) naechste = std::async(std::launch::async, erzeugen, 0);
    std::string pfad = vdir + "/";
    for (std::size_t von = 0; von < neueEintraege.size(); von += teil(von)) {
        std::vector<Text> texte = naechste.get();
        if (von + teil(von) < neueEintraege.size())
            naechste = std::async(std::launch::async, erzeugen, von + teil(von));
        for (std::size_t k = 0; k < texte.size(); ++k) {
            std::string name = texte[k].uid + "@wochora.ics";
            // A file of that name that stands for something else is never overwritten (and one
            // that came meanwhile is left in place by the batch).
            for (int n = 2; dateien.count(name) || z.dateien.count(name) || vergeben.count(name); ++n)
                name = texte[k].uid + "-" + std::to_string(n) + "@wochora.ics";
            vergeben.insert(name);
            pfad.resize(vdir.size() + 1);
            pfad += name;
            if (ablage.Vormerken(pfad, texte[k].text))
                vorgemerkt.push_back({std::move(name), std::move(texte[k].summe), &neueTermine[von + k]});
            else
                nicht_geschrieben(name, errno);
        }
    }

    // Birthdays one way: the vdir holds a yearly event for each; one that the server changed
    // is left as it is.
    std::map<std::string, const GeburtstagEintrag*> gewollt;
    for (const GeburtstagEintrag& e : g.geburtstage)
        gewollt.emplace(Geburtstag_Uid(e) + "@wochora.ics", &e);
    for (const auto& [name, e] : gewollt) {
        if (auto d = dateien.find(name); d != dateien.end()) {
            if (d->second) z.geburtstage[name] = *d->second;
            continue;
        }
        const std::string text = Kalender_Schreiben({}, {*e}, zone, jetzt, vorwarnung);
        if (ablage.Vormerken(vdir + "/" + name, text))
            vorgemerkt.push_back({name, Pruefsumme_Text(text), nullptr});
        else
            nicht_geschrieben(name, errno);
    }
    const std::vector<int> ergebnisse = ablage.Abschliessen();
    for (std::size_t k = 0; k < vorgemerkt.size(); ++k) {
        Vorgemerkt& v = vorgemerkt[k];
        if (ergebnisse[k] != 0) {
            nicht_geschrieben(v.name, ergebnisse[k]);
        } else if (v.termin) {
            // The names come in the order of their appointments, which is mostly theirs too.
            z.dateien.emplace_hint(z.dateien.end(), std::move(v.name),
                                   Dateistand{std::move(v.summe), {*v.termin}, true, false});
            ++b.geschrieben;
        } else {
            z.geburtstage[v.name] = std::move(v.summe);
            ++b.geburtstage;
        }
    }
    for (auto it = z.geburtstage.begin(); it != z.geburtstage.end();) {
        if (gewollt.count(it->first)) {
            ++it;
            continue;
        }
        const auto d = dateien.find(it->first);
        if (d != dateien.end() && d->second == it->second && !ds.loeschen(vdir + "/" + it->first) && errno != ENOENT) {
            b.fehler.push_back("„" + it->first + "“ ließ sich im Kalenderordner nicht löschen.");
            ++it;
            continue;
        }
        if (d != dateien.end() && d->second == it->second) ++b.geloescht;
        it = z.geburtstage.erase(it);
    }
    // A delete must not come back after a power cut (the writes synced their folder already).
    if (b.geloescht > 0) ds.ordnerSichern(vdir + "/");
    // The range counts as looked at only when every day took its part; otherwise the next
    // sync reads the series again for the new days, and what is there already stays once.
    if (misslungen.empty()) z.zeitraum = bereich;
    Kennungen_Merken(z, vdirstand);
    return b;
}

// ---------------------------------------------------------------------------------------
// The state file

std::string Zustandsdatei(const std::string& ordner, const std::string& vdir, std::string& fehler) {
    std::error_code f;
    const std::string a = fs::weakly_canonical(fs::absolute(ordner, f), f).string();
    const std::string v = fs::weakly_canonical(fs::absolute(vdir, f), f).string();
    char summe[24];
    std::snprintf(summe, sizeof summe, "%016llx", static_cast<unsigned long long>(gemeinsam::Pruefsumme(a + '\n' + v)));
    const auto datei = plattform::Zustandsdatei(plattform::systemUmgebung(), std::string("abgleich-") + summe);
    if (!datei) fehler = "Der Ort für den Stand des Abgleichs ist unbekannt: HOME ist nicht gesetzt.";
    return datei.value_or("");
}

Zustandsablage::Zustandsablage(plattform::Dateisystem& ds, std::string datei)
    : ds_(ds), datei_(std::move(datei)), sperre_(datei_ + ".sperre") {}

bool Zustandsablage::Nehmen(std::string& fehler, std::chrono::milliseconds grenze,
                            const std::function<void()>& wartet) {
    const std::string ordner = fs::path(datei_).parent_path().string();
    std::error_code f;
    // The state is the user's own (XDG rule: private).
    if (!plattform::Eigenen_Ordner_Anlegen(ordner, f)) {
        fehler = "Der Ordner „" + ordner + "“ für den Stand des Abgleichs ließ sich nicht anlegen: " + f.message() + ".";
        return false;
    }
    switch (sperre_.Nehmen(grenze, wartet)) {
    case plattform::Sperre::Ausgang::Genommen:
        return true;
    case plattform::Sperre::Ausgang::Fehler:
        fehler = "Der Stand des Abgleichs in „" + ordner + "“ ist nicht zugänglich.";
        return false;
    case plattform::Sperre::Ausgang::Besetzt:
        break;
    }
    fehler = "Ein anderer Abgleich dieses Ordners mit diesem Kalenderordner läuft seit mehr als " +
             std::to_string(std::chrono::duration_cast<std::chrono::minutes>(grenze).count()) +
             " Minuten und ist nicht fertig geworden; dieser Abgleich hat nichts getan.";
    return false;
}

Zustand Zustandsablage::Laden(std::string& hinweis) {
    std::error_code f;
    if (!fs::exists(datei_, f)) return {};
    const auto text = Datei_Lesen(ds_, datei_);
    std::optional<Zustand> z;
    if (text) z = Zustand_Lesen(*text);
    if (z) gelesen_ = text;
    if (!z) {
        hinweis = "Der Stand des letzten Abgleichs („" + datei_ +
                  "“) ist nicht lesbar; dieser Abgleich führt beide Seiten zusammen wie beim ersten Mal und löscht "
                  "nichts.";
        return {};
    }
    return std::move(*z);
}

bool Zustandsablage::Sichern(const Zustand& z, std::string& fehler) {
    const std::string text = Zustand_Text(z);
    if (text == gelesen_) return true;
    dateistrg::Ablage ablage(ds_, dateistrg::Ablage::Rechte::Privat);
    if (!ablage.Ersetzen(datei_, text)) {
        fehler = "Der Stand des Abgleichs ließ sich nicht speichern („" + datei_ + "“): " + std::strerror(errno) + ".";
        return false;
    }
    gelesen_ = text;
    return true;
}

} // namespace kalender
