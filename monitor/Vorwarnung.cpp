/*
 * Turns reminders, the working folder's state and coming appointments into desktop notifications,
 * and handles the lead-time option of the command line. TVorwarnung::Pruefen looks at the clock at
 * most once per minute of the clock. It reads today's day file, and tomorrow's when the lead time
 * reaches past midnight. It remembers each appointment it has announced, so that each one warns
 * once. Gezeigt has to follow a Pruefen that gave a warning, because it files that warning's end
 * time under the shown number; Abgelaufen later hands back the numbers whose appointments have all
 * ended.
 */
#include "Vorwarnung.h"
#include "Cp1252.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace lunox {
using namespace dateistrg;
using namespace std::chrono;

// Encodes each code point as UTF-8: one byte below 0x80, two below 0x800, otherwise three. For
// example, 0xE9 becomes 0xC3 0xA9.
std::string Utf8_Aus_Cp1252(const std::string& bytes) {
    std::string aus;
    for (unsigned char b : bytes) {
        const char32_t z = gemeinsam::Cp1252_Zeichen(b);
        if (z < 0x80) {
            aus += static_cast<char>(z);
        } else if (z < 0x800) {
            aus += static_cast<char>(0xC0 | (z >> 6));
            aus += static_cast<char>(0x80 | (z & 0x3F));
        } else {
            aus += static_cast<char>(0xE0 | (z >> 12));
            aus += static_cast<char>(0x80 | ((z >> 6) & 0x3F));
            aus += static_cast<char>(0x80 | (z & 0x3F));
        }
    }
    return aus;
}

namespace {

// "14:05 Uhr" and "14:50 Uhr" as "14:05–14:50 Uhr".
std::string Von_Bis(const std::string& anfang, const std::string& ende) {
    // Keeps the start only up to its first space, so its "Uhr" is dropped. A start without a space
    // has find give npos, and substr then keeps the whole string.
    return anfang.substr(0, anfang.find(' ')) + "–" + ende;
}

// "Jörg, 13 Jahre (geboren 1990)". A year of 0 is one the user did not know; a year not yet
// reached (a typing slip, or a child entered before its first birthday) gives no age.
std::string Geburtstag_Zeile(const std::string& name, const std::string& jahr, const std::string& alter) {
    long j = 0, a = 0;
    const bool jahrGelesen = std::sscanf(jahr.c_str(), "%ld", &j) == 1;
    const bool alterGelesen = std::sscanf(alter.c_str(), "%ld", &a) == 1;
    // A year that reads as 0 wins over any age: "0" gives "(Geburtsjahr unbekannt)" even if an age
    // was given.
    if (jahrGelesen && j == 0) return name + " (Geburtsjahr unbekannt)";
    // An age that cannot be read, or is 0 or less, leaves out the age but keeps the year. An age
    // of 1 takes the singular "Jahr".
    if (!alterGelesen || a < 1) return name + " (geboren " + jahr + ")";
    return name + ", " + alter + (a == 1 ? " Jahr" : " Jahre") + " (geboren " + jahr + ")";
}

} // namespace

plattform::Benachrichtigung Ordner_Weg_Benachrichtigung(const std::string& ordner) {
    plattform::Benachrichtigung n;
    n.titel = "Erinnerungen ruhen";
    n.text = "Der Arbeitsordner ist nicht erreichbar: „" + ordner +
             "“. Bis er wieder da ist, erinnert Lunox an nichts.\nVerbinden Sie das Netzlaufwerk wieder oder geben "
             "Sie dem Ordner seinen alten Namen zurück; Lunox merkt es von selbst.";
    return n;
}

plattform::Benachrichtigung Ordner_Zurueck_Benachrichtigung(const std::string& ordner) {
    plattform::Benachrichtigung n;
    n.titel = "Erinnerungen gehen weiter";
    n.text =
        "Der Arbeitsordner „" + ordner + "“ ist wieder erreichbar. Lunox erinnert wieder an Termine und Geburtstage.";
    n.nebensaechlich = true;
    return n;
}

plattform::Benachrichtigung Erinnerung_Als_Benachrichtigung(const Erinnerung& e, std::uint8_t modus) {
    plattform::Benachrichtigung n;
    n.titel = e.Titel;
    // Without lines there is nothing to list, so the reminder's message stands as the text and is
    // marked as of passing interest, which Symbol_Benachrichtiger shows no toast for.
    if (e.Zeilen.empty()) {
        n.text = e.Meldung;
        n.nebensaechlich = true;
        return n;
    }
    for (const Zeile& z : e.Zeilen) {
        if (!n.text.empty()) n.text += '\n';
        if (modus == Termine)
            n.text += Von_Bis(z.Spalte[0], z.Spalte[1]) + " " + Utf8_Aus_Cp1252(z.Spalte[2]);
        else
            n.text += Geburtstag_Zeile(Utf8_Aus_Cp1252(z.Spalte[0]), z.Spalte[1], z.Spalte[2]);
    }
    return n;
}

TVorwarnung::TVorwarnung(std::function<TTerminTag(Datum)> tag, std::function<plattform::Vorwarnzeit()> vorwarnzeit)
    : tag_(std::move(tag)), vorwarnzeit_(std::move(vorwarnzeit)) {}

std::optional<plattform::Benachrichtigung> TVorwarnung::Pruefen(Zeitpunkt jetzt) {
    const Zeitpunkt minute = floor<minutes>(jetzt);
    // A second look within the same minute returns at once. This keeps the once-a-second timer
    // cheap.
    if (letzte_ && *letzte_ == minute) return std::nullopt;
    const std::optional<Zeitpunkt> vorher = letzte_;
    letzte_ = minute;
    const plattform::Vorwarnzeit vorlauf = vorwarnzeit_ ? vorwarnzeit_() : plattform::Vorwarnzeit_Standard;
    // No lead time means the warnings are off. The minute is still recorded, so a gap counts from
    // this look.
    if (!vorlauf) return std::nullopt;

    // More than a couple of minutes since the last look: the computer slept, or the clock was
    // put forward. A clock put back is no gap; what was announced stays announced.
    const bool luecke = vorher && minute - *vorher > minutes{2};
    const Datum heute = DatumVon(minute);
    std::vector<Datum> tage{heute};
    // For example, at 23:50 with a lead of 15 minutes the warning window reaches 00:05 tomorrow,
    // so tomorrow's file is read as well.
    if (DatumVon(minute + minutes{*vorlauf}) != heute) tage.push_back(PlusTage(heute, 1));

    struct Faellig {
        Zeitpunkt anfang, ende;
        std::string zeile;
        bool spaet, begonnen;
    };
    std::vector<Faellig> faellig;
    for (const Datum d : tage) {
        const TTerminTag tag = tag_(d);
        for (const TTermin& t : tag.Termine) {
            // The day's list ends at the first entry with an empty description; entries after it
            // are never looked at.
            if (t.Beschreibung.Leer()) break;
            if (t.Anfang_Stunde > 23 || t.Anfang_Minute > 59) continue;
            const Zeitpunkt anfang = Mitternacht(d) + hours{t.Anfang_Stunde} + minutes{t.Anfang_Minute};
            const bool endeGueltig = t.Ende_Stunde <= 23 && t.Ende_Minute <= 59;
            // An end that is not a valid time, or one before the start, is taken as the start
            // itself, so such an appointment can only warn in advance.
            const Zeitpunkt ende =
                endeGueltig ? std::max(anfang, Mitternacht(d) + hours{t.Ende_Stunde} + minutes{t.Ende_Minute}) : anfang;
            const Zeitpunkt warnung = anfang - minutes{*vorlauf};
            const bool kommt = warnung <= minute && minute < anfang;
            // Example with a lead of 15 minutes, an appointment from 14:00 to 14:30, and the
            // computer asleep from 13:30 to 14:10: 13:30 lies before the warning at 13:45, so the
            // appointment is in the gap. At 14:10 it is running, so it is given as begun and late.
            const bool inLuecke = luecke && *vorher < warnung;
            const bool laeuft = inLuecke && anfang <= minute && minute < ende;
            if (!kommt && !laeuft) continue;
            Schluessel s{static_cast<int>(sys_days{d}.time_since_epoch().count()),
                         t.Anfang_Stunde * 60 + t.Anfang_Minute, t.Beschreibung.Text()};
            // The key is the date, the start minute and the text. Once insert finds the key
            // already there, the appointment is skipped, even when its end has changed.
            if (!gemeldet_.insert(std::move(s)).second) continue;
            faellig.push_back(
                {anfang, ende,
                 Von_Bis(Zeit_Text(t.Anfang_Stunde, t.Anfang_Minute), Zeit_Text(t.Ende_Stunde, t.Ende_Minute)) + " " +
                     Utf8_Aus_Cp1252(t.Beschreibung.Text()) + (laeuft ? " (hat schon begonnen)" : ""),
                 inLuecke && warnung < minute, laeuft});
        }
    }
    // What was announced for days before yesterday can never come again.
    const int gestern = static_cast<int>(sys_days{PlusTage(heute, -1)}.time_since_epoch().count());
    // Keys from yesterday on are kept; older ones are dropped so the set does not grow without
    // end.
    std::erase_if(gemeldet_, [gestern](const Schluessel& s) { return std::get<0>(s) < gestern; });
    if (faellig.empty()) return std::nullopt;

    // A stable sort keeps appointments with the same start in the order of their files.
    std::stable_sort(faellig.begin(), faellig.end(),
                     [](const Faellig& a, const Faellig& b) { return a.anfang < b.anfang; });
    // The latest end among the warned appointments decides when the whole warning is taken back.
    letzte_warnung_ende_ = std::max_element(faellig.begin(), faellig.end(), [](const Faellig& a, const Faellig& b) {
                               return a.ende < b.ende;
                           })->ende;
    plattform::Benachrichtigung n;
    const bool spaet = std::any_of(faellig.begin(), faellig.end(), [](const Faellig& f) { return f.spaet; });
    if (spaet) {
        n.titel = faellig.size() == 1 ? "Verspätete Vorwarnung" : "Verspätete Vorwarnungen";
    } else {
        // Counted from the first appointment: at 13:45 with the first at 14:00 this gives "Termin
        // in 15 Minuten".
        const auto bis = duration_cast<minutes>(faellig.front().anfang - minute).count();
        const std::string in = "in " + std::to_string(bis) + (bis == 1 ? " Minute" : " Minuten");
        n.titel = faellig.size() == 1 ? "Termin " + in : std::to_string(faellig.size()) + " Termine, der erste " + in;
    }
    for (const Faellig& f : faellig) {
        if (!n.text.empty()) n.text += '\n';
        n.text += f.zeile;
    }
    return n;
}

// Pairs the number with the end that the last Pruefen stored. Called without a fresh warning, it
// would reuse an older end.
void TVorwarnung::Gezeigt(std::uint32_t nummer) { offen_.emplace_back(nummer, letzte_warnung_ende_); }

std::vector<std::uint32_t> TVorwarnung::Abgelaufen(Zeitpunkt jetzt) {
    std::vector<std::uint32_t> vorbei;
    // Removes every warning whose end is at or before jetzt and returns its number, so each number
    // comes back only once.
    std::erase_if(offen_, [&](const auto& o) {
        if (jetzt < o.second) return false;
        vorbei.push_back(o.first);
        return true;
    });
    return vorbei;
}

namespace {
std::string Vorwarnung_Satz(plattform::Vorwarnzeit v) {
    if (!v) return "Die Vorwarnung ist aus.";
    return "Die Vorwarnung kommt " + std::to_string(*v) + (*v == 1 ? " Minute" : " Minuten") + " vor jedem Termin.";
}
} // namespace

std::optional<int> Vorwarnung_Aufruf(const std::vector<std::string>& args,
                                     const std::function<plattform::Vorwarnzeit()>& lesen,
                                     const std::function<std::string(plattform::Vorwarnzeit)>& schreiben,
                                     std::string& ausgabe, std::string& fehler) {
    // Only the first "--vorwarnung" counts. It is followed by a value, or stands last to just show
    // the setting.
    const auto option = std::find(args.begin(), args.end(), "--vorwarnung");
    if (option == args.end()) return std::nullopt;
    if (std::next(option) == args.end()) {
        ausgabe = Vorwarnung_Satz(lesen()) + "\n";
        return 0;
    }
    const std::string& wert = *std::next(option);
    plattform::Vorwarnzeit v;
    if (!plattform::Vorwarnzeit_Deuten(wert, v)) {
        fehler = "„" + wert + "“ ist keine Vorwarnzeit: erlaubt sind 1 bis " +
                 std::to_string(plattform::Vorwarnzeit_Hoechstens) + " Minuten, oder „aus“.\n";
        // Exit code 2 marks a value that cannot be read as a lead time; 1 marks a failed save,
        // whose sentence comes from the writer.
        return 2;
    }
    if (const std::string f = schreiben(v); !f.empty()) {
        fehler = f + "\n";
        return 1;
    }
    ausgabe = Vorwarnung_Satz(v) + "\n";
    return 0;
}

} // namespace lunox
