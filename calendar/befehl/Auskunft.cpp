/*
 * Runs the liste, suchen and neu commands: Auskunft_Ausfuehren parses the arguments into an
 * Aufruf, finds the working folder and hands over to Liste, Suchen or Neu. Liste and Suchen turn
 * the appointments and birthdays they read through the store into Eintrag values, and Ausgeben
 * writes them either as text lines or as one JSON object. Days that could not be read are named on
 * stderr and raise the exit code to 1. Neu checks the date, the times and the text itself, then
 * lets the store change the day file with the same slot and clash checks the editor uses. Wrong
 * calls go through Lauf::Aufruffehler and return 2.
 */
#include "Auskunft.h"

#include "Cp1252.h"
#include "Tagesregeln.h"
#include "Zeitlesen.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>

namespace kalender {

namespace {

using dateistrg::TTermin;
using dateistrg::TTerminTag;

constexpr const char* Kurztage[7] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

// The parsed command line. ordner, von and bis stay empty unless given, so each command can tell
// an absent option from one it does not accept.
struct Aufruf {
    std::string befehl;
    std::optional<std::string> ordner, von, bis;
    bool json = false;
    std::vector<std::string> angaben; // what follows the command
};

// One line of the answer: an appointment of a day, or a birthday on it.
struct Eintrag {
    Datum tag;
    bool geburtstag = false;
    std::string anfang, ende; // "hh:mm"; empty for a birthday
    std::string text;         // UTF-8: the description, or the name
    std::int32_t jahr = 0;    // the birth year; 0 when unknown
    std::optional<int> alter; // the age reached on tag, where the year is known
};

// Bundles the console, file system and clock of one call so the command functions take a single
// parameter. Aufruffehler is for wrong calls (exit 2 and a pointer to --help); Melden is for
// problems with the data that let the run go on.
struct Lauf {
    Konsole& k;
    plattform::Dateisystem& dateien;
    plattform::Uhr& uhr;
    int Aufruffehler(const std::string& text) {
        k.fehler << "wochora-kalender: " << text << "\nMehr mit: wochora-kalender --help\n";
        return 2;
    }
    void Melden(const std::string& text) { k.fehler << "wochora-kalender: " << text << '\n'; }
};

std::string Uhrzeit(std::uint8_t stunde, std::uint8_t minute) {
    // Zeit_Text gives "hh:mm Uhr"; a script wants the time alone.
    const std::string t = dateistrg::Zeit_Text(stunde, minute);
    // Cutting the last four characters drops " Uhr": "09:30 Uhr" becomes "09:30".
    return t.substr(0, t.size() - 4);
}

// The ISO 8601 date for the JSON output; 5 March 2026 gives "2026-03-05". Ten characters and the
// terminator fit the buffer with room to spare.
std::string Iso(Datum d) {
    char s[16];
    std::snprintf(s, sizeof s, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return s;
}

// The birthday fields stay empty (jahr 0, no alter). The description bytes are converted from
// Windows-1252, so output and search see UTF-8.
Eintrag Termin_Eintrag(Datum tag, const TTermin& t) {
    return {tag,
            false,
            Uhrzeit(t.Anfang_Stunde, t.Anfang_Minute),
            Uhrzeit(t.Ende_Stunde, t.Ende_Minute),
            Utf8_Von_Cp1252(t.Beschreibung.Text()),
            0,
            std::nullopt};
}

// A birth year counts as known when it lies between 1 and the year of the day: 0 stands for
// "unknown" in the birthday planner, and a later year can only be a typing error.
Eintrag Geburtstag_Eintrag(Datum tag, const dateistrg::TGeburtstag& g) {
    Eintrag e{tag, true, "", "", Utf8_Von_Cp1252(g.Name.Text()), g.Jahr, std::nullopt};
    const int jahr = static_cast<int>(tag.year());
    // Example: born 1986 and shown on 07.03.2026 gives alter 40. A year of 0, or one after 2026,
    // leaves alter empty, and the line and the JSON then omit the age.
    if (g.Jahr > 0 && g.Jahr <= jahr) e.alter = jahr - g.Jahr;
    return e;
}

// "Do 05.03.2026  09:00-10:00  Zahnarzt" or "Do 05.03.2026  Geburtstag  Anna, 40 Jahre (geboren 1986)".
std::string Zeile_Text(const Eintrag& e) {
    // Every line starts with weekday, date and two blanks; an appointment then adds anfang-ende, a
    // birthday the word Geburtstag.
    std::string z = std::string(Kurztage[dateistrg::Wochentag_Index(e.tag)]) + " " + Datum_Text(e.tag) + "  ";
    if (!e.geburtstag) return z + e.anfang + "-" + e.ende + "  " + e.text;
    z += "Geburtstag  " + e.text;
    // The singular is used only for exactly one year: a child born in 2025 reads "1 Jahr" in 2026,
    // while age 0 reads "0 Jahre".
    if (e.alter)
        z += ", " + std::to_string(*e.alter) + (*e.alter == 1 ? " Jahr" : " Jahre") + " (geboren " +
             std::to_string(e.jahr) + ")";
    return z;
}

// Writes the entries to stdout in the order given. bereich is null for suchen, which then leaves
// out the von and bis keys. Plain text prints nothing for an empty list, so callers add their own
// "nothing found" message.
void Ausgeben(Lauf& l, const Aufruf& a, const Zeitraum* bereich, const std::vector<Eintrag>& eintraege,
              const std::vector<Datum>& nichtLesbar) {
    if (!a.json) {
        for (const auto& e : eintraege)
            l.k.aus << Zeile_Text(e) << '\n';
        return;
    }
    // One object; its keys are documented in the manual page and stay as they are.
    auto& aus = l.k.aus;
    aus << "{\n";
    if (bereich) aus << "  \"von\": \"" << Iso(bereich->von) << "\",\n  \"bis\": \"" << Iso(bereich->bis) << "\",\n";
    aus << "  \"eintraege\": [";
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
        const Eintrag& e = eintraege[i];
        // The first object opens a new line and each later one is preceded by a comma, so the
        // array has no trailing comma.
        aus << (i ? ",\n" : "\n") << "    {\"datum\": \"" << Iso(e.tag) << "\", \"art\": \""
            << (e.geburtstag ? "geburtstag" : "termin") << "\", ";
        if (e.geburtstag) {
            aus << "\"name\": " << Json_Text(e.text) << ", \"geburtsjahr\": ";
            // geburtsjahr is written only together with alter, so a year that Geburtstag_Eintrag
            // did not accept as known (0, or in the future) becomes null rather than a number.
            if (e.alter)
                aus << e.jahr << ", \"alter\": " << *e.alter;
            else
                aus << "null, \"alter\": null";
        } else {
            aus << "\"anfang\": \"" << e.anfang << "\", \"ende\": \"" << e.ende
                << "\", \"text\": " << Json_Text(e.text);
        }
        aus << "}";
    }
    // An empty array closes as "[]" on the same line; otherwise the bracket goes on its own
    // indented line after the last object.
    aus << (eintraege.empty() ? "],\n" : "\n  ],\n") << "  \"nicht_lesbar\": [";
    for (std::size_t i = 0; i < nichtLesbar.size(); ++i)
        aus << (i ? ", " : "") << "\"" << Iso(nichtLesbar[i]) << "\"";
    aus << "]\n}\n";
}

// Everything of one working folder through the store, its messages on stderr.
struct Ablage {
    KonsolenMelder melder;
    dateistrg::Umgebung u;
    dateistrg::TerminSpeicher termine;
    dateistrg::GeburtstagSpeicher geburtstage;
    Ordner o;
    // Members are built in declaration order, and each one needs those above it: u refers to
    // melder, the two stores refer to u, and o refers to both stores. Reordering the declarations
    // would hand references to members not yet constructed.
    Ablage(Lauf& l, const std::string& ordner)
        : melder(l.k.fehler), u{l.dateien, l.uhr, melder}, termine(u), geburtstage(u), o{termine, geburtstage, ordner} {
    }
};

// Lists appointments and birthdays day by day from von to bis, with a day's birthdays before its
// appointments. Returns 0 when every day was read, 1 otherwise, and 2 for a wrong call.
int Liste(Lauf& l, const Aufruf& a, const std::string& ordner) {
    if (!a.angaben.empty()) return l.Aufruffehler("liste braucht keine weiteren Angaben: „" + a.angaben[0] + "“.");
    // von defaults to today on the injected clock; bis is filled in below.
    Zeitraum bereich{dateistrg::DatumVon(l.uhr.jetzt()), {}};
    // Each option is paired with the field it sets, so both dates share one parse and one error
    // message.
    for (auto [text, ziel] : {std::pair{&a.von, &bereich.von}, std::pair{&a.bis, &bereich.bis}}) {
        if (!*text) continue;
        const auto d = Datum_Lesen(**text);
        if (!d) return l.Aufruffehler("„" + **text + "“ ist kein gültiges Datum (TT.MM.JJJJ).");
        *ziel = *d;
    }
    // Seven days, as the monitor's overview shows them.
    if (!a.bis) bereich.bis = dateistrg::PlusTage(bereich.von, 6);
    // With --von alone, bis is von plus six days, so only an explicit --bis can come before von.
    if (bereich.bis < bereich.von) return l.Aufruffehler("--bis liegt vor --von.");
    if (!Zeitraum_Gueltig(bereich))
        return l.Aufruffehler("Der Zeitraum muss kürzer als 100 Jahre sein: der Name einer Tagesdatei kehrt in "
                              "jedem Jahrhundert wieder.");

    Ablage ab(l, ordner);
    std::vector<Eintrag> eintraege;
    std::vector<Datum> nichtLesbar;
    // Each birthday file once, however many years the range spans; nothing when unreadable.
    std::map<std::string, std::optional<dateistrg::TGeburtstagTag>> geburtstage;
    // Runs day by day with bis included; the default range runs seven times.
    for (Datum d = bereich.von; d <= bereich.bis; d = dateistrg::PlusTage(d, 1)) {
        bool lesbar = true;
        // Birthday file names carry no year, so days a year apart map to the same key, and the map
        // reads that file only once.
        const std::string gname = ab.o.Datei(dateistrg::GeburtstagDateiName(d));
        auto [g, neu] = geburtstage.try_emplace(gname);
        if (neu) {
            dateistrg::TGeburtstagTag gt;
            dateistrg::GeburtstagTag_Leeren(gt);
            const bool da = ab.geburtstage.DateiVorhanden(gname);
            if (da) ab.geburtstage.GeburtstagTag_Lesen(gname, gt);
            // A missing file counts as read with no birthdays, because gt stays cleared. Only a
            // present file whose reading reports an error leaves the optional empty, and then
            // every day that maps to it is reported.
            if (!da || ab.geburtstage.DateiFehler() == 0) g->second = gt;
        }
        if (!g->second) {
            lesbar = false;
            l.Melden("Die Geburtstage vom " + Datum_Text(d) + " konnten nicht gelesen werden; sie fehlen hier.");
        } else {
            for (int k = 0; k < dateistrg::GeburtstagTag_Anzahl(*g->second); ++k)
                eintraege.push_back(Geburtstag_Eintrag(d, g->second->Geburtstage[k]));
        }

        const std::string tname = ab.o.Datei(dateistrg::TerminDateiName(d));
        // A missing appointment file is an empty day, not an unreadable one.
        if (ab.termine.DateiVorhanden(tname)) {
            TTerminTag tag;
            ab.termine.TerminTag_Lesen(tag, tname);
            if (ab.termine.DateiFehler() != 0) {
                lesbar = false;
                l.Melden("Die Termine vom " + std::string(Kurztage[dateistrg::Wochentag_Index(d)]) + " " +
                         Datum_Text(d) + " konnten nicht gelesen werden; sie fehlen hier.");
            } else {
                for (int k = 0; k < dateistrg::TerminTag_Anzahl(tag); ++k)
                    eintraege.push_back(Termin_Eintrag(d, tag.Termine[k]));
            }
        }
        // A day goes into nichtLesbar once, even when both of its files failed.
        if (!lesbar) nichtLesbar.push_back(d);
    }
    Ausgeben(l, a, &bereich, eintraege, nichtLesbar);
    // Where a day could not be read, nobody knows that the range is empty.
    if (eintraege.empty() && nichtLesbar.empty() && !a.json)
        l.k.aus << "Keine Termine und keine Geburtstage vom " << Datum_Text(bereich.von) << " bis "
                << Datum_Text(bereich.bis) << ".\n";
    return nichtLesbar.empty() ? 0 : 1;
}

// The next time the day comes round from heute on; 29 February in the next leap year.
Datum Naechster(int tag, int monat, Datum heute) {
    // Tries heute's year, then each following year. MachDatum yields a date that is not ok for 29
    // February in a common year, and that year is skipped. Example from 05.03.2026: 01.03 has
    // already passed in 2026, giving 01.03.2027; 29.02 gives 29.02.2028.
    for (int jahr = static_cast<int>(heute.year());; ++jahr) {
        const Datum d = dateistrg::MachDatum(jahr, monat, tag);
        if (d.ok() && heute <= d) return d;
    }
}

// Searches the descriptions and names in every day file of the clock's century for the joined
// arguments, ignoring case. Exit 0 when everything was searched, 1 when something could not be
// read, 2 for a wrong call.
int Suchen(Lauf& l, const Aufruf& a, const std::string& ordner) {
    if (a.angaben.empty()) return l.Aufruffehler("suchen braucht einen Text.");
    std::string muster;
    for (const auto& s : a.angaben)
        muster += (muster.empty() ? "" : " ") + s;
    // A single empty argument joins to an empty text, which would match every entry, so it is
    // refused here too.
    if (muster.empty()) return l.Aufruffehler("suchen braucht einen Text.");
    // Every day file: the two-digit years read into the century the clock stands in, as the
    // export does.
    const Datum heute = dateistrg::DatumVon(l.uhr.jetzt());
    // Example: 2026 gives 2000, so the range runs from 01.01.2000 to 31.12.2099.
    const int jahrhundert = static_cast<int>(heute.year()) / 100 * 100;
    Zeitraum bereich{dateistrg::MachDatum(jahrhundert, 1, 1), dateistrg::MachDatum(jahrhundert + 99, 12, 31)};

    Ablage ab(l, ordner);
    const Gesammelt g = Ordner_Sammeln(ab.o, bereich);
    std::vector<Eintrag> eintraege;
    for (const auto& t : g.termine)
        if (Enthaelt_Ohne_Gross_Klein(Utf8_Von_Cp1252(t.termin.Beschreibung.Text()), muster))
            eintraege.push_back(Termin_Eintrag(t.tag, t.termin));
    // A birthday is shown on its next day from today on, with the age reached then.
    for (const auto& b : g.geburtstage)
        if (Enthaelt_Ohne_Gross_Klein(Utf8_Von_Cp1252(b.geburtstag.Name.Text()), muster))
            eintraege.push_back(Geburtstag_Eintrag(Naechster(b.tag, b.monat, heute), b.geburtstag));
    // Sorts by day, with birthdays before appointments on the same day because false sorts before
    // true. The stable sort keeps the gathering order among entries with equal keys.
    std::stable_sort(eintraege.begin(), eintraege.end(), [](const Eintrag& x, const Eintrag& y) {
        return std::pair(x.tag, !x.geburtstag) < std::pair(y.tag, !y.geburtstag);
    });

    for (const Datum& d : g.nichtLesbar)
        l.Melden("Die Termine vom " + std::string(Kurztage[dateistrg::Wochentag_Index(d)]) + " " + Datum_Text(d) +
                 " konnten nicht gelesen werden und wurden nicht durchsucht.");
    for (const auto& [tag, monat] : g.geburtstageNichtLesbar) {
        char t[16];
        // Birthday files carry no year, so only day and month are named, e.g. "08.03.".
        std::snprintf(t, sizeof t, "%02d.%02d.", tag, monat);
        l.Melden(std::string("Die Geburtstage vom ") + t +
                 " konnten nicht gelesen werden und wurden nicht durchsucht.");
    }
    if (!g.vollstaendig) l.Melden("Der Ordner „" + ordner + "“ ließ sich nicht ganz lesen; es fehlt vielleicht etwas.");
    // ganz decides the exit code and which "nothing found" wording is used.
    const bool ganz = g.nichtLesbar.empty() && g.geburtstageNichtLesbar.empty() && g.vollstaendig;
    Ausgeben(l, a, nullptr, eintraege, g.nichtLesbar);
    // Unlike liste, suchen reports finding nothing on stderr, so stdout stays empty for scripts.
    if (eintraege.empty() && !a.json)
        l.Melden(ganz ? "Kein Termin und kein Geburtstag enthält „" + muster + "“."
                      : "In dem, was sich lesen ließ, enthält kein Termin und kein Geburtstag „" + muster + "“.");
    return ganz ? 0 : 1;
}

// "9:30" or "09:30" into the time field's form, read as the editor reads its field: the
// range checks are the editor's, so "25:00" gets its message there.
std::optional<gemeinsam::Uhrzeit> Uhrzeit_Lesen(std::string text) {
    // Pads "9:30" to "09:30" so that one fixed layout check follows; that check refuses every
    // other length.
    if (text.size() == 4) text = "0" + text;
    const auto ziffer = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    if (text.size() != 5 || text[2] != ':' || !ziffer(0) || !ziffer(1) || !ziffer(3) || !ziffer(4)) return std::nullopt;
    // Only the layout is checked here; the hour and minute ranges are left to what follows.
    return gemeinsam::Zeit_Lesen(text + " Uhr");
}

// The description in the day file's code page, or why it cannot be stored as typed: the
// editor admits only characters of Windows-1252 and shows a line, so a character that the
// file cannot hold, a line break or more than 255 characters is refused here rather than
// changed or cut without a word.
std::optional<std::string> Beschreibung_Lesen(const std::string& text, std::string& fehler) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    std::string aus;
    // Walks code points rather than UTF-16 units, so a character outside the Basic Multilingual
    // Plane is examined once and reported whole.
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
        const UChar32 c = u.char32At(i);
        const int b = gemeinsam::Cp1252_Byte(static_cast<char32_t>(c));
        // Control characters are tested before the code page, so a line break gets its own message
        // even though Windows-1252 has a byte for it.
        if (c < 0x20 || c == 0x7f) {
            fehler = "Der Text darf keine Zeilenumbrüche und keine Steuerzeichen enthalten.";
            return std::nullopt;
        }
        // A negative b means the code page has no byte for c. U+0080 to U+009F are refused
        // together with those characters, whatever byte Cp1252_Byte returns for them.
        if (b < 0 || (c >= 0x80 && c < 0xa0)) {
            std::string zeichen;
            icu::UnicodeString(c).toUTF8String(zeichen);
            fehler = "Das Zeichen „" + zeichen + "“ kann eine Tagesdatei nicht speichern.";
            return std::nullopt;
        }
        aus.push_back(static_cast<char>(b));
    }
    // Each character gives one byte, so the byte count is the character count: 256 'x' are
    // refused, 255 pass.
    if (aus.size() > 255) {
        fehler = "Der Text ist " + std::to_string(aus.size()) + " Zeichen lang; ein Termin hält höchstens 255.";
        return std::nullopt;
    }
    return aus;
}

// Enters one appointment after checking every argument. Returns 0 when entered, 1 when the day's
// rules refuse it, and 2 for a wrong call or a day file that could not be read or saved.
int Neu(Lauf& l, const Aufruf& a, const plattform::Ordnerwahl& wahl) {
    const std::string& ordner = wahl.ordner;
    if (a.von || a.bis || a.json) return l.Aufruffehler("neu kennt --von, --bis und --json nicht.");
    if (a.angaben.size() < 4)
        return l.Aufruffehler("neu braucht Datum, Anfang, Ende und Text: TT.MM.JJJJ HH:MM HH:MM TEXT");
    const auto tag = Datum_Lesen(a.angaben[0]);
    if (!tag) return l.Aufruffehler("„" + a.angaben[0] + "“ ist kein gültiges Datum (TT.MM.JJJJ).");
    const auto anfang = Uhrzeit_Lesen(a.angaben[1]);
    if (!anfang) return l.Aufruffehler("„" + a.angaben[1] + "“ ist keine Uhrzeit (HH:MM).");
    const auto ende = Uhrzeit_Lesen(a.angaben[2]);
    if (!ende) return l.Aufruffehler("„" + a.angaben[2] + "“ ist keine Uhrzeit (HH:MM).");
    std::string text;
    // Everything from the fourth argument on is the text, joined with single blanks, so a shell
    // user need not quote it.
    for (std::size_t i = 3; i < a.angaben.size(); ++i)
        text += (i > 3 ? " " : "") + a.angaben[i];
    // The editor's OK needs one character at least; a blank counts.
    if (text.empty()) return l.Aufruffehler("Der Termin braucht einen Text.");
    std::string fehler;
    const auto beschreibung = Beschreibung_Lesen(text, fehler);
    if (!beschreibung) return l.Aufruffehler(fehler);
    // This runs only after every argument has passed its checks, so a wrong call ends before this
    // step reaches the folder.
    if (!Importordner_Anlegen(wahl, fehler)) return l.Aufruffehler(fehler);

    Ablage ab(l, ordner);
    const std::string name = ab.o.Datei(dateistrg::TerminDateiName(*tag));
    std::string abgelehnt;
    // The new appointment takes the first free slot, as "Neuer Termin" does, and the editor's
    // checks decide; the day is then sorted by start time. The store applies this to the day
    // as it is when it saves, so another program's change in between is kept.
    const auto ausgang = TerminTag_Aendern(ab.termine, name, [&](TTerminTag& t) {
        // Cleared on each run so that abgelehnt holds only the reason from the latest run.
        abgelehnt.clear();
        const int n = dateistrg::TerminTag_Anzahl(t);
        // The n existing appointments occupy slots 0 to n-1, so n is the first free slot. A full
        // day is refused before n could be used as an index.
        if (n >= dateistrg::Max_Termine) {
            abgelehnt = "Der Tag hat schon 20 Termine!";
            return false;
        }
        const auto index = static_cast<std::uint8_t>(n);
        // Termin_Pruefen returns the editor's message when the times clash or are out of range,
        // and nothing when the slot may be filled.
        if (auto m = dateistrg::Termin_Pruefen(t, index, anfang->Stunde, anfang->Minute, ende->Stunde, ende->Minute)) {
            abgelehnt = *m;
            return false;
        }
        dateistrg::Termin_Eintragen(t, index, *beschreibung, anfang->Stunde, anfang->Minute, ende->Stunde,
                                    ende->Minute);
        // Sorting after the insert puts the new appointment in start order; returning true asks
        // the store to save.
        dateistrg::Termine_Sortieren(t);
        return true;
    });
    // Rebuilt from the checked values so the same line can be printed whether the store saved or
    // not.
    TTermin t;
    t.Beschreibung.Setzen(*beschreibung);
    t.Anfang_Stunde = anfang->Stunde;
    t.Anfang_Minute = anfang->Minute;
    t.Ende_Stunde = ende->Stunde;
    t.Ende_Minute = ende->Minute;
    const std::string zeile = Zeile_Text(Termin_Eintrag(*tag, t));
    switch (ausgang) {
    case Tagesausgang::Gespeichert:
        l.k.aus << "Eingetragen: " << zeile << '\n';
        return 0;
    case Tagesausgang::Unveraendert:
        l.Melden(abgelehnt + " Nicht eingetragen: " + zeile);
        return 1;
    case Tagesausgang::NichtLesbar:
        l.Melden("Die Tagesdatei „" + dateistrg::TerminDateiName(*tag) +
                 "“ ist nicht lesbar; nicht eingetragen: " + zeile);
        return 2;
    case Tagesausgang::NichtGespeichert:
        // NichtGespeichert leaves the switch and reaches the message below.
        break;
    }
    l.Melden("Die Tagesdatei „" + dateistrg::TerminDateiName(*tag) +
             "“ konnte nicht gespeichert werden; nicht eingetragen: " + zeile);
    return 2;
}

} // namespace

// Also used by the parser below, so that only the first of these words becomes the command.
bool Auskunft_Befehl(std::string_view arg) { return arg == "liste" || arg == "suchen" || arg == "neu"; }

int Auskunft_Ausfuehren(const std::vector<std::string>& argumente, Konsole& k, plattform::Dateisystem& dateien,
                        plattform::Uhr& uhr, const char* hilfe) {
    Lauf l{k, dateien, uhr};
    Aufruf a;
    bool nurAngaben = false;
    // Starts at the first argument, because the command word may follow options, as in --ordner X
    // liste.
    for (std::size_t i = 0; i < argumente.size(); ++i) {
        const std::string& arg = argumente[i];
        // Takes the next argument as the value and moves i past it; returns false when the option
        // is the last argument.
        auto wert = [&](std::optional<std::string>& ziel) {
            if (i + 1 >= argumente.size()) return false;
            ziel = argumente[++i];
            return true;
        };
        // After "--" every argument is data, so "--kurz" can be a description.
        if (nurAngaben) {
            a.angaben.push_back(arg);
        } else if (arg == "--help" || arg == "-h") {
            l.k.aus << hilfe;
            return 0;
        } else if (arg == "--version") {
            l.k.aus << "wochora-kalender " << WOCHORA_VERSION << '\n';
            return 0;
        } else if (arg == "--") {
            nurAngaben = true;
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
        } else if (arg == "--json") {
            a.json = true;
        } else if (a.befehl.empty() && Auskunft_Befehl(arg)) {
            a.befehl = arg;
        } else if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
            return l.Aufruffehler("Unbekannte Option „" + arg + "“.");
        } else if (a.befehl.empty()) {
            return l.Aufruffehler("Zu viele oder unbekannte Angaben: „" + arg + "“.");
        } else {
            a.angaben.push_back(arg);
        }
    }
    if (a.befehl.empty()) return l.Aufruffehler("Bitte liste, suchen oder neu angeben.");
    // liste checks its own extra arguments and neu its options; suchen's refusal of a range is
    // checked here, before the folder is looked up.
    if (a.befehl == "suchen" && (a.von || a.bis)) return l.Aufruffehler("suchen kennt --von und --bis nicht.");

    std::string fehler;
    const auto wahl = Arbeitsordner_Finden(a.ordner, fehler);
    if (!wahl) return l.Aufruffehler(fehler);
    if (a.befehl == "liste") return Liste(l, a, wahl->ordner);
    if (a.befehl == "suchen") return Suchen(l, a, wahl->ordner);
    // neu gets the whole folder choice because Importordner_Anlegen needs it.
    return Neu(l, a, *wahl);
}

bool Enthaelt_Ohne_Gross_Klein(std::string_view text, std::string_view muster) {
    // An empty pattern is found in every text, and this is decided before any conversion.
    if (muster.empty()) return true;
    icu::UnicodeString t =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString m =
        icu::UnicodeString::fromUTF8(icu::StringPiece(muster.data(), static_cast<int32_t>(muster.size())));
    t.foldCase();
    m.foldCase();
    // foldCase uses full folding, so ß becomes ss, but ä does not become ae, so "Aerztin" does not
    // find "Ärztin". indexOf returns -1 when m does not occur.
    return t.indexOf(m) >= 0;
}

std::string Json_Text(std::string_view text) {
    std::string aus = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            aus += '\\';
            aus += static_cast<char>(c);
        } else if (c < 0x20) {
            char s[8];
            std::snprintf(s, sizeof s, "\\u%04x", c);
            aus += s;
        } else {
            aus += static_cast<char>(c);
        }
    }
    return aus + "\"";
}

} // namespace kalender
