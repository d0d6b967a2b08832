#include "Aufruf.h"
#include "Abgleichen.h"
#include "Arbeitsordner.h"
#include "Ordner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>


namespace kalender {
namespace {

constexpr const char* Hilfe =
    R"(Aufruf: wochora-kalender export [--ordner ORDNER] [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] [DATEI|-]
        wochora-kalender import [--ordner ORDNER] [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] DATEI|-
        wochora-kalender sync [--ordner ORDNER] [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] [--loeschen-erlauben]
                              KALENDERORDNER

Tauscht die Termine und Geburtstage der Tagesdateien mit jedem anderen Kalender
im iCalendar-Format (.ics) aus.

  export   schreibt alle Termine des Zeitraums und alle Geburtstage in DATEI
           (ohne DATEI oder mit - auf die Standardausgabe). Termine tragen die
           Zeitzone dieses Rechners, Geburtstage kehren jährlich als ganztägige
           Termine wieder.
  import   trägt die Termine aus DATEI (mit - von der Standardeingabe) in die
           Tagesdateien ein. Zeiten werden in die Ortszeit umgerechnet,
           Wiederholungen im Zeitraum ausgeschrieben. Ein Termin, der schon
           eingetragen ist, wird nicht noch einmal eingetragen. Jährliche
           ganztägige Termine, die als Geburtstag gekennzeichnet sind,
           kommen in die Geburtstagsdateien.
  sync     gleicht die Tagesdateien in beide Richtungen mit KALENDERORDNER ab,
           einem Ordner mit einer .ics-Datei je Termin, wie ihn vdirsyncer mit
           einem Kalenderserver (CalDAV) abgleicht: was seit dem letzten Abgleich
           auf einer Seite neu, geändert oder gelöscht wurde, geschieht auch auf
           der anderen. Ein hier geänderter Termin ändert seine Datei im
           Kalenderordner, mit allem, was andere Kalender ihm mitgaben.
           Geburtstage gehen nur in den Kalenderordner. Wurde ein Termin auf
           beiden Seiten geändert, bleiben beide Fassungen erhalten. Was eine
           Tagesdatei ablehnte (Überschneidung, 20 Termine), wird bei jedem
           Abgleich wieder versucht. Der Stand des letzten Abgleichs liegt in
           ${XDG_STATE_HOME:-~/.local/state}/wochora; fehlt er, führt der
           nächste Abgleich beide Seiten zusammen und löscht nichts.
           Ist eine Seite leer, obwohl der letzte Abgleich dort Termine kannte,
           oder fehlt mehr als ein Drittel der bekannten Termine (mindestens
           fünf), ändert der Abgleich nichts und endet mit 2.

Optionen:
  --ordner ORDNER  der Arbeitsordner mit den Tagesdateien; sonst $WOCHORA_ORDNER,
                   ein absoluter Pfad, sonst die erste Zeile von
                   ${XDG_CONFIG_HOME:-~/.config}/wochora/ordner,
                   sonst ${XDG_DATA_HOME:-~/.local/share}/Wochora
  --von, --bis     der Zeitraum; beim Export sonst das laufende Jahrhundert,
                   beim Import sonst heute bis in einem Jahr, beim Abgleich
                   sonst vor 30 Tagen bis in einem Jahr. Er umfasst weniger
                   als 100 Jahre, denn der Name einer Tagesdatei kehrt in jedem
                   Jahrhundert wieder.
  --loeschen-erlauben
                   beim Abgleich: die fehlenden Termine wurden wirklich
                   gelöscht; sie werden auch auf der anderen Seite gelöscht
  --help           zeigt diese Hilfe
  --version        zeigt die Version

Eine Tagesdatei hält nur Termine mit Uhrzeit, die am selben Tag enden,
mindestens eine Minute dauern, sich mit keinem anderen Termin des Tages
überschneiden, höchstens 20 am Tag. Ganztägige (außer Geburtstagen),
mehrtägige, über Mitternacht reichende und abgesagte Termine werden
übersprungen; jeder übersprungene Termin wird mit seinem Grund genannt, die
außerhalb des Zeitraums in einer Zeile zusammen.

Rückgabewert: 0 alles eingetragen (beim Export: alles geschrieben),
1 einiges übersprungen oder die Datei bricht ab (beim Export: eine Tagesdatei
nicht lesbar; beim Abgleich auch ein Konflikt oder ein Schritt, der beim
nächsten Mal wiederholt wird), 2 Aufruf falsch, Datei nicht lesbar, kein
iCalendar oder ohne ein vollständiges Ereignis (dann wird nichts geschrieben;
beim Abgleich: ein Ordner fehlt oder ist nicht lesbar, oder es fehlen zu viele Termine;
dann wird nichts abgeglichen).
)";

// The store's messages go where a user of the command reads them.
class KonsolenMelder final : public dateistrg::Melder {
public:
    explicit KonsolenMelder(std::ostream& fehler) : fehler_(fehler) {}
    void Fehler(const std::string& t) override { fehler_ << "wochora-kalender: " << t << '\n'; }
    void Hinweis(const std::string& t) override { fehler_ << "wochora-kalender: " << t << '\n'; }

private:
    std::ostream& fehler_;
};

struct Lauf {
    Konsole& k;
    plattform::Dateisystem& dateien;
    plattform::Uhr& uhr;
    int Aufruffehler(const std::string& text) {
        k.fehler << "wochora-kalender: " << text << "\nMehr mit: wochora-kalender --help\n";
        return 2;
    }
};

struct Aufruf {
    std::string befehl;
    std::optional<std::string> ordner, von, bis, datei;
    bool loeschenErlaubt = false;
};

// The working folder as the launchers find it, the setting file included, so that the sync
// from a timer works in the folder that the programs use.
std::optional<std::string> Arbeitsordner(const Aufruf& a, std::string& fehler) {
    if (a.ordner && a.ordner->empty()) {
        fehler = "--ordner braucht einen Ordner.";
        return std::nullopt;
    }
    plattform::Aufruf aufruf;
    aufruf.benutzerordner = true;
    aufruf.ordner = a.ordner;
    const plattform::Ordnerwahl wahl = plattform::Arbeitsordner_Waehlen(aufruf, plattform::systemUmgebung());
    if (!wahl.fehler.empty()) {
        fehler = wahl.fehler + " Bitte --ordner angeben.";
        return std::nullopt;
    }
    return wahl.ordner;
}

int Export(Lauf& l, const Aufruf& a, const std::string& ordner, const Zeitraum& bereich) {
    std::error_code f;
    if (!std::filesystem::is_directory(ordner, f)) return l.Aufruffehler("Den Ordner „" + ordner + "“ gibt es nicht.");
    KonsolenMelder melder(l.k.fehler);
    dateistrg::Umgebung u{l.dateien, l.uhr, melder};
    dateistrg::TerminSpeicher termine(u);
    dateistrg::GeburtstagSpeicher geburtstage(u);
    Ordner o{termine, geburtstage, ordner};
    // Written as it is read, one event at a time: a century of full days is far more than
    // memory should hold.
    std::ofstream datei;
    if (a.datei && *a.datei != "-") {
        datei.open(*a.datei, std::ios::binary | std::ios::trunc);
        if (!datei) return l.Aufruffehler("Die Datei „" + *a.datei + "“ konnte nicht geschrieben werden.");
    }
    std::ostream& aus = a.datei && *a.datei != "-" ? static_cast<std::ostream&>(datei) : l.k.aus;
    Kalenderschreiber schreiber(
        [&](std::string_view t) { aus.write(t.data(), static_cast<std::streamsize>(t.size())); }, Lokale_Zone(),
        u.uhr.jetzt(), plattform::Vorwarnzeit_Lesen(plattform::systemUmgebung()));
    const Durchgang g = Ordner_Durchgehen(o, bereich, [&](const TerminEintrag& e) { schreiber.Termin(e); });
    for (const GeburtstagEintrag& e : g.geburtstage)
        schreiber.Geburtstag(e);
    schreiber.Schliessen();

    if (!a.datei || *a.datei == "-") {
        l.k.aus << std::flush;
        if (!l.k.aus) return l.Aufruffehler("Die Ausgabe konnte nicht geschrieben werden.");
    } else {
        datei.close();
        if (!datei) return l.Aufruffehler("Die Datei „" + *a.datei + "“ konnte nicht geschrieben werden.");
    }
    for (const auto& z : g.fehler)
        l.k.fehler << "wochora-kalender: " << z << '\n';
    l.k.fehler << g.termine << (g.termine == 1 ? " Termin und " : " Termine und ") << g.geburtstage.size()
               << (g.geburtstage.size() == 1 ? " Geburtstag" : " Geburtstage") << " ausgegeben ("
               << Datum_Text(bereich.von) << " bis " << Datum_Text(bereich.bis) << ").\n";
    return g.fehler.empty() ? 0 : 1;
}

// Standard input into the file, whole; false when either failed.
bool Eingabe_Ablegen(std::istream& ein, std::FILE* datei) {
    char puffer[1 << 16];
    while (ein.read(puffer, sizeof puffer) || ein.gcount() > 0)
        if (std::fwrite(puffer, 1, static_cast<std::size_t>(ein.gcount()), datei) !=
            static_cast<std::size_t>(ein.gcount()))
            return false;
    return !ein.bad() && std::fflush(datei) == 0;
}

int Import(Lauf& l, const Aufruf& a, const std::string& ordner, const Zeitraum& bereich) {
    if (!a.datei) return l.Aufruffehler("import braucht eine Datei (oder - für die Standardeingabe).");
    // Read twice, one event at a time, so that a calendar of many years need not fit in
    // memory; what comes on standard input is kept in a temporary file for that.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> datei(nullptr, &std::fclose);
    if (*a.datei == "-") {
        datei.reset(std::tmpfile());
        if (!datei || !Eingabe_Ablegen(l.k.ein, datei.get()))
            return l.Aufruffehler("Die Standardeingabe konnte nicht gelesen werden.");
    } else {
        std::error_code f;
        if (!std::filesystem::is_directory(*a.datei, f)) datei.reset(std::fopen(a.datei->c_str(), "rb"));
        if (!datei) return l.Aufruffehler("Die Datei „" + *a.datei + "“ konnte nicht gelesen werden.");
    }
    const std::optional<Gelesen> ergebnis = Kalender_Lesen_Datei(datei.get(), bereich);
    if (!ergebnis)
        return l.Aufruffehler(*a.datei == "-" ? std::string("Die Standardeingabe konnte nicht gelesen werden.")
                                              : "Die Datei „" + *a.datei + "“ konnte nicht gelesen werden.");
    datei.reset();
    const Gelesen& gelesen = *ergebnis;
    if (!gelesen.ok && !gelesen.abgebrochen.empty())
        return l.Aufruffehler("„" + *a.datei + "“ bricht ab, bevor ein Ereignis vollständig ist; nichts eingetragen.");
    if (!gelesen.ok) return l.Aufruffehler("„" + *a.datei + "“ ist keine iCalendar-Datei; nichts eingetragen.");

    // Only the last folder is made: a missing network share must not become a local folder.
    std::error_code f;
    if (!std::filesystem::is_directory(ordner, f) && !std::filesystem::create_directory(ordner, f))
        return l.Aufruffehler("Den Ordner „" + ordner + "“ gibt es nicht, und er ließ sich nicht anlegen.");

    KonsolenMelder melder(l.k.fehler);
    dateistrg::Umgebung u{l.dateien, l.uhr, melder};
    dateistrg::TerminSpeicher termine(u);
    dateistrg::GeburtstagSpeicher geburtstage(u);
    Ordner o{termine, geburtstage, ordner};
    const Importbericht bericht = Ordner_Eintragen(o, gelesen.termine);
    const Importbericht geburtstagsbericht = Geburtstage_Eintragen(o, gelesen.geburtstage);

    const std::size_t uebersprungen = gelesen.uebersprungen.size() + bericht.uebersprungen.size() +
                                      geburtstagsbericht.uebersprungen.size() +
                                      static_cast<std::size_t>(gelesen.ausserhalb.anzahl);
    if (const std::string z = Ausserhalb_Zeile(gelesen, bereich); !z.empty()) l.k.aus << "Übersprungen: " << z << '\n';
    for (const auto& z : gelesen.uebersprungen)
        l.k.aus << "Übersprungen: " << z << '\n';
    for (const auto& z : bericht.uebersprungen)
        l.k.aus << "Übersprungen: " << z << '\n';
    for (const auto& z : geburtstagsbericht.uebersprungen)
        l.k.aus << "Übersprungen: " << z << '\n';
    if (!gelesen.abgebrochen.empty()) l.k.aus << gelesen.abgebrochen << '\n';
    l.k.aus << bericht.neu << (bericht.neu == 1 ? " Termin" : " Termine");
    if (!gelesen.geburtstage.empty())
        l.k.aus << " und " << geburtstagsbericht.neu << (geburtstagsbericht.neu == 1 ? " Geburtstag" : " Geburtstage");
    l.k.aus << " eingetragen, " << bericht.vorhanden + geburtstagsbericht.vorhanden << " schon vorhanden, "
            << uebersprungen << " übersprungen.\n";
    return uebersprungen == 0 && gelesen.abgebrochen.empty() ? 0 : 1;
}

// What the guard found, in the user's words, and how to go on.
std::string Schwund_Text(const Schwund& w, const std::string& ordner, const std::string& vdir,
                         const Zeitraum& bereich) {
    const auto termine = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " Termin" : " Termine"); };
    const std::string zeitraum = Datum_Text(bereich.von) + " bis " + Datum_Text(bereich.bis);
    std::string t;
    if (w.hierLeer)
        t = "Der Arbeitsordner „" + ordner + "“ enthält im Zeitraum " + zeitraum +
            " keinen Termin, der letzte Abgleich kannte dort " + termine(w.bekannt) +
            ". Ist er ein Netzlaufwerk, das gerade nicht eingebunden ist?";
    else if (w.dortLeer)
        t = "Der Kalenderordner „" + vdir + "“ enthält keinen Termin mehr, der letzte Abgleich kannte dort " +
            termine(w.bekannt) + ".";
    else
        t = "Seit dem letzten Abgleich fehlen " + std::to_string(w.fort) + " von " + std::to_string(w.bekannt) +
            (w.bekannt == 1 ? " Termin" : " Terminen") +
            " im Zeitraum " + zeitraum + " (" + std::to_string(w.hier) + " in den Tagesdateien, " +
            std::to_string(w.dort) + " im Kalenderordner).";
    return t + "\nZum Schutz des Kalenders wurde nichts gelöscht und nichts geändert, weder hier noch im "
               "Kalenderordner (und so auch nicht auf dem Server).\nWurden die Termine wirklich gelöscht, "
               "bestätigen Sie das mit einem Abgleich von Hand:\n  wochora-kalender sync --loeschen-erlauben " +
           vdir;
}

int Abgleichen(Lauf& l, const Aufruf& a, const std::string& ordner, const Zeitraum& bereich) {
    if (!a.datei || *a.datei == "-") return l.Aufruffehler("sync braucht einen Kalenderordner.");
    const std::string vdir = *a.datei;
    std::error_code f;
    if (!std::filesystem::is_directory(vdir, f))
        return l.Aufruffehler("Den Kalenderordner „" + vdir + "“ gibt es nicht; nichts abgeglichen.");
    // A missing working folder may be a network drive that is not mounted; an empty one in
    // its place would look as if every appointment had been deleted here. The sync never
    // makes it, not even the default one: Wochora does, at its first start.
    if (!std::filesystem::is_directory(ordner, f))
        return l.Aufruffehler("Den Arbeitsordner „" + ordner +
                              "“ gibt es nicht; nichts abgeglichen. (Wochora legt ihn beim ersten Start an.)");
    std::string fehler;
    const std::string datei = Zustandsdatei(ordner, vdir, fehler);
    if (datei.empty()) return l.Aufruffehler(fehler);
    Zustandsablage ablage(l.dateien, datei);
    const auto wartet = [&] {
        l.k.fehler << "wochora-kalender: Ein anderer Abgleich dieses Ordners mit diesem Kalenderordner läuft gerade; "
                      "dieser wartet, bis er fertig ist.\n"
                   << std::flush;
    };
    if (!ablage.Nehmen(fehler, Zustandsablage::Wartegrenze, wartet)) {
        l.k.fehler << "wochora-kalender: " << fehler << '\n';
        return 2;
    }
    std::string hinweis;
    Zustand z = ablage.Laden(hinweis);
    if (!hinweis.empty()) l.k.fehler << "wochora-kalender: " << hinweis << '\n';

    KonsolenMelder melder(l.k.fehler);
    dateistrg::Umgebung u{l.dateien, l.uhr, melder};
    dateistrg::TerminSpeicher termine(u);
    dateistrg::GeburtstagSpeicher geburtstage(u);
    Ordner o{termine, geburtstage, ordner};
    const Abgleichbericht b =
        Ordner_Abgleichen(o, vdir, z, bereich, u.uhr.jetzt(), Lokale_Zone(), a.loeschenErlaubt,
                          plattform::Vorwarnzeit_Lesen(plattform::systemUmgebung()));
    for (const auto& z : b.fehler)
        l.k.fehler << "wochora-kalender: " << z << '\n';
    if (b.schwund) {
        l.k.fehler << "wochora-kalender: " << Schwund_Text(*b.schwund, ordner, vdir, bereich) << '\n';
        return 2;
    }
    if (b.abgebrochen) {
        l.k.fehler << "wochora-kalender: nichts abgeglichen.\n";
        return 2;
    }
    // The state goes last: a sync cut off before it is repeated, and entering what is already
    // there, or writing what the vdir already holds, changes nothing.
    if (!ablage.Sichern(z, fehler)) {
        l.k.fehler << "wochora-kalender: " << fehler << '\n';
        return 2;
    }
    for (const auto& m : b.meldungen)
        l.k.aus << m << '\n';
    l.k.aus << "Abgleich " << Datum_Text(bereich.von) << " bis " << Datum_Text(bereich.bis) << ": " << b.uebernommen
            << " in die Tagesdateien übernommen, " << b.entfernt << " dort entfernt; " << b.geschrieben
            << " in den Kalenderordner geschrieben, " << b.geaendert << " dort geändert, " << b.geloescht
            << " dort gelöscht; " << b.geburtstage
            << (b.geburtstage == 1 ? " Geburtstag" : " Geburtstage") << " geschrieben.\n";
    return b.meldungen.empty() && b.fehler.empty() ? 0 : 1;
}

} // namespace

int Befehl_Ausfuehren(const std::vector<std::string>& argumente, Konsole& k, plattform::Dateisystem& dateien,
                      plattform::Uhr& uhr) {
    Lauf l{k, dateien, uhr};
    Aufruf a;
    const int argc = static_cast<int>(argumente.size());
    for (int i = 0; i < argc; ++i) {
        const std::string& arg = argumente[i];
        auto wert = [&](std::optional<std::string>& ziel) {
            if (i + 1 >= argc) return false;
            ziel = argumente[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            l.k.aus << Hilfe;
            return 0;
        } else if (arg == "--version") {
            // As the programs' launchers answer it.
            l.k.aus << "wochora-kalender " << WOCHORA_VERSION << '\n';
            return 0;
        } else if (arg == "--ordner") {
            if (!wert(a.ordner)) return l.Aufruffehler("--ordner braucht einen Ordner.");
        } else if (arg.starts_with("--ordner=")) {
            a.ordner = arg.substr(9);
        } else if (arg == "--von" || arg == "--bis") {
            if (!wert(arg == "--von" ? a.von : a.bis)) return l.Aufruffehler(arg + " braucht ein Datum TT.MM.JJJJ.");
        } else if (arg.starts_with("--von=")) {
            a.von = arg.substr(6);
        } else if (arg.starts_with("--bis=")) {
            a.bis = arg.substr(6);
        } else if (arg == "--loeschen-erlauben") {
            a.loeschenErlaubt = true;
        } else if (a.befehl.empty() && (arg == "export" || arg == "import" || arg == "sync")) {
            a.befehl = arg;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return l.Aufruffehler("Unbekannte Option „" + arg + "“.");
        } else if (!a.befehl.empty() && !a.datei) {
            a.datei = arg;
        } else {
            return l.Aufruffehler("Zu viele oder unbekannte Angaben: „" + arg + "“.");
        }
    }
    if (a.befehl.empty()) return l.Aufruffehler("Bitte export, import oder sync angeben.");
    if (a.loeschenErlaubt && a.befehl != "sync") return l.Aufruffehler("--loeschen-erlauben gilt nur für sync.");

    std::string fehler;
    const auto ordner = Arbeitsordner(a, fehler);
    if (!ordner) return l.Aufruffehler(fehler);

    // The defaults: for export the century the clock stands in, as the go-to dialog reads
    // two-digit years; for import today to one year ahead.
    const Datum heute = dateistrg::DatumVon(uhr.jetzt());
    Zeitraum bereich;
    if (a.befehl == "export") {
        const int jahrhundert = static_cast<int>(heute.year()) / 100 * 100;
        bereich = {dateistrg::MachDatum(jahrhundert, 1, 1), dateistrg::MachDatum(jahrhundert + 99, 12, 31)};
    } else {
        const Datum inEinemJahr = heute + std::chrono::years{1};
        bereich = {a.befehl == "sync" ? dateistrg::PlusTage(heute, -30) : heute,
                   inEinemJahr.ok() ? inEinemJahr : Datum{inEinemJahr.year() / 2 / 28}};
    }
    for (auto [text, ziel] : {std::pair{&a.von, &bereich.von}, std::pair{&a.bis, &bereich.bis}}) {
        if (!*text) continue;
        const auto d = Datum_Lesen(**text);
        if (!d) return l.Aufruffehler("„" + **text + "“ ist kein gültiges Datum (TT.MM.JJJJ).");
        *ziel = *d;
    }
    // One end given: the other follows it where the default would not fit.
    const auto spanne = a.befehl == "export" ? std::chrono::years{99} : std::chrono::years{1};
    auto gueltig = [](Datum d) { return d.ok() ? d : Datum{d.year() / d.month() / std::chrono::last}; };
    if (a.von && !a.bis && (bereich.bis < bereich.von || !Zeitraum_Gueltig(bereich)))
        bereich.bis = gueltig(bereich.von + spanne);
    if (a.bis && !a.von && (bereich.bis < bereich.von || !Zeitraum_Gueltig(bereich)))
        bereich.von = gueltig(bereich.bis - spanne);
    if (bereich.bis < bereich.von) return l.Aufruffehler("--bis liegt vor --von.");
    if (!Zeitraum_Gueltig(bereich))
        return l.Aufruffehler("Der Zeitraum muss kürzer als 100 Jahre sein: der Name einer Tagesdatei kehrt in "
                              "jedem Jahrhundert wieder.");
    if (a.befehl == "sync") return Abgleichen(l, a, *ordner, bereich);
    return a.befehl == "export" ? Export(l, a, *ordner, bereich) : Import(l, a, *ordner, bereich);
}

} // namespace kalender
