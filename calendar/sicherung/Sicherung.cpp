/*
 * Builds and restores whole working folders of day files and repairs their file times.
 * Ordner_Abbilden lists the regular day files, reads each with its time and turns that time into
 * seconds since 1970. Archiv_Schreiben then packs the files as POSIX ustar, and Archiv_Lesen takes
 * such an archive back in whole or not at all. Ordner_Zurueckholen compares each member with the
 * folder's current Stand and writes it through the store, passing that Stand as the expected
 * state. Reparatur_Suchen finds days whose time does not fit their stamp, and Reparieren reads
 * each one again before it writes.
 */
#include "Sicherung.h"

#include "Satz.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

namespace kalender {
using namespace dateistrg;
using namespace std::chrono;

namespace {

// Looks at pos and pos + 1 without bounds checks, so callers check the length first, as
// Tagesdatei_Art does before each call.
bool Ziffern(std::string_view s, std::size_t pos) {
    return s[pos] >= '0' && s[pos] <= '9' && s[pos + 1] >= '0' && s[pos + 1] <= '9';
}
// The value of two decimal digits already checked by Ziffern, e.g. "05" at pos gives 5.
int Zahl(std::string_view s, std::size_t pos) { return (s[pos] - '0') * 10 + (s[pos + 1] - '0'); }

// Far beyond any day file; the store compares no more than this either.
constexpr std::size_t Groesstes_Mitglied = 64 * 1024;
// The tar unit: each header and each member's data take whole 512-byte blocks.
constexpr std::size_t Block = 512;

// Any kind other than Termin, Keine included, gets the birthday size; callers pass only names
// already classified as day files.
std::size_t Satzgroesse(Tagesdateiart art) {
    return art == Tagesdateiart::Termin ? TTerminTag_Groesse : TGeburtstagTag_Groesse;
}

// "dd.mm.yyyy hh:mm", for what a day's stamp says.
std::string Stempel_Text(Zeitpunkt t) {
    // The day part gives the date and the rest the time of day; seconds are dropped, e.g. 5 March
    // 2026 12:07:30 gives "05.03.2026 12:07".
    const auto tag = floor<days>(t);
    const year_month_day d{tag};
    const hh_mm_ss<minutes> z{floor<minutes>(t - tag)};
    char text[40];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d %02d:%02d", static_cast<unsigned>(d.day()),
                  static_cast<unsigned>(d.month()), static_cast<int>(d.year()), static_cast<int>(z.hours().count()),
                  static_cast<int>(z.minutes().count()));
    return text;
}

// An octal field of a tar header: digits, perhaps led by blanks, ended by NUL or blank.
std::optional<std::uint64_t> Oktal(std::string_view feld) {
    std::size_t i = 0;
    while (i < feld.size() && feld[i] == ' ')
        ++i;
    std::uint64_t wert = 0;
    bool ziffer = false;
    for (; i < feld.size() && feld[i] >= '0' && feld[i] <= '7'; ++i) {
        // Above UINT64_MAX >> 3 one more octal digit would overflow, so such a field counts as no
        // number.
        if (wert > (UINT64_MAX >> 3)) return std::nullopt;
        wert = wert * 8 + static_cast<std::uint64_t>(feld[i] - '0');
        ziffer = true;
    }
    // After the digits only NUL or blank may follow: "0000644\0" is read as 0644, "644x" is
    // refused.
    for (; i < feld.size(); ++i)
        if (feld[i] != '\0' && feld[i] != ' ') return std::nullopt;
    // An empty or all-blank field is no number.
    if (!ziffer) return std::nullopt;
    return wert;
}

void Oktal_Setzen(char* feld, std::size_t breite, std::uint64_t wert) {
    // breite - 1 digits with zeros in front, then NUL.
    for (std::size_t i = breite - 1; i-- > 0;) {
        feld[i] = static_cast<char>('0' + (wert & 7));
        wert >>= 3;
    }
    feld[breite - 1] = '\0';
}

// The eight checksum bytes 148 to 155 count as blanks, so the sum is the same before and after the
// field is filled; that lets writing and checking share this function.
unsigned Pruefsumme(const char* kopf) {
    unsigned summe = 0;
    for (std::size_t i = 0; i < Block; ++i)
        summe += i >= 148 && i < 156 ? static_cast<unsigned>(' ') : static_cast<unsigned char>(kopf[i]);
    return summe;
}

std::string Feld(const char* kopf, std::size_t von, std::size_t breite) {
    // A field that fills its whole width has no NUL and is taken whole, e.g. a name of exactly 100
    // bytes.
    const char* ende = std::find(kopf + von, kopf + von + breite, '\0');
    return std::string(kopf + von, ende);
}

// The whole file and its time, through the platform layer; nothing when it cannot be read.
// A file beyond a day file's largest size is read only to that size and one byte more.
struct Rohdatei {
    std::string inhalt;
    Zeitpunkt zeit{};
};
std::optional<Rohdatei> Datei_Mit_Zeit(plattform::Dateisystem& ds, const std::string& pfad) {
    const auto h = ds.oeffnen(pfad);
    if (!h) return std::nullopt;
    Rohdatei g;
    // One byte more than the largest member, so a file over the limit shows up as inhalt.size() >
    // Groesstes_Mitglied, which Ordner_Abbilden then skips.
    g.inhalt.resize(Groesstes_Mitglied + 1);
    const auto n = ds.lesenHoechstens(*h, g.inhalt.data(), g.inhalt.size());
    const auto zeit = ds.zeitLesen(*h);
    const bool zu = ds.schliessen(*h);
    // The time is read before closing, and a failed close makes the read fail just as a failed
    // read does.
    if (!n || !zeit || !zu) return std::nullopt;
    g.inhalt.resize(*n);
    g.zeit = *zeit;
    return g;
}

// The regular files of the folder whose names are day-file names, sorted; a link is left
// out, whatever it points to.
std::optional<std::vector<std::string>> Tagesdateien(const Ordner& o, std::string& fehler) {
    std::vector<std::string> namen;
    std::error_code f;
    // An empty path means the current folder; the loop stops at the first error, which fails the
    // whole listing rather than giving a part of it.
    for (std::filesystem::directory_iterator it(o.pfad.empty() ? "." : o.pfad, f), ende; !f && it != ende;
         it.increment(f)) {
        const std::string n = it->path().filename().string();
        std::error_code g;
        // symlink_status does not follow links, and on its own error g the type is not regular, so
        // such an entry is left out.
        if (Tagesdatei_Art(n) != Tagesdateiart::Keine &&
            it->symlink_status(g).type() == std::filesystem::file_type::regular)
            namen.push_back(n);
    }
    if (f) {
        fehler = "Der Ordner „" + o.pfad + "“ ließ sich nicht ganz lesen: " + f.message() + ".";
        return std::nullopt;
    }
    // Sorted, so the same folder gives the same archive order and the same reports.
    std::sort(namen.begin(), namen.end());
    return namen;
}

// Why a day's bytes are not a whole and valid record of its kind; nothing when they are.
std::optional<std::string> Ungueltig(Tagesdateiart art, const std::vector<std::uint8_t>& b) {
    const std::size_t groesse = Satzgroesse(art);
    // The size must match exactly, e.g. a record cut short by a transfer is named here with its
    // byte count.
    if (b.size() != groesse)
        return "ist keine ganze Tagesdatei (" + std::to_string(b.size()) + " statt " + std::to_string(groesse) +
               " Bytes)";
    // The stamp in the first four bytes must name a valid time, and Reparieren later relies on
    // this check.
    if (!Stempel_Zeit(LiesU32(b.data()))) return std::string("trägt keinen gültigen Speicherstempel");
    if (art == Tagesdateiart::Termin) {
        const TTerminTag t = Dekodieren_TerminTag(std::span<const std::uint8_t, TTerminTag_Groesse>(b.data(), groesse));
        // Only filled slots, those with a description, are checked; an empty slot may hold any
        // time values.
        for (const auto& s : t.Termine)
            if (!s.Beschreibung.Leer() &&
                (s.Anfang_Stunde > 23 || s.Anfang_Minute > 59 || s.Ende_Stunde > 23 || s.Ende_Minute > 59))
                return std::string("enthält einen Termin mit unmöglicher Zeit");
    } else {
        const TGeburtstagTag t =
            Dekodieren_GeburtstagTag(std::span<const std::uint8_t, TGeburtstagTag_Groesse>(b.data(), groesse));
        // A stored length beyond the capacity of the characters is refused.
        for (const auto& g : t.Geburtstage)
            if (g.Name.Laenge > g.Name.Zeichen.size())
                return std::string("enthält einen Namen, der länger als 20 Zeichen ist");
    }
    return std::nullopt;
}

Stand Stand_Im_Ordner(Ordner& o, Tagesdateiart art, const std::string& pfad) {
    return art == Tagesdateiart::Termin ? o.termine.Stand_Lesen(pfad) : o.geburtstage.Stand_Lesen(pfad);
}

Ergebnis Einsetzen(Ordner& o, Tagesdateiart art, const std::string& pfad, const std::vector<std::uint8_t>& inhalt,
                   Zeitpunkt zeit, const Stand& erwartet) {
    return art == Tagesdateiart::Termin ? o.termine.Einsetzen(pfad, inhalt, zeit, erwartet)
                                        : o.geburtstage.Einsetzen(pfad, inhalt, zeit, erwartet);
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

} // namespace

Tagesdateiart Tagesdatei_Art(std::string_view n) {
    // Layout "dd. mm. yy.dat": day at 0, month at 4, year at 8; "10. 03. 26.dat" is 10 March 2026,
    // and a day past the month's length gives Keine.
    if (n.size() == 14 && Ziffern(n, 0) && n.substr(2, 2) == ". " && Ziffern(n, 4) && n.substr(6, 2) == ". " &&
        Ziffern(n, 8) && n.substr(10) == ".dat") {
        const int monat = Zahl(n, 4), tag = Zahl(n, 0);
        // 29 February of a year ending in 00 is a day of 2000.
        if (monat >= 1 && monat <= 12 && tag >= 1 && tag <= TageImMonat(2000 + Zahl(n, 8), monat))
            return Tagesdateiart::Termin;
    }
    // A birthday name has no year, so its day is checked against 2000, a leap year, and "29.
    // 02.dat" counts.
    if (n.size() == 10 && Ziffern(n, 0) && n.substr(2, 2) == ". " && Ziffern(n, 4) && n.substr(6) == ".dat") {
        const int monat = Zahl(n, 4), tag = Zahl(n, 0);
        if (monat >= 1 && monat <= 12 && tag >= 1 && tag <= TageImMonat(2000, monat)) return Tagesdateiart::Geburtstag;
    }
    return Tagesdateiart::Keine;
}

std::int64_t Epoche_Von_Lokal(Zeitpunkt lokal) {
    const auto tag = floor<days>(lokal);
    const year_month_day d{tag};
    const hh_mm_ss<seconds> z{floor<seconds>(lokal - tag)};
    std::tm t{};
    t.tm_year = static_cast<int>(d.year()) - 1900;
    t.tm_mon = static_cast<int>(static_cast<unsigned>(d.month())) - 1;
    t.tm_mday = static_cast<int>(static_cast<unsigned>(d.day()));
    t.tm_hour = static_cast<int>(z.hours().count());
    t.tm_min = static_cast<int>(z.minutes().count());
    t.tm_sec = static_cast<int>(z.seconds().count());
    // -1 lets mktime decide whether summer time applies at that local moment; the result is
    // mktime's value, -1 when it cannot give one.
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

Zeitpunkt Lokal_Von_Epoche(std::int64_t sekunden) {
    const std::time_t e = static_cast<std::time_t>(sekunden);
    std::tm t{};
    // If the zone conversion fails, the seconds are taken unchanged as the moment.
    if (!localtime_r(&e, &t)) return Zeitpunkt{seconds{sekunden}};
    const sys_days tag{year{t.tm_year + 1900} / month{static_cast<unsigned>(t.tm_mon + 1)} /
                       day{static_cast<unsigned>(t.tm_mday)}};
    return Zeitpunkt{tag.time_since_epoch() + hours{t.tm_hour} + minutes{t.tm_min} + seconds{t.tm_sec}};
}

// Each member takes a header block, its bytes and zeros up to the next block; two zero blocks end
// the archive. E.g. 700 bytes take 512 + 700 + 324 = 1536 bytes.
std::string Archiv_Schreiben(const std::vector<Archivdatei>& dateien) {
    std::string archiv;
    for (const auto& d : dateien) {
        char kopf[Block] = {};
        // Names past 100 bytes are cut; day-file names have 10 or 14 bytes.
        std::copy_n(d.name.data(), std::min<std::size_t>(d.name.size(), 100), kopf);
        Oktal_Setzen(kopf + 100, 8, 0644);
        Oktal_Setzen(kopf + 108, 8, 0);
        Oktal_Setzen(kopf + 116, 8, 0);
        Oktal_Setzen(kopf + 124, 12, d.inhalt.size());
        // A time before 1970 is written as 0, because the field is unsigned.
        Oktal_Setzen(kopf + 136, 12, static_cast<std::uint64_t>(std::max<std::int64_t>(d.zeit, 0)));
        // Type '0' marks a regular file, and "ustar" with NUL and version "00" marks the POSIX
        // form that Archiv_Lesen checks for.
        kopf[156] = '0';
        std::copy_n("ustar", 6, kopf + 257);
        kopf[263] = '0';
        kopf[264] = '0';
        // Six digits, NUL, blank: the checksum as tar programs write it.
        Oktal_Setzen(kopf + 148, 7, Pruefsumme(kopf));
        kopf[155] = ' ';
        archiv.append(kopf, Block);
        archiv += d.inhalt;
        // Padding only when needed: 700 bytes get 324 zeros, 512 bytes get none.
        archiv.append((Block - d.inhalt.size() % Block) % Block, '\0');
    }
    archiv.append(2 * Block, '\0');
    return archiv;
}

Archivinhalt Archiv_Lesen(std::string_view archiv) {
    Archivinhalt a;
    // Drops any files collected so far, so a faulty archive never gives a part of its members.
    auto nein = [&](std::string grund) {
        a.dateien.clear();
        a.fehler = std::move(grund);
        return a;
    };
    std::set<std::string> namen;
    std::size_t pos = 0;
    for (;;) {
        // Fewer than a whole block left, an archive with no end block included, counts as cut off.
        if (archiv.size() - pos < Block) return nein("Das Archiv bricht ab; es fehlt sein Ende.");
        const char* kopf = archiv.data() + pos;
        // One zero block is taken as the end as long as only zeros follow; what Archiv_Schreiben
        // writes ends with 1024 zeros.
        if (std::all_of(kopf, kopf + Block, [](char c) { return c == '\0'; })) {
            // The end: only zeros may follow.
            if (!std::all_of(archiv.begin() + static_cast<std::ptrdiff_t>(pos), archiv.end(),
                             [](char c) { return c == '\0'; }))
                return nein("Hinter dem Ende des Archivs folgen noch Daten.");
            return a;
        }
        // The checksum is checked before any other field is trusted.
        const auto summe = Oktal({kopf + 148, 8});
        if (!summe || *summe != Pruefsumme(kopf))
            return nein("Das Archiv ist beschädigt (Prüfsumme falsch) oder kein tar-Archiv.");
        const std::string_view magie(kopf + 257, 8);
        // Accepted magic: POSIX "ustar", NUL, "00", or the older GNU "ustar", two blanks, NUL.
        const bool posix = magie == std::string_view("ustar\0"
                                                     "00",
                                                     8);
        if (!posix && magie != std::string_view("ustar  \0", 8)) return nein("Das Archiv ist kein tar-Archiv.");
        const std::string name = Feld(kopf, 0, 100);
        const std::string anzeige = "„" + name + "“";
        const char art = kopf[156];
        if (art == '1' || art == '2')
            return nein("Das Archiv enthält einen Verweis (" + anzeige + "); es wird nicht übernommen.");
        if (art == '5') return nein("Das Archiv enthält einen Ordner (" + anzeige + "); es wird nicht übernommen.");
        if (art != '0' && art != '\0')
            return nein("Das Archiv enthält einen Eintrag, der keine gewöhnliche Datei ist (" + anzeige +
                        "); es wird nicht übernommen.");
        // In POSIX form a non-empty prefix field at 345 would put a folder in front of the name.
        if (posix && kopf[345] != '\0')
            return nein("Das Archiv enthält einen Pfad statt eines Dateinamens; es wird nicht übernommen.");
        if (Tagesdatei_Art(name) == Tagesdateiart::Keine)
            return nein("Das Archiv enthält " + anzeige +
                        ", keine Tagesdatei (nur Namen wie „05. 03. 04.dat“ oder „05. 03.dat“, ohne Ordner); es "
                        "wird nicht übernommen.");
        // A name that comes twice rejects the whole archive, so no member overwrites another.
        if (!namen.insert(name).second) return nein("Das Archiv enthält " + anzeige + " zweimal.");
        const auto groesse = Oktal({kopf + 124, 12});
        const auto zeit = Oktal({kopf + 136, 12});
        if (!groesse || !zeit) return nein("Das Archiv ist beschädigt (" + anzeige + ").");
        // The size is bounded before it is used for positions, so n and belegt cannot overflow.
        if (*groesse > Groesstes_Mitglied)
            return nein(anzeige + " ist im Archiv größer, als eine Tagesdatei sein kann; es wird nicht übernommen.");
        pos += Block;
        const std::size_t n = static_cast<std::size_t>(*groesse);
        // Rounded up to whole blocks, e.g. n = 700 gives belegt = 1024.
        const std::size_t belegt = (n + Block - 1) / Block * Block;
        if (archiv.size() - pos < belegt) return nein("Das Archiv bricht in " + anzeige + " ab.");
        // Only the n data bytes are kept; the padding is skipped by the next step.
        a.dateien.push_back({name, std::string(archiv.substr(pos, n)), static_cast<std::int64_t>(*zeit)});
        pos += belegt;
    }
}

Ordnerabbild Ordner_Abbilden(Ordner& o) {
    Ordnerabbild abbild;
    const auto namen = Tagesdateien(o, abbild.fehler);
    // The listing failed: fehler is set and no file is given.
    if (!namen) return abbild;
    auto& ds = o.termine.Dateien();
    for (const auto& n : *namen) {
        const auto g = Datei_Mit_Zeit(ds, o.Datei(n));
        if (!g) {
            abbild.fehler = "„" + n + "“ ließ sich nicht lesen; die Sicherung wäre unvollständig.";
            // One unreadable day empties the list, so no partial backup comes out.
            abbild.dateien.clear();
            return abbild;
        }
        // The read stopped at the limit plus one, so this file is larger than any day; it gets a
        // hint, not an error.
        if (g->inhalt.size() > Groesstes_Mitglied) {
            abbild.hinweise.push_back("„" + n +
                                      "“ ist größer, als eine Tagesdatei sein kann, und wurde nicht gesichert.");
            continue;
        }
        const Tagesdateiart art = Tagesdatei_Art(n);
        // The size is checked first, so the stamp is read only from enough bytes; a day that fails
        // is still saved, with a hint.
        const bool sauber = g->inhalt.size() >= Satzgroesse(art) &&
                            Stempel_Passt(LiesU32(reinterpret_cast<const std::uint8_t*>(g->inhalt.data())), g->zeit);
        if (!sauber)
            abbild.hinweise.push_back("„" + n +
                                      "“ lässt sich nicht einwandfrei lesen und wird gesichert, wie sie ist.");
        // The local file time goes into the archive as seconds since 1970.
        abbild.dateien.push_back({n, g->inhalt, Epoche_Von_Lokal(g->zeit)});
    }
    return abbild;
}

Rueckkehr Ordner_Zurueckholen(Ordner& o, const std::vector<Archivdatei>& dateien, bool ueberschreiben) {
    Rueckkehr r;
    for (const auto& d : dateien) {
        const Tagesdateiart art = Tagesdatei_Art(d.name);
        if (art == Tagesdateiart::Keine) continue; // the archive reader lets none through
        const std::string pfad = o.Datei(d.name);
        const std::string anzeige = "„" + d.name + "“";
        const std::vector<std::uint8_t> inhalt = Bytes(d.inhalt);
        const Zeitpunkt archivzeit = Lokal_Von_Epoche(d.zeit);
        // A day that read cleanly where it was saved gets the time its stamp names, as the
        // store would have set it; one that did not comes back as it was, with its old time.
        const std::optional<Zeitpunkt> stempelzeit =
            inhalt.size() >= Satzgroesse(art) ? Stempel_Zeit(LiesU32(inhalt.data())) : std::nullopt;
        const bool sauber = stempelzeit && Stempel_Passt(LiesU32(inhalt.data()), archivzeit);
        const Zeitpunkt zeit = sauber ? *stempelzeit : archivzeit;

        const Stand hier = Stand_Im_Ordner(o, art, pfad);
        // Same bytes in a clean file: nothing is written.
        if (hier.vorhanden && hier.inhalt == inhalt && hier.sauber) {
            r.gleich.push_back(d.name);
            continue;
        }
        // The same bytes lose nothing; only the time changes.
        if (hier.vorhanden && hier.inhalt != inhalt && !ueberschreiben) {
            if (!hier.sauber) {
                r.abgelehnt.push_back(anzeige +
                                      " lässt sich im Ordner nicht einwandfrei lesen und bleibt, wie sie ist.");
                continue;
            }
            const auto dort = Stempel_Zeit(LiesU32(hier.inhalt.data()));
            const Zeitpunkt archiv = sauber ? *stempelzeit : archivzeit;
            // Both sides are compared by saved time; only an older folder copy is replaced without
            // ueberschreiben.
            if (dort && *dort > archiv) {
                r.abgelehnt.push_back(anzeige + " ist im Ordner neuer (gespeichert " + Stempel_Text(*dort) +
                                      ", im Archiv " + Stempel_Text(archiv) + ") und bleibt.");
                continue;
            }
            if (dort && *dort == archiv) {
                r.abgelehnt.push_back(anzeige + " ist im Ordner gleich alt, aber anders, und bleibt.");
                continue;
            }
        }
        // hier is the expected state, so a change by another program since it was read gives
        // Veraendert instead of being overwritten.
        switch (Einsetzen(o, art, pfad, inhalt, zeit, hier)) {
        case Ergebnis::Gespeichert:
            r.eingesetzt.push_back(d.name);
            break;
        case Ergebnis::Veraendert:
            r.abgelehnt.push_back(anzeige + " wurde eben von einem anderen Programm geändert und bleibt.");
            break;
        case Ergebnis::Fehler:
            r.fehler.push_back(anzeige + " konnte nicht zurückgeschrieben werden.");
            break;
        }
    }
    return r;
}

Reparaturbefund Reparatur_Suchen(Ordner& o) {
    Reparaturbefund b;
    const auto namen = Tagesdateien(o, b.fehler);
    if (!namen) return b;
    auto& ds = o.termine.Dateien();
    for (const auto& n : *namen) {
        const Tagesdateiart art = Tagesdatei_Art(n);
        const std::string pfad = o.Datei(n);
        const Stand s = Stand_Im_Ordner(o, art, pfad);
        // Only days that exist and do not read cleanly are looked at.
        if (!s.vorhanden || s.sauber) continue;
        if (!s.lesbar) {
            b.ungueltig.push_back("„" + n + "“ ließ sich nicht lesen.");
            continue;
        }
        if (const auto grund = Ungueltig(art, s.inhalt)) {
            b.ungueltig.push_back("„" + n + "“ " + *grund + ".");
            continue;
        }
        // Only a time that does not stand for the stamp is repaired here; a day that merely
        // failed to close reads cleanly the next time.
        const auto g = Datei_Mit_Zeit(ds, pfad);
        // The file time already fits the stamp, so the day read unclean for another reason and is
        // not repaired here.
        if (g && Stempel_Passt(LiesU32(s.inhalt.data()), g->zeit)) continue;
        b.reparierbar.push_back(n);
    }
    return b;
}

std::vector<std::string> Reparieren(Ordner& o, const std::vector<std::string>& namen) {
    std::vector<std::string> nicht;
    for (const auto& n : namen) {
        const Tagesdateiart art = Tagesdatei_Art(n);
        if (art == Tagesdateiart::Keine) continue;
        const std::string pfad = o.Datei(n);
        // As it is now: between the question and the answer another program may have saved it.
        const Stand s = Stand_Im_Ordner(o, art, pfad);
        if (!s.vorhanden || s.sauber) continue;
        if (!s.lesbar || Ungueltig(art, s.inhalt)) {
            nicht.push_back("„" + n + "“ hat sich inzwischen geändert und bleibt, wie sie ist.");
            continue;
        }
        // Ungueltig passed just above, which means the stamp names a valid time, so this
        // dereference holds.
        const Zeitpunkt zeit = *Stempel_Zeit(LiesU32(s.inhalt.data()));
        // Writes the same bytes back with the time from their stamp, against s as the expected
        // state.
        switch (Einsetzen(o, art, pfad, s.inhalt, zeit, s)) {
        case Ergebnis::Gespeichert:
            break;
        case Ergebnis::Veraendert:
            nicht.push_back("„" + n + "“ wurde eben von einem anderen Programm geändert und bleibt, wie sie ist.");
            break;
        case Ergebnis::Fehler:
            nicht.push_back("„" + n + "“ konnte nicht repariert werden.");
            break;
        }
    }
    return nicht;
}

} // namespace kalender
