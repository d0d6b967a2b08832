#!/usr/bin/python3
"""Reads an iCalendar file with Python's icalendar package, a parser independent of libical,
and prints one line per VEVENT: SUMMARY|DTSTART|DTEND|RRULE|UID, times in ISO form with their
offset. Ends with 1 when the parser found errors or a required property is missing.
With --alarme, each VEVENT's line is followed by one line per VALARM:
"  ALARM|ACTION|TRIGGER|DESCRIPTION", the trigger as the parser reads it (a signed duration).
With --tage VON BIS (TT.MM.JJJJ) DATEI..., what a calendar shows instead, by recurring_ical_events:
for each file a line "== DATEI", then every date of every event from VON to BIS in the local zone
(TZ), sorted, one line each, "TT.MM.JJJJ hh:mm-hh:mm SUMMARY" or "TT.MM.JJJJ ganztägig SUMMARY"."""
import datetime
import sys

import icalendar


def zeit(wert):
    if wert is None:
        return "-"
    dt = wert.dt
    return dt.isoformat()


def tage(datei, von, bis):
    import recurring_ical_events

    def datum(text):
        t, m, j = text.split(".")
        return datetime.date(int(j), int(m), int(t))

    with open(datei, "rb") as d:
        kalender = icalendar.Calendar.from_ical(d.read())
    zeilen = []
    ende = datum(bis) + datetime.timedelta(days=1)
    for ev in recurring_ical_events.of(kalender).between(datum(von), ende):
        anfang, schluss = ev["DTSTART"].dt, ev["DTEND"].dt if ev.get("DTEND") else None
        if not isinstance(anfang, datetime.datetime):
            zeilen.append("%s ganztägig %s" % (anfang.strftime("%d.%m.%Y"), ev.get("SUMMARY")))
            continue
        if schluss is None:
            schluss = anfang + (ev["DURATION"].dt if ev.get("DURATION") else datetime.timedelta(0))
        # Floating times stay as written; others are shown in the local zone.
        if anfang.tzinfo is not None:
            anfang, schluss = anfang.astimezone(), schluss.astimezone()
        zeilen.append("%s %s-%s %s" % (anfang.strftime("%d.%m.%Y"), anfang.strftime("%H:%M"), schluss.strftime("%H:%M"),
                                       ev.get("SUMMARY")))
    for z in sorted(zeilen):
        print(z)
    return 0


def main():
    argumente = sys.argv[1:]
    if argumente[:1] == ["--tage"]:
        for datei in argumente[3:]:
            print("== " + datei)
            tage(datei, argumente[1], argumente[2])
        return 0
    alarme = "--alarme" in argumente
    if alarme:
        argumente.remove("--alarme")
    with open(argumente[0], "rb") as datei:
        roh = datei.read()
    kalender = icalendar.Calendar.from_ical(roh)
    fehler = []
    for teil in kalender.walk():
        for f in getattr(teil, "errors", []):
            fehler.append("%s: %s" % (teil.name, f))
    if kalender.get("VERSION") != "2.0" or not kalender.get("PRODID"):
        fehler.append("VCALENDAR ohne VERSION 2.0 oder PRODID")
    uids = set()
    for ev in kalender.walk("VEVENT"):
        for pflicht in ("UID", "DTSTAMP", "DTSTART", "SUMMARY"):
            if ev.get(pflicht) is None:
                fehler.append("VEVENT ohne " + pflicht)
        uid = str(ev.get("UID"))
        # A moved instance shares its series' UID, told apart by RECURRENCE-ID.
        schluessel = (uid, zeit(ev.get("RECURRENCE-ID")))
        if schluessel in uids:
            fehler.append("UID doppelt: " + uid)
        uids.add(schluessel)
        rrule = ev.get("RRULE")
        regel = rrule.to_ical().decode() if rrule is not None else "-"
        print("%s|%s|%s|%s|%s" % (ev.get("SUMMARY"), zeit(ev.get("DTSTART")), zeit(ev.get("DTEND")), regel, uid))
        for alarm in ev.walk("VALARM") if alarme else []:
            ausloeser = alarm.get("TRIGGER")
            dauer = ausloeser.dt if ausloeser is not None else None
            if dauer is None or not hasattr(dauer, "total_seconds"):
                fehler.append("VALARM ohne relativen TRIGGER")
                continue
            sekunden = int(dauer.total_seconds())
            print("  ALARM|%s|%s%dmin|%s" % (alarm.get("ACTION"), "-" if sekunden < 0 else "+", abs(sekunden) // 60,
                                             alarm.get("DESCRIPTION")))
    for f in fehler:
        print("FEHLER " + f)
    return 1 if fehler else 0


if __name__ == "__main__":
    sys.exit(main())
