/*
 * Parses the command line of the calendar tool and runs its export, import, sync, backup, restore
 * and repair commands on the day files of a working folder; drucken and the commands that
 * Auskunft_Befehl recognizes are handed the whole argument list instead. Befehl_Ausfuehren reads
 * the arguments into an Aufruf, checks that each option fits the command, finds the working folder
 * and, for the time-bound commands, builds a Zeitraum from defaults and --von/--bis before
 * dispatching. Each command builds a KonsolenMelder, an Umgebung, both stores and an Ordner, calls
 * one folder operation and turns its report into console lines and an exit code of 0, 1 or 2.
 */
#include "Aufruf.h"
#include "Abgleichen.h"
#include "Arbeitsordner.h"
#include "Ablage.h"
#include "Drucken.h"
#include "Auskunft.h"
#include "Ordner.h"
#include "Sicherung.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace kalender {

// Fehler and Hinweis write the same prefix to the same error stream, so the two kinds of report
// look alike in the output.
void KonsolenMelder::Fehler(const std::string& t) { fehler_ << "wochora-kalender: " << t << '\n'; }
void KonsolenMelder::Hinweis(const std::string& t) { fehler_ << "wochora-kalender: " << t << '\n'; }

// The working folder as the launchers find it, the setting file included, so that the sync
// from a timer works in the folder that the programs use.
std::optional<plattform::Ordnerwahl> Arbeitsordner_Finden(const std::optional<std::string>& ordner,
                                                          std::string& fehler) {
    // An --ordner given as an empty string is refused here. An absent option is passed on as
    // nullopt, which lets Arbeitsordner_Waehlen search by its own rules.
    if (ordner && ordner->empty()) {
        fehler = "--ordner braucht einen Ordner.";
        return std::nullopt;
    }
    plattform::Aufruf aufruf;
    aufruf.benutzerordner = true;
    aufruf.ordner = ordner;
    // The choice reads the process environment, so the sync finds the same folder as the launchers
    // do.
    const plattform::Ordnerwahl wahl = plattform::Arbeitsordner_Waehlen(aufruf, plattform::systemUmgebung());
    if (!wahl.fehler.empty()) {
        // Any error from the choice gets the hint to name the folder explicitly.
        fehler = wahl.fehler + " Bitte --ordner angeben.";
        return std::nullopt;
    }
    return wahl;
}

namespace {
// Standard input into the file, whole; false when either failed.
bool Eingabe_Ablegen(std::istream& ein, std::FILE* datei) {
    // A 64 KiB stack buffer. read() fails on the last, short chunk, but gcount() still holds that
    // chunk's bytes, so the second condition writes it. For example, 70000 bytes give one full
    // chunk, then a failed read with 4464 bytes, then a read with 0 bytes that ends the loop.
    char puffer[1 << 16];
    while (ein.read(puffer, sizeof puffer) || ein.gcount() > 0)
        if (std::fwrite(puffer, 1, static_cast<std::size_t>(ein.gcount()), datei) !=
            static_cast<std::size_t>(ein.gcount()))
            return false;
    // Reaching end of input sets eof and fail, but only bad() marks a real read error. The flush
    // makes every byte reach the temporary file before it is read back.
    return !ein.bad() && std::fflush(datei) == 0;
}
} // namespace

// Opens the source as a C FILE, copying standard input to a temporary file first when the name is
// "-", and hands it to Kalender_Lesen_Datei. It returns the result only when ok is set; otherwise
// it returns nullopt with fehler holding one of three messages. fehler is left untouched on
// success.
std::optional<Gelesen> Importdatei_Lesen(const std::string& datei, std::istream& standardeingabe,
                                         const Zeitraum& bereich, std::string& fehler) {
    // Read twice, one event at a time, so that a calendar of many years need not fit in
    // memory; what comes on standard input is kept in a temporary file for that.
    const std::string nichtGelesen = datei == "-" ? std::string("Die Standardeingabe konnte nicht gelesen werden.")
                                                  : "Die Datei „" + datei + "“ konnte nicht gelesen werden.";
    // The deleter closes the file on every return path. The pointer starts empty, so any failure
    // to open leaves nullptr and leads to the "not read" message.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(nullptr, &std::fclose);
    if (datei == "-") {
        // tmpfile() can return null; f then stays empty.
        f.reset(std::tmpfile());
        // If the copy fails, the reset closes and drops the temporary file, so the same "not read"
        // message follows.
        if (f && !Eingabe_Ablegen(standardeingabe, f.get())) f.reset();
    } else {
        std::error_code fehlerCode;
        // A directory is never opened, so it is reported as unreadable. Through the error_code
        // overload a failed check does not throw; it counts as "not a directory", and fopen then
        // gets to fail on its own.
        if (!std::filesystem::is_directory(datei, fehlerCode)) f.reset(std::fopen(datei.c_str(), "rb"));
    }
    // An empty f skips reading entirely.
    std::optional<Gelesen> gelesen = f ? Kalender_Lesen_Datei(f.get(), bereich) : std::nullopt;
    if (!gelesen) {
        fehler = nichtGelesen;
        return std::nullopt;
    }
    // A non-empty abgebrochen means the input ended in the middle of an event; any other failure
    // means it is not an iCalendar file.
    if (!gelesen->ok && !gelesen->abgebrochen.empty())
        fehler = "„" + datei + "“ bricht ab, bevor ein Ereignis vollständig ist; nichts eingetragen.";
    else if (!gelesen->ok)
        fehler = "„" + datei + "“ ist keine iCalendar-Datei; nichts eingetragen.";
    // In both failure cases nothing is returned, so the caller enters nothing.
    if (!gelesen->ok) return std::nullopt;
    return gelesen;
}

bool Importordner_Anlegen(const plattform::Ordnerwahl& wahl, std::string& fehler) {
    // Made by the programs' rule: the user's own folder, or the last part of an --ordner
    // folder; a missing folder that WOCHORA_ORDNER or the setting names, or a missing parent,
    // is most likely a network drive that is not mounted and must not become a local folder.
    if (const plattform::Wechsel w = plattform::Arbeitsordner_Bereitstellen(wahl, false); !w.fehler.empty()) {
        // On failure the caller returns 2 before any store is built, so nothing is written.
        fehler = w.fehler + " Nichts eingetragen.";
        return false;
    }
    return true;
}

// Returns the range from today to the same day one year later. From 29.02.2024 the sum is
// 29.02.2025, which is not a valid date, so 28.02.2025 is used instead.
Zeitraum Importzeitraum(Datum heute) {
    const Datum inEinemJahr = heute + std::chrono::years{1};
    return {heute, inEinemJahr.ok() ? inEinemJahr : Datum{inEinemJahr.year() / 2 / 28}};
}

namespace {

// Printed for --help and passed on to Auskunft_Ausfuehren. The exit codes it lists are the ones
// the functions below return.
constexpr const char* Hilfe =
    R"(Aufruf: wochora-kalender export [--ordner ORDNER] [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] [DATEI|-]
        wochora-kalender import [--ordner ORDNER] [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] [--probe] DATEI|-
        wochora-kalender sync [--ordner ORDNER] [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] [--loeschen-erlauben]
                              KALENDERORDNER
        wochora-kalender sichern [--ordner ORDNER] ZIEL
        wochora-kalender wiederherstellen-ordner [--ordner ORDNER] [--ueberschreiben] ARCHIV
        wochora-kalender reparieren [--ordner ORDNER] [--ja]
        wochora-kalender liste [--ordner ORDNER] [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] [--json]
        wochora-kalender suchen [--ordner ORDNER] [--json] TEXT
        wochora-kalender neu [--ordner ORDNER] TT.MM.JJJJ HH:MM HH:MM TEXT
        wochora-kalender oeffnen [--ordner ORDNER] DATEI
        wochora-kalender drucken [--ordner ORDNER] --woche TT.MM.JJJJ DATEI.pdf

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
           kommen in die Geburtstagsdateien. Mit --probe wird nichts
           eingetragen, nur gezeigt, was eingetragen würde.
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
  sichern  schreibt alle Tagesdateien des Arbeitsordners (Termine und
           Geburtstage) mit ihren Zeiten in das tar-Archiv ZIEL, etwa zum
           Umzug auf einen anderen Rechner. Eine Datei ZIEL, die es schon
           gibt, wird nicht überschrieben.
  wiederherstellen-ordner
           holt die Tagesdateien aus ARCHIV in den Arbeitsordner zurück, jede
           mit der Zeit ihres Speicherstempels. Ein Tag, der im Ordner neuer
           ist oder sich dort nicht einwandfrei lesen lässt, bleibt, wie er
           ist (mit --ueberschreiben wird auch er ersetzt). Ein Archiv, das
           etwas anderes als Tagesdateien enthält (Pfade, Verweise, Ordner),
           wird ganz abgelehnt.
  reparieren
           findet die Tage, deren Datei ohne ihre Zeit kopiert oder verschoben
           wurde (mit cp ohne -p, als Anhang einer E-Mail, mit scp): ihre Zeit
           passt nicht mehr zu ihrem Speicherstempel, daher gelten sie als
           geändert, zeigen sich leer und lassen sich nicht ändern. Nennt sie
           und setzt nach Rückfrage ihre Zeit aus dem Stempel. Eine Datei, die
           keine ganze, gültige Tagesdatei ist, bleibt, wie sie ist, und wird
           genannt.
  liste    zeigt die Termine und Geburtstage der nächsten 7 Tage (ab heute),
           einen je Zeile: Tag, Datum, Uhrzeit und Text; Geburtstage mit Namen
           und, wo das Geburtsjahr bekannt ist, dem Alter. Ein Tag, dessen
           Datei nicht lesbar ist, wird auf der Fehlerausgabe genannt.
  suchen   zeigt jeden Termin und jeden Geburtstag, dessen Text TEXT enthält,
           aus allen Tagesdateien; groß oder klein geschrieben gilt gleich
           (ä findet Ä). Geburtstage stehen am nächsten Geburtstag ab heute.
  neu      trägt einen Termin ein, geprüft wie im Terminfenster von Wochora:
           Uhrzeiten von 00:00 bis 23:59, mindestens eine Minute, keine
           Überschneidung, höchstens 20 am Tag. TEXT darf mehrere Wörter
           haben, höchstens 255 Zeichen, nur Zeichen, die eine Tagesdatei
           speichern kann.
  oeffnen  zeigt in einem Fenster, was aus DATEI (.ics) eingetragen würde,
           und trägt es mit „Importieren“ ein, nach den Regeln von import.
  drucken  schreibt die Woche, in der TT.MM.JJJJ liegt, als PDF-Datei, wie
           Wochora sie mit Strg+P druckt (mehr mit: drucken --help).

Optionen:
  --ordner ORDNER  der Arbeitsordner mit den Tagesdateien; sonst $WOCHORA_ORDNER,
                   ein absoluter Pfad, sonst die erste Zeile von
                   ${XDG_CONFIG_HOME:-~/.config}/wochora/ordner,
                   sonst ${XDG_DATA_HOME:-~/.local/share}/Wochora; ein Ordner aus
                   $WOCHORA_ORDNER oder der Datei wird nie angelegt
  --von, --bis     der Zeitraum; beim Export sonst das laufende Jahrhundert,
                   beim Import sonst heute bis in einem Jahr, beim Abgleich
                   sonst vor 30 Tagen bis in einem Jahr. Er umfasst weniger
                   als 100 Jahre, denn der Name einer Tagesdatei kehrt in jedem
                   Jahrhundert wieder.
  --json           bei liste und suchen: ein JSON-Objekt für Skripte (siehe
                   man wochora-kalender)
  --probe          bei import: nichts eintragen, nur berichten
  --loeschen-erlauben
                   beim Abgleich: die fehlenden Termine wurden wirklich
                   gelöscht; sie werden auch auf der anderen Seite gelöscht
  --ueberschreiben beim Wiederherstellen: auch Tage ersetzen, die im Ordner
                   neuer sind oder sich dort nicht einwandfrei lesen lassen
  --ja             beim Reparieren: ohne Rückfrage (für Skripte)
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
dann wird nichts abgeglichen). Beim Sichern, Wiederherstellen und Reparieren:
1 einige Tage nicht übernommen oder nicht repariert (jeder wird genannt),
2 Aufruf falsch, Ordner oder Archiv nicht lesbar, Archiv abgelehnt (dann wird
nichts geschrieben).
Bei liste und suchen: 0 alle Tage gelesen, 1 ein Tag war nicht lesbar,
2 Aufruf falsch. Bei neu: 0 eingetragen, 1 vom Tag abgelehnt (die Meldung
des Terminfensters, etwa „Zu diesem Zeitpunkt beginnt bereits ein Termin!“),
2 Aufruf falsch oder die Tagesdatei nicht lesbar oder nicht gespeichert
(dann wird nichts eingetragen). Bei oeffnen: wie import; 3, wenn das Fenster
ohne Importieren geschlossen wurde.
)";

// Holds references only and owns nothing, so it must not outlive the arguments given to
// Befehl_Ausfuehren.
struct Lauf {
    Konsole& k;
    plattform::Dateisystem& dateien;
    plattform::Uhr& uhr;
    // Writes the message and the hint to --help, then returns 2, so call sites can write return
    // l.Aufruffehler(...).
    int Aufruffehler(const std::string& text) {
        k.fehler << "wochora-kalender: " << text << "\nMehr mit: wochora-kalender --help\n";
        return 2;
    }
};

struct Aufruf {
    std::string befehl;
    std::optional<std::string> ordner, von, bis, datei;
    bool loeschenErlaubt = false;
    bool ueberschreiben = false;
    bool ja = false;
    bool probe = false;
};

std::optional<plattform::Ordnerwahl> Arbeitsordner(const Aufruf& a, std::string& fehler) {
    return Arbeitsordner_Finden(a.ordner, fehler);
}

// Export never creates the working folder; a missing one is a call error. Appointments are
// streamed straight to the output, birthdays follow them, and a summary goes to the error stream,
// which keeps standard output free for calendar data.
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
        // The target is opened, and emptied, before any day file is read.
        datei.open(*a.datei, std::ios::binary | std::ios::trunc);
        if (!datei) return l.Aufruffehler("Die Datei „" + *a.datei + "“ konnte nicht geschrieben werden.");
    }
    // Either the opened file or the console's standard output; every write below goes through this
    // one reference.
    std::ostream& aus = a.datei && *a.datei != "-" ? static_cast<std::ostream&>(datei) : l.k.aus;
    // The writer passes each piece of text at once to aus and holds no whole calendar. It also
    // gets the local zone, the current time and the warning lead time read from the environment.
    Kalenderschreiber schreiber(
        [&](std::string_view t) { aus.write(t.data(), static_cast<std::streamsize>(t.size())); }, Lokale_Zone(),
        u.uhr.jetzt(), plattform::Vorwarnzeit_Lesen(plattform::systemUmgebung()));
    // The callback runs for each appointment while the folder is read. Birthdays come back
    // collected in g.geburtstage and are written afterwards.
    const Durchgang g = Ordner_Durchgehen(o, bereich, [&](const TerminEintrag& e) { schreiber.Termin(e); });
    for (const GeburtstagEintrag& e : g.geburtstage)
        schreiber.Geburtstag(e);
    // Must follow the last entry and come before the flush or close below; otherwise the calendar
    // stays unfinished.
    schreiber.Schliessen();

    // A write error on standard output shows only after the flush, and one on the file only after
    // close(), so these checks come last.
    if (!a.datei || *a.datei == "-") {
        l.k.aus << std::flush;
        if (!l.k.aus) return l.Aufruffehler("Die Ausgabe konnte nicht geschrieben werden.");
    } else {
        datei.close();
        if (!datei) return l.Aufruffehler("Die Datei „" + *a.datei + "“ konnte nicht geschrieben werden.");
    }
    // Days that could not be read are named only after the output is complete.
    for (const auto& z : g.fehler)
        l.k.fehler << "wochora-kalender: " << z << '\n';
    // For example, 1 appointment and 3 birthdays print "1 Termin und 3 Geburtstage ausgegeben
    // (…)".
    l.k.fehler << g.termine << (g.termine == 1 ? " Termin und " : " Termine und ") << g.geburtstage.size()
               << (g.geburtstage.size() == 1 ? " Geburtstag" : " Geburtstage") << " ausgegeben ("
               << Datum_Text(bereich.von) << " bis " << Datum_Text(bereich.bis) << ").\n";
    // Any unreadable day turns the result into 1, even though everything readable was written.
    return g.fehler.empty() ? 0 : 1;
}

// The source is read and checked before the folder is created, so a bad file never leaves a new
// folder behind.
int Import(Lauf& l, const Aufruf& a, const plattform::Ordnerwahl& wahl, const Zeitraum& bereich) {
    const std::string& ordner = wahl.ordner;
    if (!a.datei) return l.Aufruffehler("import braucht eine Datei (oder - für die Standardeingabe).");
    std::string fehler;
    const auto gelesen = Importdatei_Lesen(*a.datei, l.k.ein, bereich, fehler);
    if (!gelesen) return l.Aufruffehler(fehler);
    // A trial changes nothing, not even the folder: a missing one reads as empty.
    if (!a.probe && !Importordner_Anlegen(wahl, fehler)) return l.Aufruffehler(fehler);

    KonsolenMelder melder(l.k.fehler);
    dateistrg::Umgebung u{l.dateien, l.uhr, melder};
    dateistrg::TerminSpeicher termine(u);
    dateistrg::GeburtstagSpeicher geburtstage(u);
    Ordner o{termine, geburtstage, ordner};
    // With probe set, Kalender_Einfuehren only reports. Its lines go to standard output and its
    // code is returned unchanged.
    const Einfuhr e = Kalender_Einfuehren(o, *gelesen, bereich, a.probe);
    for (const auto& z : e.zeilen)
        l.k.aus << z << '\n';
    return e.code;
}

// What the guard found, in the user's words, and how to go on.
std::string Schwund_Text(const Schwund& w, const std::string& ordner, const std::string& vdir,
                         const Zeitraum& bereich) {
    // For example, termine(1) gives "1 Termin" and termine(3) gives "3 Termine".
    const auto termine = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " Termin" : " Termine"); };
    const std::string zeitraum = Datum_Text(bereich.von) + " bis " + Datum_Text(bereich.bis);
    std::string t;
    // The cases are tested in order: this side empty, the calendar folder empty, otherwise the
    // counts. With fort 7, bekannt 20, hier 3 and dort 4 the text reads "fehlen 7 von 20 Terminen
    // … (3 in den Tagesdateien, 4 im Kalenderordner)"; the dative "Terminen" follows "von".
    if (w.hierLeer)
        t = "Der Arbeitsordner „" + ordner + "“ enthält im Zeitraum " + zeitraum +
            " keinen Termin, der letzte Abgleich kannte dort " + termine(w.bekannt) +
            ". Ist er ein Netzlaufwerk, das gerade nicht eingebunden ist?";
    else if (w.dortLeer)
        t = "Der Kalenderordner „" + vdir + "“ enthält keinen Termin mehr, der letzte Abgleich kannte dort " +
            termine(w.bekannt) + ".";
    else
        t = "Seit dem letzten Abgleich fehlen " + std::to_string(w.fort) + " von " + std::to_string(w.bekannt) +
            (w.bekannt == 1 ? " Termin" : " Terminen") + " im Zeitraum " + zeitraum + " (" + std::to_string(w.hier) +
            " in den Tagesdateien, " + std::to_string(w.dort) + " im Kalenderordner).";
    // Every case ends with the command that confirms the deletions for this very calendar folder.
    return t +
           "\nZum Schutz des Kalenders wurde nichts gelöscht und nichts geändert, weder hier noch im "
           "Kalenderordner (und so auch nicht auf dem Server).\nWurden die Termine wirklich gelöscht, "
           "bestätigen Sie das mit einem Abgleich von Hand:\n  wochora-kalender sync --loeschen-erlauben " +
           vdir;
}

// Runs in this order: check both folders without creating either, name the state file for this
// pair, take its lock, load the state, sync, check the guards, save the state, report. Every early
// return before the save leaves the previous state in place.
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
    // An empty name means failure, with fehler set.
    const std::string datei = Zustandsdatei(ordner, vdir, fehler);
    if (datei.empty()) return l.Aufruffehler(fehler);
    Zustandsablage ablage(l.dateien, datei);
    // Flushed, so the user sees the notice while the lock is still blocking.
    const auto wartet = [&] {
        l.k.fehler << "wochora-kalender: Ein anderer Abgleich dieses Ordners mit diesem Kalenderordner läuft gerade; "
                      "dieser wartet, bis er fertig ist.\n"
                   << std::flush;
    };
    // Nehmen waits up to Zustandsablage::Wartegrenze and calls wartet when it has to wait. A
    // failure here is not a call error, so it returns 2 without the help hint.
    if (!ablage.Nehmen(fehler, Zustandsablage::Wartegrenze, wartet)) {
        l.k.fehler << "wochora-kalender: " << fehler << '\n';
        return 2;
    }
    std::string hinweis;
    // Laden always yields a Zustand. A note is printed, but the sync goes on with what was loaded.
    Zustand z = ablage.Laden(hinweis);
    if (!hinweis.empty()) l.k.fehler << "wochora-kalender: " << hinweis << '\n';

    KonsolenMelder melder(l.k.fehler);
    dateistrg::Umgebung u{l.dateien, l.uhr, melder};
    dateistrg::TerminSpeicher termine(u);
    dateistrg::GeburtstagSpeicher geburtstage(u);
    Ordner o{termine, geburtstage, ordner};
    // The loaded state z is passed in here and saved below only if the sync was neither stopped by
    // the guard nor aborted.
    const Abgleichbericht b = Ordner_Abgleichen(o, vdir, z, bereich, u.uhr.jetzt(), Lokale_Zone(), a.loeschenErlaubt,
                                                plattform::Vorwarnzeit_Lesen(plattform::systemUmgebung()));
    // Inside this loop z is a message line and shadows the state of the same name.
    for (const auto& z : b.fehler)
        l.k.fehler << "wochora-kalender: " << z << '\n';
    // The guard found too many missing appointments. It returns 2 before saving, so the next sync
    // starts from the same known state.
    if (b.schwund) {
        l.k.fehler << "wochora-kalender: " << Schwund_Text(*b.schwund, ordner, vdir, bereich) << '\n';
        return 2;
    }
    // An aborted sync also returns 2 and leaves the state unsaved.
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
    // Messages go to standard output. Any of them, or any error line, makes the result 1.
    for (const auto& m : b.meldungen)
        l.k.aus << m << '\n';
    l.k.aus << "Abgleich " << Datum_Text(bereich.von) << " bis " << Datum_Text(bereich.bis) << ": " << b.uebernommen
            << " in die Tagesdateien übernommen, " << b.entfernt << " dort entfernt; " << b.geschrieben
            << " in den Kalenderordner geschrieben, " << b.geaendert << " dort geändert, " << b.geloescht
            << " dort gelöscht; " << b.geburtstage << (b.geburtstage == 1 ? " Geburtstag" : " Geburtstage")
            << " geschrieben.\n";
    return b.meldungen.empty() && b.fehler.empty() ? 0 : 1;
}

// The three commands on the folder as a whole need it to be there: a network drive that is
// not mounted is neither saved as empty nor repaired.
std::optional<int> Ordner_Fehlt(Lauf& l, const std::string& ordner, const char* was) {
    std::error_code f;
    if (std::filesystem::is_directory(ordner, f)) return std::nullopt;
    return l.Aufruffehler("Den Arbeitsordner „" + ordner + "“ gibt es nicht; " + was + ".");
}

int Sichern(Lauf& l, const Aufruf& a, const std::string& ordner) {
    if (!a.datei || *a.datei == "-") return l.Aufruffehler("sichern braucht eine Zieldatei.");
    if (auto f = Ordner_Fehlt(l, ordner, "nichts gesichert")) return *f;
    KonsolenMelder melder(l.k.fehler);
    dateistrg::Umgebung u{l.dateien, l.uhr, melder};
    dateistrg::TerminSpeicher termine(u);
    dateistrg::GeburtstagSpeicher geburtstage(u);
    Ordner o{termine, geburtstage, ordner};
    // Reads the whole folder into memory. fehler aborts the backup with 2; hinweise are printed,
    // and the backup is still written but ends with 1.
    const Ordnerabbild abbild = Ordner_Abbilden(o);
    if (!abbild.fehler.empty()) {
        l.k.fehler << "wochora-kalender: " << abbild.fehler << " Nichts gesichert.\n";
        return 2;
    }
    for (const auto& h : abbild.hinweise)
        l.k.fehler << "wochora-kalender: " << h << '\n';
    // The archive holds personal data: for this user only. Put in place whole, and never
    // over a file of that name.
    dateistrg::Ablage ablage(l.dateien, plattform::Dateisystem::Rechte::Privat);
    int fehler = 0;
    // Cleared, so that a failure of Vormerken that sets no errno falls back to EIO.
    errno = 0;
    // Archive_Schreiben builds the whole archive in memory, and Vormerken stages it under the
    // target name. Abschliessen returns one code per staged file; with one file staged, anything
    // but a single 0 is a failure, and an empty result counts as EIO.
    if (!ablage.Vormerken(*a.datei, Archiv_Schreiben(abbild.dateien)))
        fehler = errno != 0 ? errno : EIO;
    else if (const auto r = ablage.Abschliessen(); r.size() != 1 || r[0] != 0)
        fehler = r.empty() ? EIO : r[0];
    // An existing target gets its own message: the backup never replaces it.
    if (fehler == EEXIST)
        return l.Aufruffehler("Die Datei „" + *a.datei + "“ gibt es schon; sie wird nicht überschrieben.");
    if (fehler != 0)
        return l.Aufruffehler("Die Sicherung „" + *a.datei + "“ konnte nicht geschrieben werden: " +
                              std::strerror(fehler) + ".");
    // Every file that is not an appointment day is counted as a birthday day. For example, 5 files
    // with 3 appointment days print "3 Termintage und 2 Geburtstagstage".
    std::size_t termintage = 0;
    for (const auto& d : abbild.dateien)
        termintage += Tagesdatei_Art(d.name) == Tagesdateiart::Termin ? 1 : 0;
    const std::size_t geburtstagstage = abbild.dateien.size() - termintage;
    l.k.aus << termintage << (termintage == 1 ? " Termintag und " : " Termintage und ") << geburtstagstage
            << (geburtstagstage == 1 ? " Geburtstagstag" : " Geburtstagstage") << " in „" << *a.datei
            << "“ gesichert.\n";
    return abbild.hinweise.empty() ? 0 : 1;
}

int Wiederherstellen(Lauf& l, const Aufruf& a, const plattform::Ordnerwahl& wahl) {
    const std::string& ordner = wahl.ordner;
    if (!a.datei || *a.datei == "-") return l.Aufruffehler("wiederherstellen-ordner braucht ein Archiv.");
    std::error_code f;
    // A directory given as the archive yields nullopt and the same "could not be read" message as
    // an unreadable file.
    const auto text = std::filesystem::is_directory(*a.datei, f) ? std::nullopt : dateistrg::Datei_Lesen(l.dateien, *a.datei);
    if (!text) return l.Aufruffehler("Das Archiv „" + *a.datei + "“ konnte nicht gelesen werden.");
    // The whole archive is checked before the folder is created or changed, so a rejected archive
    // writes nothing.
    const Archivinhalt archiv = Archiv_Lesen(*text);
    if (!archiv.fehler.empty()) {
        l.k.fehler << "wochora-kalender: „" << *a.datei << "“: " << archiv.fehler << " Nichts wiederhergestellt.\n";
        return 2;
    }
    std::string fehler;
    // The folder is created only now, after the archive has been accepted.
    if (!Importordner_Anlegen(wahl, fehler)) return l.Aufruffehler(fehler);
    KonsolenMelder melder(l.k.fehler);
    dateistrg::Umgebung u{l.dateien, l.uhr, melder};
    dateistrg::TerminSpeicher termine(u);
    dateistrg::GeburtstagSpeicher geburtstage(u);
    Ordner o{termine, geburtstage, ordner};
    // Each day ends up in exactly one of eingesetzt, gleich, abgelehnt or fehler.
    const Rueckkehr r = Ordner_Zurueckholen(o, archiv.dateien, a.ueberschreiben);
    for (const auto& z : r.abgelehnt)
        l.k.aus << "Nicht übernommen: " << z << '\n';
    for (const auto& z : r.fehler)
        l.k.fehler << "wochora-kalender: " << z << '\n';
    // "nicht übernommen" counts both the rejected days and the failed ones.
    l.k.aus << r.eingesetzt.size() << (r.eingesetzt.size() == 1 ? " Tag" : " Tage") << " wiederhergestellt, "
            << r.gleich.size() << " schon so vorhanden, " << r.abgelehnt.size() + r.fehler.size()
            << " nicht übernommen.\n";
    // The hint appears only when days were rejected and --ueberschreiben was not given.
    if (!r.abgelehnt.empty() && !a.ueberschreiben)
        l.k.aus << "Mit --ueberschreiben werden auch diese Tage durch die aus dem Archiv ersetzt.\n";
    return r.abgelehnt.empty() && r.fehler.empty() ? 0 : 1;
}

int Reparieren(Lauf& l, const Aufruf& a, const std::string& ordner) {
    // reparieren takes no positional argument, so one given is a call error rather than ignored.
    if (a.datei) return l.Aufruffehler("reparieren braucht keine Datei.");
    if (auto f = Ordner_Fehlt(l, ordner, "nichts repariert")) return *f;
    KonsolenMelder melder(l.k.fehler);
    dateistrg::Umgebung u{l.dateien, l.uhr, melder};
    dateistrg::TerminSpeicher termine(u);
    dateistrg::GeburtstagSpeicher geburtstage(u);
    Ordner o{termine, geburtstage, ordner};
    // A fehler means the folder could not be searched; nothing is changed and the result is 2.
    const Reparaturbefund b = Reparatur_Suchen(o);
    if (!b.fehler.empty()) {
        l.k.fehler << "wochora-kalender: " << b.fehler << " Nichts repariert.\n";
        return 2;
    }
    for (const auto& z : b.ungueltig)
        l.k.aus << "Bleibt, wie sie ist: " << z << '\n';
    // Nothing to repair ends with 0, or with 1 when invalid files were named.
    if (b.reparierbar.empty()) {
        l.k.aus << "Keine Tagesdatei braucht eine neue Zeit.\n";
        return b.ungueltig.empty() ? 0 : 1;
    }
    l.k.aus << "Diese Tagesdateien wurden ohne ihre Zeit kopiert oder verschoben; ihre Zeit wird aus ihrem "
               "Speicherstempel gesetzt:\n";
    for (const auto& n : b.reparierbar)
        l.k.aus << "  " << n << '\n';
    // Without --ja one line is read. Only j, J, ja or Ja accept; an empty line or the end of input
    // declines and returns 1 with nothing changed.
    if (!a.ja) {
        l.k.aus << "Jetzt reparieren? [j/N] " << std::flush;
        std::string antwort;
        std::getline(l.k.ein, antwort);
        if (antwort != "j" && antwort != "J" && antwort != "ja" && antwort != "Ja") {
            l.k.aus << "Nichts geändert.\n";
            return 1;
        }
    }
    // Returns the messages for the days that could not be repaired.
    const std::vector<std::string> nicht = kalender::Reparieren(o, b.reparierbar);
    for (const auto& z : nicht)
        l.k.fehler << "wochora-kalender: " << z << '\n';
    // For example, 4 repairable days with 1 failure print "3 Tage repariert" and return 1.
    const std::size_t n = b.reparierbar.size() - nicht.size();
    l.k.aus << n << (n == 1 ? " Tag" : " Tage") << " repariert.\n";
    return nicht.empty() && b.ungueltig.empty() ? 0 : 1;
}

} // namespace

// drucken is recognised only as the first argument and parses its own options.
int Befehl_Ausfuehren(const std::vector<std::string>& argumente, Konsole& k, plattform::Dateisystem& dateien,
                      plattform::Uhr& uhr) {
    if (!argumente.empty() && argumente[0] == "drucken") return Drucken_Ausfuehren(argumente, k, dateien, uhr);
    Lauf l{k, dateien, uhr};
    Aufruf a;
    const int argc = static_cast<int>(argumente.size());
    // Options may stand before or after the command word; the checks after the loop apply to the
    // whole line.
    for (int i = 0; i < argc; ++i) {
        const std::string& arg = argumente[i];
        // Takes the next argument as the value even if it starts with "-", advancing i past it; it
        // returns false only when no argument follows.
        auto wert = [&](std::optional<std::string>& ziel) {
            if (i + 1 >= argc) return false;
            ziel = argumente[++i];
            return true;
        };
        // Help and version answer at once, before any of the later checks, wherever they stand.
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
            // An empty value after "--ordner=" gives an empty string, which Arbeitsordner_Finden
            // refuses.
            a.ordner = arg.substr(9);
        } else if (arg == "--von" || arg == "--bis") {
            if (!wert(arg == "--von" ? a.von : a.bis)) return l.Aufruffehler(arg + " braucht ein Datum TT.MM.JJJJ.");
        } else if (arg.starts_with("--von=")) {
            a.von = arg.substr(6);
        } else if (arg.starts_with("--bis=")) {
            a.bis = arg.substr(6);
        } else if (arg == "--loeschen-erlauben") {
            a.loeschenErlaubt = true;
        } else if (arg == "--ueberschreiben") {
            a.ueberschreiben = true;
        } else if (arg == "--ja") {
            a.ja = true;
        } else if (arg == "--probe") {
            a.probe = true;
        } else if (a.befehl.empty() && Auskunft_Befehl(arg)) {
            return Auskunft_Ausfuehren(argumente, k, dateien, uhr, Hilfe);
        } else if (a.befehl.empty() && (arg == "export" || arg == "import" || arg == "sync" || arg == "sichern" ||
                                        arg == "wiederherstellen-ordner" || arg == "reparieren")) {
            a.befehl = arg;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return l.Aufruffehler("Unbekannte Option „" + arg + "“.");
        } else if (!a.befehl.empty() && !a.datei) {
            a.datei = arg;
        } else {
            return l.Aufruffehler("Zu viele oder unbekannte Angaben: „" + arg + "“.");
        }
    }
    if (a.befehl.empty())
        return l.Aufruffehler("Bitte export, import, sync, liste, suchen, neu, sichern, wiederherstellen-ordner oder reparieren "
                              "angeben.");
    // Each command-specific option is refused with any other command instead of being silently
    // ignored.
    if (a.loeschenErlaubt && a.befehl != "sync") return l.Aufruffehler("--loeschen-erlauben gilt nur für sync.");
    if (a.probe && a.befehl != "import") return l.Aufruffehler("--probe gilt nur für import.");
    if (a.ueberschreiben && a.befehl != "wiederherstellen-ordner")
        return l.Aufruffehler("--ueberschreiben gilt nur für wiederherstellen-ordner.");
    if (a.ja && a.befehl != "reparieren") return l.Aufruffehler("--ja gilt nur für reparieren.");
    // These commands work on the whole folder and take no period.
    const bool ganzerOrdner = a.befehl == "sichern" || a.befehl == "wiederherstellen-ordner" || a.befehl == "reparieren";
    if (ganzerOrdner && (a.von || a.bis)) return l.Aufruffehler("--von und --bis gelten nicht für " + a.befehl + ".");

    std::string fehler;
    // The folder is found before dispatch. The three whole-folder commands leave before the date
    // is even read.
    const auto ordner = Arbeitsordner(a, fehler);
    if (!ordner) return l.Aufruffehler(fehler);
    if (a.befehl == "sichern") return Sichern(l, a, ordner->ordner);
    if (a.befehl == "wiederherstellen-ordner") return Wiederherstellen(l, a, *ordner);
    if (a.befehl == "reparieren") return Reparieren(l, a, ordner->ordner);

    // The defaults: for export the century the clock stands in, as the go-to dialog reads
    // two-digit years; for import today to one year ahead.
    const Datum heute = dateistrg::DatumVon(uhr.jetzt());
    Zeitraum bereich;
    if (a.befehl == "export") {
        // For example, in 2024 the range is 01.01.2000 to 31.12.2099.
        const int jahrhundert = static_cast<int>(heute.year()) / 100 * 100;
        bereich = {dateistrg::MachDatum(jahrhundert, 1, 1), dateistrg::MachDatum(jahrhundert + 99, 12, 31)};
    } else {
        bereich = Importzeitraum(heute);
        // For sync the range runs from 30 days ago to one year ahead.
        if (a.befehl == "sync") bereich.von = dateistrg::PlusTage(heute, -30);
    }
    // Each date given replaces its default; an unreadable one is a call error.
    for (auto [text, ziel] : {std::pair{&a.von, &bereich.von}, std::pair{&a.bis, &bereich.bis}}) {
        if (!*text) continue;
        const auto d = Datum_Lesen(**text);
        if (!d) return l.Aufruffehler("„" + **text + "“ ist kein gültiges Datum (TT.MM.JJJJ).");
        *ziel = *d;
    }
    // One end given: the other follows it where the default would not fit.
    const auto spanne = a.befehl == "export" ? std::chrono::years{99} : std::chrono::years{1};
    // Moves an impossible day to the last day of its month, so 29.02 plus one year becomes 28.02.
    auto gueltig = [](Datum d) { return d.ok() ? d : Datum{d.year() / d.month() / std::chrono::last}; };
    // Applies only when the default end no longer fits. For example, import --von 01.01.2030 run
    // in 2024 leaves the default end before the start, so the end becomes 01.01.2031.
    if (a.von && !a.bis && (bereich.bis < bereich.von || !Zeitraum_Gueltig(bereich)))
        bereich.bis = gueltig(bereich.von + spanne);
    // Mirrors the case above. For example, export --bis 31.12.1950 run in 2024 starts before the
    // default start of 2000, so the start becomes 31.12.1851.
    if (a.bis && !a.von && (bereich.bis < bereich.von || !Zeitraum_Gueltig(bereich)))
        bereich.von = gueltig(bereich.bis - spanne);
    // Reached when both ends were given in the wrong order; a lone end has already been adjusted
    // above.
    if (bereich.bis < bereich.von) return l.Aufruffehler("--bis liegt vor --von.");
    if (!Zeitraum_Gueltig(bereich))
        return l.Aufruffehler("Der Zeitraum muss kürzer als 100 Jahre sein: der Name einer Tagesdatei kehrt in "
                              "jedem Jahrhundert wieder.");
    // Only export, import and sync are left at this point; import receives the full Ordnerwahl
    // because it may create the folder.
    if (a.befehl == "sync") return Abgleichen(l, a, ordner->ordner, bereich);
    return a.befehl == "export" ? Export(l, a, ordner->ordner, bereich) : Import(l, a, *ordner, bereich);
}

} // namespace kalender
