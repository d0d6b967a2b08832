#pragma once
// Appointments and birthdays to and from iCalendar, without any file: libical parses, writes,
// knows the time zones and expands the repetitions; this unit only maps between its events
// and what a day file can hold.

#include "GeburtstagTag.h"
#include "TerminTag.h"
#include "Vorwarnzeit.h"

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalender {

using dateistrg::Datum;
using plattform::Zeitpunkt;

struct Zeitraum {
    Datum von, bis;
};
// A day file's name repeats every century, so a range may cover less than 100 years.
bool Zeitraum_Gueltig(const Zeitraum& z);
// The one date of the range that a two-digit year names, if any.
std::optional<Datum> Datum_Im_Zeitraum(int tag, int monat, int jahrZweistellig, const Zeitraum& z);
// "TT.MM.JJJJ"
std::string Datum_Text(Datum d);
std::optional<Datum> Datum_Lesen(std::string_view text);

// Texts between the day files' Windows-1252 and iCalendar's UTF-8.
std::string Utf8_Von_Cp1252(std::string_view bytes);
// Line breaks and tabs become one blank, other control characters go; a character that
// Windows-1252 lacks becomes a close one where it has one ("‐" → "-", "Ł" → "L", "e" with a
// combining accent → "é"), else one '?' for all that the user sees as one character (an
// emoji of several code points too); cut to at most hoechstens bytes.
std::string Cp1252_Von_Utf8(std::string_view text, std::size_t hoechstens = 255);
// A title for a day file: as above without blanks around it; a longer one is cut at a word
// boundary and ends with "…", within hoechstens characters.
std::string Titel_Cp1252(std::string_view text, std::size_t hoechstens = 255);

struct TerminEintrag {
    Datum tag;
    dateistrg::TTermin termin;
};
struct GeburtstagEintrag {
    int tag = 1, monat = 1;
    dateistrg::TGeburtstag geburtstag;
};

// The local zone's name as libical knows it (from TZ, /etc/timezone or /etc/localtime); empty
// when there is none, and times are then written in UTC.
std::string Lokale_Zone();

// Times of a day and an end after the start: only such an appointment can become an event.
bool Termin_Ausgebbar(const dateistrg::TTermin& t);

// The UIDs that the export gives an appointment and a birthday (without the "-2" that a
// second equal one of a file gets); the same for the same content, export after export.
std::string Termin_Uid(const TerminEintrag& e);
std::string Geburtstag_Uid(const GeburtstagEintrag& e);

// libical drops the blanks around a value, so an appointment's text is compared, and taken,
// without them.
std::string Ohne_Raender(const std::string& text);

// One iCalendar file: a VEVENT per appointment in the zone given (its VTIMEZONE included),
// a yearly all-day VEVENT per birthday. jetzt, local time, becomes every DTSTAMP. Appointments
// that Termin_Ausgebbar refuses are left out. With a lead time, each appointment carries a
// display alarm that many minutes before its start and each birthday one at 9:00 of its day,
// so that a phone reminds as Lunox does; without one (the user's "aus"), no alarm at all.
std::string Kalender_Schreiben(const std::vector<TerminEintrag>& termine,
                               const std::vector<GeburtstagEintrag>& geburtstage, const std::string& zone,
                               Zeitpunkt jetzt, plattform::Vorwarnzeit vorwarnung = plattform::Vorwarnzeit_Standard);

// The same text written piece by piece into aus, one event at a time, so that an export holds
// one event in memory rather than the calendar: the head (the calendar's properties and the
// zone with its rules from the first appointment on), each event, the end. The head is written
// with the first appointment's day where Kopf was not called before; so, unless Kopf names
// the earliest, appointments come by date. tagFuerTag: they come by date, and a second equal
// appointment ("-2") is only looked for within its day.
class Kalenderschreiber {
public:
    using Ausgabe = std::function<void(std::string_view)>;
    Kalenderschreiber(Ausgabe aus, std::string zone, Zeitpunkt jetzt,
                      plattform::Vorwarnzeit vorwarnung = plattform::Vorwarnzeit_Standard, bool tagFuerTag = true);
    void Kopf(std::optional<Datum> erster);
    void Termin(const TerminEintrag& e);
    void Geburtstag(const GeburtstagEintrag& e);
    void Schliessen();

    static constexpr std::string_view Schluss_Text = "END:VCALENDAR\r\n";

private:
    Ausgabe aus_;
    std::string zone_;
    long long stempel_; // jetzt in seconds since the epoch, for every DTSTAMP
    plattform::Vorwarnzeit vorwarnung_;
    bool tagFuerTag_;
    bool kopf_ = false;
    std::map<std::string, int> gesehen_, geburtstage_; // UIDs given, and how often
    std::optional<Datum> gesehenAm_;
};

// An event file rewritten for its one appointment as it was edited here (vorher → nachher):
// SUMMARY only where the text changed, DTSTART and DTEND (in the zone given, its VTIMEZONE
// added) only where the day or the times changed, a new DTSTAMP and LAST-MODIFIED (jetzt,
// local time) and a SEQUENCE one higher; its UID and every other property and component
// (description, location, alarms, attendees, categories, X- properties) stay. Nothing when
// the text is not one VCALENDAR with exactly one VEVENT and no repetition.
std::optional<std::string> Ereignis_Aendern(std::string_view text, const TerminEintrag& vorher,
                                            const TerminEintrag& nachher, const std::string& zone, Zeitpunkt jetzt);

// One appointment that an event (or one of its repetitions) gives, in local time.
struct Vorhaben {
    Datum tag;
    std::uint8_t Anfang_Stunde = 0, Anfang_Minute = 0, Ende_Stunde = 0, Ende_Minute = 0;
    std::string Beschreibung; // Windows-1252, at most 255 characters
    std::string Titel;        // the event's summary as it came, for messages
};

struct Gelesen {
    bool ok = false;                        // false: not iCalendar at all
    std::vector<Vorhaben> termine;          // in the order of the file
    std::vector<std::string> uebersprungen; // one German line per event that no day file can hold
    bool wiederholt = false;                // a repetition, a moved instance or more than one event
    // The yearly all-day events that are birthdays (see the README), for the birthday files.
    std::vector<GeburtstagEintrag> geburtstage;
    // The events without a date in the range: how many, and the span of their first dates.
    struct {
        int anzahl = 0;
        std::optional<Datum> erster, letzter;
    } ausserhalb;
    // Where the file breaks off before its end: what is missing, in German; empty otherwise
    // (also set, with ok false, where it breaks off before any event is complete).
    std::string abgebrochen;
};

// The reason of a skipped event that has nothing within the range.
inline constexpr std::string_view Grund_Ausserhalb = "außerhalb des Zeitraums ";
// "3 Ereignisse außerhalb des Zeitraums 01.01.2026 bis 31.12.2026 (vom 05.01.2024 bis
// 20.11.2025)", or empty when there are none.
std::string Ausserhalb_Zeile(const Gelesen& g, const Zeitraum& bereich);

// Reads every VEVENT of the text (several VCALENDARs one after the other too) and expands
// its repetitions within the range; times end up in the process's local time. With
// abgebrochenLesen, a text that breaks off gives the events complete before that point, and
// says so in abgebrochen; without it, such a text is no iCalendar.
Gelesen Kalender_Lesen(std::string_view text, const Zeitraum& bereich, bool abgebrochenLesen = false);

// The same as Kalender_Lesen(its text, bereich, true) from a file of any size: read twice, one
// event at a time, so that memory holds the largest event (and what the events gave) rather
// than the calendar. First the heads (each calendar's properties and zones), the events that
// move an instance of another, their number and where the text breaks off; then each event
// with its calendar's head. Nothing when the file cannot be read.
std::optional<Gelesen> Kalender_Lesen_Datei(std::FILE* datei, const Zeitraum& bereich);

enum class Eintragung { Neu, Vorhanden, Abgelehnt };
// Puts v into its day as the editor would: already there (same times and text) counts as
// done, otherwise the 20-appointment limit and the editor's checks decide. grund: why not.
Eintragung Termin_Hinzufuegen(dateistrg::TTerminTag& tag, const Vorhaben& v, std::string& grund);

// "„Titel“ am TT.MM.JJJJ um hh:mm Uhr: grund"
std::string Zeile(const Vorhaben& v, const std::string& grund);

} // namespace kalender
