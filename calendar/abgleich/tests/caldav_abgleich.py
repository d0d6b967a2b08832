#!/usr/bin/python3
"""wochora-kalender sync against a real CalDAV server, with the real vdirsyncer between them.

A private Radicale (its own configuration, storage folder and password file, on a free port of
127.0.0.1) is started for this run only; everything is stopped and removed again, also when a
step fails. Every wait has an end.
    caldav_abgleich.py path/to/wochora-kalender packaging/systemd/wochora-kalender-sync.service
                       packaging/vdirsyncer-beispiel.conf
The package's example vdirsyncer configuration is used as it is, with only the server's address
and user filled in; the password comes from a real Secret Service (gnome-keyring-daemon on a D-Bus
of this run's own) through the example's secret-tool command, or, where none can be started, is
put in as plain text and that part is said to be skipped. A second pair that cannot reach any
server stands beside it, so that a sync of every pair would fail. Each sync runs the commands of
the package's systemd service.
Exit status 0 when every case held, 1 when one did not, 77 (skipped) when radicale or vdirsyncer
is not installed.
"""
import base64
import datetime
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
import zoneinfo

UEBERSPRUNGEN = 77
FRIST = 60  # seconds for any one command or request
ZONE = zoneinfo.ZoneInfo("Europe/Berlin")
BENUTZER, PASSWORT = "nutzer", "geheim"


def ueberspringen(grund):
    print(f"ÜBERSPRUNGEN: kalender_caldav — {grund} — der Abgleich mit einem Kalenderserver wurde NICHT geprüft.",
          file=sys.stderr)
    sys.exit(UEBERSPRUNGEN)


class Fehlschlag(Exception):
    pass


def pruefen(bedingung, text):
    if not bedingung:
        raise Fehlschlag(text)


class Aufbau:
    """The server, the vdir, the working folder and the state folder of one run."""

    def __init__(self, kalender, radicale, vdirsyncer, dienst, beispiel):
        self.kalender, self.vdirsyncer = kalender, vdirsyncer
        self.wurzel = tempfile.mkdtemp(prefix="wochora-caldav-")
        self.server = None
        try:
            self.einrichten(dienst, beispiel)
        except BaseException:
            shutil.rmtree(self.wurzel, ignore_errors=True)
            raise
        self.radicale = radicale

    def einrichten(self, dienst, beispiel):
        self.ordner = os.path.join(self.wurzel, "Wochora")
        # The working folder by the programs' rule, as the service finds it.
        self.umgebung = {"PATH": "/usr/bin:/bin", "HOME": self.wurzel, "TZ": "Europe/Berlin", "LC_ALL": "C.UTF-8",
                         "WOCHORA_ORDNER": self.ordner}
        # Under the sanitizers their settings go along, and a finding is never taken for the
        # exit status 1 that only says something was reported.
        for k, v in os.environ.items():
            if k in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
                self.umgebung[k] = v + ":exitcode=86"
        # The service's commands, with its own specifiers and variables.
        self.befehle, variablen = [], {}
        with open(dienst) as f:
            for zeile in f:
                zeile = zeile.strip().replace("%h", self.wurzel)
                if zeile.startswith("Environment="):
                    k, v = zeile[len("Environment="):].split("=", 1)
                    variablen[k] = v
                elif zeile.startswith("ExecStart="):
                    befehl = [re.sub(r"\$\{(\w+)\}", lambda m: variablen[m.group(1)], w)
                              for w in zeile[len("ExecStart="):].split()]
                    self.befehle.append([self.kalender if w == "/usr/bin/wochora-kalender" else w for w in befehl])
        # The server's news first, so that a change on both sides meets in the sync, then this
        # side's changes to the server.
        pruefen([b[0] for b in self.befehle] == ["/usr/bin/vdirsyncer", self.kalender, "/usr/bin/vdirsyncer"],
                f"Befehle des Dienstes: {self.befehle}")
        self.vdir = self.befehle[1][-1]
        with open(beispiel) as f:
            vorlage = f.read()
        # The timer syncs the example's pair alone, never the user's others.
        paare = re.findall(r"^\[pair (\w+)\]$", vorlage, re.M)
        pruefen(len(paare) == 1, f"Paare des Beispiels: {paare}")
        self.paar = paare[0]
        for b in (self.befehle[0], self.befehle[2]):
            pruefen(b[1:] == ["sync", self.paar], f"der Dienst gleicht nicht genau das Paar {self.paar} ab: {b}")
        # No password in the example: it comes from the keyring.
        pruefen(not re.search(r"^\s*password\s*=", vorlage, re.M), "das Beispiel enthält ein Passwort")
        holen = re.search(r'^password\.fetch = \["command", "secret-tool", "lookup", (.*)\]$', vorlage, re.M)
        pruefen(holen, "das Beispiel holt das Passwort nicht mit secret-tool")
        self.schluessel = re.findall(r'"([^"]*)"', holen.group(1))
        pruefen(len(self.schluessel) % 2 == 0 and self.schluessel, f"Attribute für secret-tool: {self.schluessel}")
        pfad = re.search(r'^path = "(.*)"$', vorlage, re.M).group(1)
        pruefen(os.path.normpath(pfad.replace("~", self.wurzel)) == os.path.normpath(self.vdir),
                f"Kalenderordner des Beispiels {pfad}, des Dienstes {self.vdir}")
        for o in (self.ordner, self.vdir, os.path.join(self.wurzel, "speicher"),
                  os.path.join(self.wurzel, ".config", "vdirsyncer")):
            os.makedirs(o)
        self.vorlage = vorlage

    def schluesselbund(self):
        """A Secret Service of this run's own: a private D-Bus, gnome-keyring-daemon on it with an
        unlocked keyring, and the password stored as the README says. False when none starts."""
        if not (shutil.which("dbus-daemon") and shutil.which("gnome-keyring-daemon") and shutil.which("secret-tool")):
            return False
        laufzeit = os.path.join(self.wurzel, "laufzeit")
        os.makedirs(laufzeit, mode=0o700)
        self.umgebung["XDG_RUNTIME_DIR"] = laufzeit
        self.bus = subprocess.Popen(["timeout", "600", "dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self.umgebung, text=True,
                                    start_new_session=True)
        adresse = self.bus.stdout.readline().strip()
        if not adresse:
            return False
        self.umgebung["DBUS_SESSION_BUS_ADDRESS"] = adresse
        self.bund = subprocess.Popen(["timeout", "600", "gnome-keyring-daemon", "--foreground", "--unlock",
                                      "--components=secrets"],
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     env=self.umgebung, start_new_session=True)
        self.bund.stdin.write(b"schluesselbund-des-tests")
        self.bund.stdin.close()
        ende = time.monotonic() + 20
        while time.monotonic() < ende and self.bund.poll() is None:
            rc, _ = self.lauf(["secret-tool", "store", "--label=vdirsyncer: wochora"] + self.schluessel,
                              eingabe=PASSWORT)
            if rc == 0:
                rc, aus = self.lauf(["secret-tool", "lookup"] + self.schluessel)
                return rc == 0 and aus.strip() == PASSWORT
            time.sleep(0.2)
        return False

    def starten(self):
        radicale = self.radicale
        with open(os.path.join(self.wurzel, "benutzer"), "w") as f:
            f.write(f"{BENUTZER}:{PASSWORT}\n")
        self.port = self.freier_port()
        self.basis = f"http://127.0.0.1:{self.port}"
        self.sammlung = f"/{BENUTZER}/wochora/"
        konfig = os.path.join(self.wurzel, "radicale.conf")
        with open(konfig, "w") as f:
            f.write(f"""[server]
hosts = 127.0.0.1:{self.port}
[auth]
type = htpasswd
htpasswd_filename = {self.wurzel}/benutzer
htpasswd_encryption = plain
[rights]
type = owner_only
[storage]
filesystem_folder = {self.wurzel}/speicher
[web]
type = none
[logging]
level = warning
""")
        self.protokoll = open(os.path.join(self.wurzel, "radicale.log"), "w")
        # Under timeout too, so that even a harness killed outright leaves no server for long.
        self.server = subprocess.Popen(["timeout", "600", radicale, "--config", konfig], env=self.umgebung,
                                       stdout=self.protokoll, stderr=subprocess.STDOUT, start_new_session=True)
        ende = time.monotonic() + 20
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                break
            except OSError:
                if time.monotonic() > ende or self.server.poll() is not None:
                    raise Fehlschlag("Radicale kam nicht hoch: " + self.log())
                time.sleep(0.1)
        status, _ = self.http("MKCALENDAR", self.sammlung)
        pruefen(status == 201, f"MKCALENDAR: {status}")

        vorlage = re.sub(r'^url = ".*"$', f'url = "{self.basis}{self.sammlung}"', self.vorlage, flags=re.M)
        vorlage = re.sub(r'^username = ".*"$', f'username = "{BENUTZER}"', vorlage, flags=re.M)
        if self.schluesselbund():
            print("Passwort aus dem Schlüsselbund: secret-tool mit einem eigenen Secret Service (gnome-keyring)")
        else:
            print("ÜBERSPRUNGEN: kalender_caldav, Schlüsselbund — kein Secret Service startete (gnome-keyring, "
                  "libsecret-tools, dbus-daemon); das Passwort steht für diesen Lauf im Klartext in der Konfiguration.")
            vorlage = re.sub(r'^password\.fetch = .*$', f'password = "{PASSWORT}"', vorlage, flags=re.M)
        # Another pair of the user that reaches no server: syncing every pair would fail.
        fremd = os.path.join(self.wurzel, "fremd")
        os.makedirs(fremd)
        vorlage += f"""
[pair fremd]
a = "fremd_lokal"
b = "fremd_server"
collections = null

[storage fremd_lokal]
type = "filesystem"
path = "{fremd}/"
fileext = ".ics"

[storage fremd_server]
type = "caldav"
url = "http://127.0.0.1:{self.freier_port()}/fremd/"
username = "niemand"
password = "nichts"
"""
        with open(os.path.join(self.wurzel, ".config", "vdirsyncer", "config"), "w") as f:
            f.write(vorlage)
        self.vdirsyncer_lauf("discover", self.paar)

    @staticmethod
    def freier_port():
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            return s.getsockname()[1]

    def log(self):
        self.protokoll.flush()
        with open(self.protokoll.name) as f:
            return f.read()[-2000:]

    def abbauen(self):
        for p in (self.server, getattr(self, "bund", None), getattr(self, "bus", None)):
            if p and p.poll() is None:
                os.killpg(p.pid, signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(p.pid, signal.SIGKILL)
                    p.wait()
        if hasattr(self, "protokoll"):
            self.protokoll.close()
        shutil.rmtree(self.wurzel, ignore_errors=True)

    # -- the server, as another client sees it

    def http(self, methode, pfad, daten=None, kopf=None):
        anfrage = urllib.request.Request(self.basis + pfad, data=daten.encode() if daten else None, method=methode)
        anfrage.add_header("Authorization",
                           "Basic " + base64.b64encode(f"{BENUTZER}:{PASSWORT}".encode()).decode())
        for k, v in (kopf or {}).items():
            anfrage.add_header(k, v)
        try:
            with urllib.request.urlopen(anfrage, timeout=FRIST) as antwort:
                return antwort.status, antwort.read().decode()
        except urllib.error.HTTPError as e:
            return e.code, e.read().decode(errors="replace")

    def server_termine(self):
        """href → iCalendar text of every event on the server."""
        status, text = self.http("PROPFIND", self.sammlung, "", {"Depth": "1"})
        pruefen(status == 207, f"PROPFIND: {status}")
        ergebnis = {}
        for href in re.findall(r"<[^>]*href>([^<]+\.ics)</[^>]*href>", text):
            status, ics = self.http("GET", href)
            pruefen(status == 200, f"GET {href}: {status}")
            ergebnis[href] = ics.replace("\r\n ", "").replace("\r\n", "\n")
        return ergebnis

    def put(self, name, ics):
        status, _ = self.http("PUT", self.sammlung + name, ics, {"Content-Type": "text/calendar; charset=utf-8"})
        pruefen(status in (201, 204), f"PUT {name}: {status}")

    def loeschen(self, href):
        status, _ = self.http("DELETE", href)
        pruefen(status in (200, 204), f"DELETE {href}: {status}")

    # -- the two programs

    def lauf(self, befehl, eingabe=None):
        r = subprocess.run(befehl, env=self.umgebung, input=eingabe, capture_output=True, text=True,
                           timeout=FRIST, cwd=self.wurzel)
        return r.returncode, r.stdout + r.stderr

    def vdirsyncer_lauf(self, *befehl):
        rc, aus = self.lauf([self.vdirsyncer] + list(befehl), eingabe="")
        pruefen(rc == 0, f"vdirsyncer {' '.join(befehl)}: {rc}\n{aus}")

    def runde(self):
        """One run of the timer, as its service runs it: both ways, once."""
        ausgabe = ""
        for befehl in self.befehle:
            if befehl[0] == "/usr/bin/vdirsyncer":
                self.vdirsyncer_lauf(*befehl[1:])
                continue
            rc, aus = self.lauf(befehl)
            # The service takes 1 (something reported) as success too.
            pruefen(rc in (0, 1), f"{' '.join(befehl)}: {rc}\n{aus}")
            ausgabe += aus
        return ausgabe

    def importieren(self, ics):
        rc, aus = self.lauf([self.kalender, "import", "-"], eingabe=ics)
        pruefen(rc == 0, f"wochora-kalender import: {rc}\n{aus}")

    def tag(self, d):
        """The appointments of a day file: (description, 'hh:mm-hh:mm'), read byte by byte."""
        pfad = os.path.join(self.ordner, d.strftime("%d. %m. %y") + ".dat")
        if not os.path.exists(pfad):
            return []
        with open(pfad, "rb") as f:
            satz = f.read()
        termine = []
        for k in range(20):
            b = 4 + 260 * k
            n = satz[b]
            if n == 0:
                break
            ah, am, eh, em = satz[b + 256:b + 260]
            termine.append((satz[b + 1:b + 1 + n].decode("cp1252"), f"{ah:02}:{am:02}-{eh:02}:{em:02}"))
        return termine

    def zustand(self):
        """Everything the sync could change: the day files, the vdir, the server's items with their ETags."""
        stand = {}
        for o in (self.ordner, self.vdir):
            for n in sorted(os.listdir(o)):
                p = os.path.join(o, n)
                with open(p, "rb") as f:
                    stand[p] = (f.read(), os.stat(p).st_mtime_ns)
        status, text = self.http("PROPFIND", self.sammlung, "", {"Depth": "1"})
        stand["server"] = sorted(re.findall(r"<[^>]*getetag>([^<]+)<", text))
        return stand


def ereignis(uid, titel, beginn, ende, zusatz=""):
    """An event as another client writes it: times in UTC."""
    utc = lambda t: t.astimezone(datetime.timezone.utc).strftime("%Y%m%dT%H%M%SZ")
    return ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Anderer Client//DE\r\nBEGIN:VEVENT\r\n"
            f"UID:{uid}\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:{utc(beginn)}\r\nDTEND:{utc(ende)}\r\n"
            f"SUMMARY:{titel}\r\n{zusatz}END:VEVENT\r\nEND:VCALENDAR\r\n")


def um(tag, stunde, minute=0):
    return datetime.datetime(tag.year, tag.month, tag.day, stunde, minute, tzinfo=ZONE)


def titel_auf_server(a):
    return sorted(m for ics in a.server_termine().values() for m in re.findall(r"^SUMMARY:(.*)$", ics, re.M))


def faelle(a):
    heute = datetime.date.today()
    # One day in each daylight-saving season ahead, wherever today falls.
    sommer = next(heute + datetime.timedelta(days=n) for n in range(10, 300)
                  if um(heute + datetime.timedelta(days=n), 12).dst())
    winter = next(heute + datetime.timedelta(days=n) for n in range(10, 300)
                  if not um(heute + datetime.timedelta(days=n), 12).dst())

    # An appointment made through the store is on the server, at its local time.
    for tag, titel in ((sommer, "Zahnarzt"), (winter, "Steuerberater")):
        a.importieren(ereignis(f"{titel}@test", titel, um(tag, 9, 30), um(tag, 10, 30)))
    a.runde()
    auf_server = a.server_termine()
    for tag, titel in ((sommer, "Zahnarzt"), (winter, "Steuerberater")):
        ics = [t for t in auf_server.values() if f"SUMMARY:{titel}" in t]
        pruefen(len(ics) == 1, f"{titel}: {len(ics)} mal auf dem Server")
        beginn = re.search(r"^DTSTART;TZID=([^:]+):(\d{8}T\d{6})$", ics[0], re.M)
        pruefen(beginn and beginn.group(1) == "Europe/Berlin" and beginn.group(2) == tag.strftime("%Y%m%d") + "T093000",
                f"{titel}: Beginn {beginn and beginn.group(0)}")
        pruefen("BEGIN:VTIMEZONE" in ics[0] and "TZID:Europe/Berlin" in ics[0], f"{titel}: ohne VTIMEZONE")
    print("Termin aus dem Speicher auf dem Server, in Ortszeit (Sommer und Winter)")

    # Another client puts an event on the server (in UTC); it changes; it goes.
    tag = winter + datetime.timedelta(days=1)
    a.put("elternabend.ics", ereignis("elternabend@anderer", "Elternabend", um(tag, 18), um(tag, 19, 30)))
    a.runde()
    pruefen(a.tag(tag) == [("Elternabend", "18:00-19:30")], f"nach PUT: {a.tag(tag)}")
    a.put("elternabend.ics", ereignis("elternabend@anderer", "Elternabend (Aula)", um(tag, 19), um(tag, 20)))
    a.runde()
    pruefen(a.tag(tag) == [("Elternabend (Aula)", "19:00-20:00")], f"nach Änderung: {a.tag(tag)}")
    a.loeschen(a.sammlung + "elternabend.ics")
    a.runde()
    pruefen(a.tag(tag) == [], f"nach DELETE: {a.tag(tag)}")
    print("Termin eines anderen Clients: neu, geändert, gelöscht")

    # What a day file cannot hold stays on the server, said once.
    a.put("urlaub.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Anderer Client//DE\r\nBEGIN:VEVENT\r\n"
          f"UID:urlaub@anderer\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:{tag:%Y%m%d}\r\n"
          f"DTEND;VALUE=DATE:{tag + datetime.timedelta(days=3):%Y%m%d}\r\nSUMMARY:Urlaub\r\nEND:VEVENT\r\n"
          "END:VCALENDAR\r\n")
    erste = a.runde()
    zweite = a.runde()
    pruefen("Urlaub" in erste and "ganztägig" in erste, f"nicht gemeldet: {erste}")
    pruefen("Urlaub" not in zweite, f"zweimal gemeldet: {zweite}")
    pruefen("Urlaub" in titel_auf_server(a), "Urlaub ist vom Server verschwunden")
    print("Ganztägiges bleibt auf dem Server und wird einmal gemeldet")

    # Deleted in the day files (the planner deletes a day's file with its last appointment).
    os.unlink(os.path.join(a.ordner, sommer.strftime("%d. %m. %y") + ".dat"))
    a.runde()
    pruefen("Zahnarzt" not in titel_auf_server(a), "Zahnarzt ist noch auf dem Server")
    print("Hier gelöscht, auf dem Server gelöscht")

    # Both sides change one appointment: here it moves (a day file is rewritten: the old one
    # goes, the new one comes), there it gets another text and time.
    sport = winter + datetime.timedelta(days=2)
    a.importieren(ereignis("sport@test", "Sport", um(sport, 10), um(sport, 11)))
    a.runde()
    href = next(h for h, t in a.server_termine().items() if "SUMMARY:Sport" in t)
    os.unlink(os.path.join(a.ordner, sport.strftime("%d. %m. %y") + ".dat"))
    a.importieren(ereignis("sport2@test", "Sport", um(sport, 10), um(sport, 11, 30)))
    server_fassung = a.server_termine()[href]
    server_fassung = re.sub(r"SUMMARY:Sport", "SUMMARY:Sport (verlegt)", server_fassung)
    server_fassung = re.sub(r"(DTSTART;TZID=Europe/Berlin:\d{8}T)100000", r"\g<1>140000", server_fassung)
    server_fassung = re.sub(r"(DTEND;TZID=Europe/Berlin:\d{8}T)110000", r"\g<1>150000", server_fassung)
    status, _ = a.http("PUT", href, server_fassung.replace("\n", "\r\n"), {"Content-Type": "text/calendar"})
    pruefen(status in (201, 204), f"PUT {href}: {status}")
    bericht = a.runde() + a.runde()
    erwartet = [("Sport", "10:00-11:30"), ("Sport (verlegt)", "14:00-15:00")]
    pruefen(a.tag(sport) == erwartet, f"beide geändert, Tag: {a.tag(sport)}")
    pruefen(sorted(t for t in titel_auf_server(a) if t.startswith("Sport")) == ["Sport", "Sport (verlegt)"],
            f"beide geändert, Server: {titel_auf_server(a)}")
    pruefen(re.search(r"Konflikt: „Sport \(verlegt\)“", bericht), f"Konflikt nicht gemeldet: {bericht}")
    pruefen(bericht.count("Konflikt") == 1, f"Konflikt nicht einmal gemeldet: {bericht}")
    print("Auf beiden Seiten geändert: beide Fassungen bleiben, einmal gemeldet")

    # An event that another client made, with a description, a place and an alarm, edited here:
    # on the server it keeps its UID and all of that, with the new time and text.
    arzt = winter + datetime.timedelta(days=3)
    a.put("hautarzt.ics", ereignis("hautarzt@anderer", "Hautarzt", um(arzt, 10), um(arzt, 11),
                                   "SEQUENCE:2\r\nDESCRIPTION:Überweisung mitbringen\r\nLOCATION:Praxis am Markt\r\n"
                                   "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Hautarzt\r\nTRIGGER:-PT1H\r\n"
                                   "END:VALARM\r\n"))
    a.runde()
    pruefen(a.tag(arzt) == [("Hautarzt", "10:00-11:00")], f"Hautarzt nicht eingetragen: {a.tag(arzt)}")
    href = a.sammlung + "hautarzt.ics"

    def auf_server(erwartet_titel, erwartet_beginn, mindestens_folge):
        ics = a.server_termine().get(href)
        pruefen(ics is not None, f"{href} ist nicht mehr auf dem Server: {sorted(a.server_termine())}")
        for teil in ("UID:hautarzt@anderer", f"SUMMARY:{erwartet_titel}\n", "DESCRIPTION:Überweisung mitbringen",
                     "LOCATION:Praxis am Markt", "BEGIN:VALARM", "TRIGGER:-PT1H",
                     f"DTSTART;TZID=Europe/Berlin:{arzt:%Y%m%d}T{erwartet_beginn}"):
            pruefen(teil in ics, f"bearbeitet, auf dem Server fehlt {teil!r}:\n{ics}")
        folge = int(re.search(r"^SEQUENCE:(\d+)$", ics, re.M).group(1))
        pruefen(folge >= mindestens_folge, f"SEQUENCE {folge}, erwartet mindestens {mindestens_folge}")
        pruefen(sum("hautarzt" in h or "Hautarzt" in t for h, t in a.server_termine().items()) == 1,
                "Hautarzt steht mehrmals auf dem Server")
        return folge

    # The planner rewrites the day: the appointment at another time...
    os.unlink(os.path.join(a.ordner, arzt.strftime("%d. %m. %y") + ".dat"))
    a.importieren(ereignis("hautarzt-neu@test", "Hautarzt", um(arzt, 14), um(arzt, 15)))
    bericht = a.runde()
    pruefen("1 dort geändert" in bericht, f"Zeit geändert, Bericht: {bericht}")
    folge = auf_server("Hautarzt", "140000", 3)
    # ...and with another text.
    os.unlink(os.path.join(a.ordner, arzt.strftime("%d. %m. %y") + ".dat"))
    a.importieren(ereignis("hautarzt-neu2@test", "Hautarzt (Kontrolle)", um(arzt, 14), um(arzt, 15)))
    a.runde()
    auf_server("Hautarzt (Kontrolle)", "140000", folge + 1)
    pruefen(a.tag(arzt) == [("Hautarzt (Kontrolle)", "14:00-15:00")], f"nach der Bearbeitung: {a.tag(arzt)}")
    print("Hier bearbeitet: auf dem Server dieselbe UID, Beschreibung, Ort und Erinnerung, neue Zeit und neuer Text, "
          "höhere SEQUENCE")

    # The working folder emptied (the same path, now an empty folder, as an unmounted share
    # leaves it): the server keeps every event, and the sync ends with 2.
    a.runde()
    vorher = a.server_termine()
    pruefen(len(vorher) >= 5, f"zu wenige Termine für den Fall: {len(vorher)}")
    os.rename(a.ordner, a.ordner + ".eingebunden")
    os.makedirs(a.ordner)
    a.vdirsyncer_lauf("sync", a.paar)
    rc, aus = a.lauf(a.befehle[1])
    pruefen(rc == 2, f"leerer Arbeitsordner: Rückgabewert {rc}\n{aus}")
    pruefen("keinen Termin" in aus and "--loeschen-erlauben" in aus, f"leerer Arbeitsordner, Meldung: {aus}")
    a.vdirsyncer_lauf("sync", a.paar)
    pruefen(a.server_termine() == vorher, "leerer Arbeitsordner: der Server hat Termine verloren")
    pruefen(os.listdir(a.ordner) == [], f"in den leeren Arbeitsordner geschrieben: {os.listdir(a.ordner)}")
    os.rmdir(a.ordner)
    os.rename(a.ordner + ".eingebunden", a.ordner)
    a.runde()
    pruefen(a.server_termine() == vorher, "nach dem Einbinden: der Server hat sich geändert")
    print("Leerer Arbeitsordner: der Server behält alles, Rückgabewert 2")

    # Refused for an overlap, said once, and there once its slot is free.
    voll = winter + datetime.timedelta(days=4)
    a.importieren(ereignis("friseur@test", "Friseur", um(voll, 9), um(voll, 10)))
    a.runde()
    a.put("sprechtag.ics", ereignis("sprechtag@anderer", "Elternsprechtag", um(voll, 9, 30), um(voll, 10, 30)))
    erste = a.runde()
    zweite = a.runde()
    pruefen("Übersprungen: „Elternsprechtag“" in erste, f"Überschneidung nicht gemeldet: {erste}")
    pruefen("Elternsprechtag" not in zweite, f"Überschneidung zweimal gemeldet: {zweite}")
    pruefen(a.tag(voll) == [("Friseur", "09:00-10:00")], f"Tag mit Überschneidung: {a.tag(voll)}")
    os.unlink(os.path.join(a.ordner, voll.strftime("%d. %m. %y") + ".dat"))
    a.runde()
    pruefen(a.tag(voll) == [("Elternsprechtag", "09:30-10:30")], f"frei geworden: {a.tag(voll)}")
    pruefen("Friseur" not in titel_auf_server(a) and "Elternsprechtag" in titel_auf_server(a),
            f"frei geworden, Server: {titel_auf_server(a)}")
    print("Abgelehnt wegen Überschneidung: einmal gemeldet, eingetragen, sobald der Platz frei ist")

    # A sync with no change in between changes nothing on either side.
    vorher = a.zustand()
    aus = a.runde()
    pruefen(a.zustand() == vorher, "ein Abgleich ohne Änderung hat etwas geändert")
    pruefen("0 in die Tagesdateien übernommen, 0 dort entfernt; 0 in den Kalenderordner geschrieben, 0 dort geändert, 0 dort gelöscht"
            in aus, f"ohne Änderung: {aus}")
    print("Zweiter Abgleich ohne Änderung ändert nichts")

    # The state lost between two syncs: nothing lost, nothing twice.
    tage = {d: a.tag(d) for d in (winter, sport)}
    server = titel_auf_server(a)
    zustaende = os.path.join(a.wurzel, ".local", "state", "wochora")
    geloescht = [n for n in os.listdir(zustaende) if n.startswith("abgleich-") and not n.endswith(".sperre")]
    pruefen(len(geloescht) == 1, f"Zustandsdateien: {os.listdir(zustaende)}")
    os.unlink(os.path.join(zustaende, geloescht[0]))
    a.runde()
    a.runde()
    pruefen({d: a.tag(d) for d in tage} == tage, f"ohne Zustand, Tage: { {d: a.tag(d) for d in tage} }")
    pruefen(titel_auf_server(a) == server, f"ohne Zustand, Server: {titel_auf_server(a)} statt {server}")
    vorher = a.zustand()
    a.runde()
    pruefen(a.zustand() == vorher, "nach verlorenem Zustand kommt kein Abgleich zur Ruhe")
    print("Zustand verloren: nichts verloren, nichts doppelt")


def main():
    if len(sys.argv) != 4 or not os.access(sys.argv[1], os.X_OK):
        print("Aufruf: caldav_abgleich.py wochora-kalender DIENST VDIRSYNCER-BEISPIEL", file=sys.stderr)
        return 2
    radicale, vdirsyncer = shutil.which("radicale", path="/usr/bin"), shutil.which("vdirsyncer", path="/usr/bin")
    if not radicale or not vdirsyncer:
        ueberspringen("radicale oder vdirsyncer fehlt (Debian-Pakete radicale, vdirsyncer)")
    a = None
    try:
        a = Aufbau(os.path.abspath(sys.argv[1]), radicale, vdirsyncer, sys.argv[2], sys.argv[3])
        a.starten()
        faelle(a)
        return 0
    except (Fehlschlag, subprocess.TimeoutExpired) as e:
        print(f"FEHLER: {e}", file=sys.stderr)
        if a and a.server:
            print("Radicale:\n" + a.log(), file=sys.stderr)
        return 1
    finally:
        if a:
            a.abbauen()


if __name__ == "__main__":
    sys.exit(main())
