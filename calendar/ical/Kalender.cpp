#include "Kalender.h"
#include "Cp1252.h"
#include "Pruefsumme.h"
#include "Tagesregeln.h"
#include "Windowszonen.h"

#include <libical/ical.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>
#include <unicode/utrans.h>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>

namespace kalender {
using namespace dateistrg;
using namespace std::chrono;

std::string Ohne_Raender(const std::string& text) {
    const auto anfang = text.find_first_not_of(' ');
    if (anfang == std::string::npos) return {};
    return text.substr(anfang, text.find_last_not_of(' ') - anfang + 1);
}

// ---------------------------------------------------------------------------------------
// Dates and ranges

bool Zeitraum_Gueltig(const Zeitraum& z) {
    if (!z.von.ok() || !z.bis.ok() || z.bis < z.von) return false;
    const Datum grenze = z.von + years{100};
    return sys_days{z.bis} < sys_days{grenze.ok() ? grenze : Datum{grenze.year() / grenze.month() / last}};
}

std::optional<Datum> Datum_Im_Zeitraum(int tag, int monat, int jahr2, const Zeitraum& z) {
    for (int j = static_cast<int>(z.von.year()); j <= static_cast<int>(z.bis.year()); ++j) {
        if (((j % 100) + 100) % 100 != jahr2 || monat < 1 || monat > 12 || tag < 1) continue;
        const Datum d = MachDatum(j, monat, tag);
        if (d.ok() && z.von <= d && d <= z.bis) return d;
    }
    return std::nullopt;
}

std::string Datum_Text(Datum d) {
    char s[32];
    std::snprintf(s, sizeof s, "%02u.%02u.%04d", static_cast<unsigned>(d.day()), static_cast<unsigned>(d.month()),
                  static_cast<int>(d.year()));
    return s;
}

std::optional<Datum> Datum_Lesen(std::string_view text) {
    // TT.MM.JJJJ, one or two digits for day and month, four for the year.
    int teile[3] = {0, 0, 0}, stellen[3] = {0, 0, 0}, i = 0;
    for (char c : text) {
        if (c == '.') {
            if (++i > 2) return std::nullopt;
        } else if (c >= '0' && c <= '9' && stellen[i] < 4) {
            teile[i] = teile[i] * 10 + (c - '0');
            ++stellen[i];
        } else {
            return std::nullopt;
        }
    }
    if (i != 2 || stellen[0] < 1 || stellen[0] > 2 || stellen[1] < 1 || stellen[1] > 2 || stellen[2] != 4)
        return std::nullopt;
    if (teile[1] < 1 || teile[1] > 12 || teile[0] < 1 || teile[2] < 1) return std::nullopt;
    const Datum d = MachDatum(teile[2], teile[1], teile[0]);
    return d.ok() ? std::optional<Datum>(d) : std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Texts

namespace {

// One iconv pass from one character set to another: a sequence that is not valid in von
// becomes ersatz (written in nach) and its first schritt bytes are passed over, the rest goes
// on. Nothing when iconv does not know one of the two sets.
std::optional<std::string> Umwandeln(const char* nach, const char* von, std::string_view text, std::size_t schritt,
                                     std::string_view ersatz) {
    iconv_t cd = iconv_open(nach, von);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string rest(text), aus;
    char* ein = rest.data();
    std::size_t einLinks = rest.size();
    char puffer[1024];
    while (einLinks > 0) {
        char* ziel = puffer;
        std::size_t zielLinks = sizeof puffer;
        const std::size_t r = iconv(cd, &ein, &einLinks, &ziel, &zielLinks);
        const int fehler = errno;
        aus.append(puffer, static_cast<std::size_t>(ziel - puffer));
        if (r == static_cast<std::size_t>(-1) && fehler != E2BIG) {
            // EILSEQ, or a sequence cut off at the end.
            aus += ersatz;
            const std::size_t n = std::min(schritt, einLinks);
            ein += n;
            einLinks -= n;
        }
    }
    iconv_close(cd);
    return aus;
}

// UTF-32 little-endian, assembled by hand so that the host's order does not matter. A byte
// that is no UTF-8 becomes U+FFFD.
std::u32string Zeichen_Von_Utf8(std::string_view text) {
    std::u32string aus;
    const std::string roh = Umwandeln("UTF-32LE", "UTF-8", text, 1, std::string_view("\xFD\xFF\0\0", 4)).value_or("");
    for (std::size_t k = 0; k + 3 < roh.size(); k += 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(roh.data() + k);
        aus.push_back(static_cast<char32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24));
    }
    return aus;
}

std::string Utf8_Von_Zeichen(const std::u32string& zeichen) {
    std::string roh;
    for (char32_t c : zeichen)
        for (int k = 0; k < 4; ++k)
            roh.push_back(static_cast<char>((c >> (8 * k)) & 0xFF));
    return Umwandeln("UTF-8", "UTF-32LE", roh, 4, "?").value_or("");
}

} // namespace

std::string Utf8_Von_Cp1252(std::string_view bytes) {
    std::u32string z;
    for (unsigned char b : bytes)
        z.push_back(gemeinsam::Cp1252_Zeichen(b));
    return Utf8_Von_Zeichen(z);
}

namespace {

// A character that a description holds as a blank: line and paragraph breaks, tabs.
bool Als_Leerzeichen(char32_t c) { return c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u2028' || c == U'\u2029'; }
// Controls, C1 included, are no part of a description.
bool Steuerzeichen(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

// Characters that Windows-1252 lacks but has a close one for, nearer than ICU's ASCII: the
// dashes it has, the non-breaking space for the narrow and fixed-width ones.
int Naechstes_Byte(char32_t c) {
    switch (c) {
    case U'\u2012': // figure dash
        return gemeinsam::Cp1252_Byte(U'\u2013');
    case U'\u2015': // horizontal bar
        return gemeinsam::Cp1252_Byte(U'\u2014');
    case U'\u2007': // figure space
    case U'\u202F': // narrow no-break space
        return 0xA0;
    default:
        return -1;
    }
}

struct IcuFrei {
    void operator()(UBreakIterator* b) const { ubrk_close(b); }
    void operator()(UTransliterator* t) const { utrans_close(t); }
};

// One grapheme (what the user sees as one character, an emoji of several code points too) as
// Windows-1252: composed where that makes it one of its characters, else a close one (ICU's
// Latin-ASCII: "Ł" → "L", "‐" → "-"), else one '?'. Nothing for invisible format characters.
std::string Graphem_Cp1252(std::u16string_view g) {
    std::u32string z;
    for (std::size_t i = 0; i < g.size();) {
        UChar32 c;
        U16_NEXT(g.data(), i, g.size(), c);
        z.push_back(static_cast<char32_t>(c));
    }
    if (std::all_of(z.begin(), z.end(),
                    [](char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_FORMAT_CHAR; }))
        return {};
    auto alsCp1252 = [](std::u16string_view t, std::string& aus) {
        for (std::size_t i = 0; i < t.size();) {
            UChar32 c;
            U16_NEXT(t.data(), i, t.size(), c);
            int b = gemeinsam::Cp1252_Byte(static_cast<char32_t>(c));
            if (b < 0) b = Naechstes_Byte(static_cast<char32_t>(c));
            if (b < 0 || Steuerzeichen(static_cast<char32_t>(c))) return false;
            aus += static_cast<char>(b);
        }
        return !aus.empty();
    };
    UErrorCode f = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&f);
    UChar puffer[64];
    std::string aus;
    if (U_SUCCESS(f) && g.size() < 32) {
        const int32_t n = unorm2_normalize(nfc, reinterpret_cast<const UChar*>(g.data()),
                                           static_cast<int32_t>(g.size()), puffer, 64, &f);
        if (U_SUCCESS(f) && alsCp1252({reinterpret_cast<const char16_t*>(puffer), static_cast<std::size_t>(n)}, aus))
            return aus;
    }
    aus.clear();
    thread_local std::unique_ptr<UTransliterator, IcuFrei> ascii = [] {
        UErrorCode e = U_ZERO_ERROR;
        UTransliterator* t = utrans_openU(u"Latin-ASCII", -1, UTRANS_FORWARD, nullptr, 0, nullptr, &e);
        return std::unique_ptr<UTransliterator, IcuFrei>(U_SUCCESS(e) ? t : nullptr);
    }();
    if (ascii && g.size() < 32) {
        f = U_ZERO_ERROR;
        std::copy(g.begin(), g.end(), puffer);
        int32_t laenge = static_cast<int32_t>(g.size()), grenze = laenge;
        utrans_transUChars(ascii.get(), puffer, &laenge, 64, 0, &grenze, &f);
        if (U_SUCCESS(f) && laenge <= 4 &&
            alsCp1252({reinterpret_cast<const char16_t*>(puffer), static_cast<std::size_t>(laenge)}, aus))
            return aus;
    }
    return "?";
}

} // namespace

std::string Cp1252_Von_Utf8(std::string_view text, std::size_t hoechstens) {
    std::string aus;
    const std::u32string z = Zeichen_Von_Utf8(text);
    const bool einfach = std::all_of(z.begin(), z.end(), [](char32_t c) {
        return Als_Leerzeichen(c) || Steuerzeichen(c) || gemeinsam::Cp1252_Byte(c) >= 0;
    });
    if (einfach) {
        for (std::size_t i = 0; i < z.size() && aus.size() < hoechstens; ++i) {
            const char32_t c = z[i];
            if (c == U'\r' && i + 1 < z.size() && z[i + 1] == U'\n') continue; // CRLF: one blank, from the LF
            if (Als_Leerzeichen(c))
                aus += ' ';
            else if (!Steuerzeichen(c))
                aus += static_cast<char>(gemeinsam::Cp1252_Byte(c));
        }
        return aus;
    }
    // Some character is not in Windows-1252: grapheme by grapheme, as ICU divides the text.
    std::u16string u;
    for (char32_t c : z) {
        if (c > 0xFFFF) {
            u.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
            u.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
        } else {
            u.push_back(static_cast<char16_t>(c));
        }
    }
    UErrorCode f = U_ZERO_ERROR;
    thread_local std::unique_ptr<UBreakIterator, IcuFrei> grenzen(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &f));
    if (!grenzen) return std::string(std::min(z.size(), hoechstens), '?');
    f = U_ZERO_ERROR;
    ubrk_setText(grenzen.get(), reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()), &f);
    if (U_FAILURE(f)) return std::string(std::min(z.size(), hoechstens), '?');
    for (int32_t von = ubrk_first(grenzen.get()), bis = ubrk_next(grenzen.get());
         bis != UBRK_DONE && aus.size() < hoechstens; von = bis, bis = ubrk_next(grenzen.get())) {
        const std::u16string_view g(u.data() + von, static_cast<std::size_t>(bis - von));
        const char32_t erstes = g[0];
        if (g == u"\r\n" || Als_Leerzeichen(erstes)) {
            aus += ' ';
            continue;
        }
        if (g.size() == 1 && Steuerzeichen(erstes)) continue;
        aus += Graphem_Cp1252(g);
    }
    if (aus.size() > hoechstens) aus.resize(hoechstens);
    return aus;
}

std::string Titel_Cp1252(std::string_view text, std::size_t hoechstens) {
    std::string t = Ohne_Raender(Cp1252_Von_Utf8(text, std::string::npos));
    if (t.size() <= hoechstens) return t;
    // At the last blank that leaves at least half, "…" in the last place; a text without such
    // a blank is cut within its word.
    std::size_t ende = hoechstens - 1;
    const std::size_t leer = t.rfind(' ', ende);
    if (leer != std::string::npos && leer >= hoechstens / 2) ende = leer;
    t.resize(ende);
    while (!t.empty() && (t.back() == ' ' || t.back() == ',' || t.back() == ';' || t.back() == ':' || t.back() == '-'))
        t.pop_back();
    return t + '\x85';
}

// ---------------------------------------------------------------------------------------
// Local zone

namespace {

// Only names of the zone list are passed on to libical, never a path.
bool Zonenname_Zulaessig(std::string_view n) {
    if (n.empty() || n.size() > 64 || n.find("..") != std::string_view::npos || n.front() == '/') return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
               c == '-' || c == '+';
    });
}

icaltimezone* Eingebaute_Zone(std::string_view name) {
    if (!Zonenname_Zulaessig(name)) return nullptr;
    return icaltimezone_get_builtin_timezone(std::string(name).c_str());
}

} // namespace

std::string Lokale_Zone() {
    std::string name;
    if (const char* tz = std::getenv("TZ")) {
        name = tz;
        if (!name.empty() && name.front() == ':') name.erase(0, 1);
        const auto zi = name.find("zoneinfo/");
        if (zi != std::string::npos) name.erase(0, zi + 9);
    } else {
        std::ifstream datei("/etc/timezone");
        std::getline(datei, name);
        if (name.empty()) {
            std::error_code f;
            const std::string ziel = std::filesystem::read_symlink("/etc/localtime", f).string();
            const auto zi = ziel.find("zoneinfo/");
            if (!f && zi != std::string::npos) name = ziel.substr(zi + 9);
        }
    }
    return Eingebaute_Zone(name) ? name : std::string{};
}

// ---------------------------------------------------------------------------------------
// Export

namespace {

struct IcalFrei {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Komponente = std::unique_ptr<icalcomponent, IcalFrei>;

// UIDs are made from texts with the suite's checksum: the same from one export to the next.
using gemeinsam::Pruefsumme;

icaltimetype Zeit(Datum d, int stunde, int minute) {
    icaltimetype t = icaltime_null_time();
    t.year = static_cast<int>(d.year());
    t.month = static_cast<int>(static_cast<unsigned>(d.month()));
    t.day = static_cast<int>(static_cast<unsigned>(d.day()));
    t.hour = stunde;
    t.minute = minute;
    return t;
}

// Seconds of a date and time as if every day had 24 hours.
long long Wandsekunden(const icaltimetype& t) {
    const auto tag = sys_days{MachDatum(t.year, t.month, t.day)};
    return (tag.time_since_epoch() + hours{t.hour} + minutes{t.minute} + seconds{t.second}).count();
}

icaltimetype Tag(Datum d) {
    icaltimetype t = Zeit(d, 0, 0);
    t.is_date = 1;
    return t;
}

std::time_t Sekunden_Von_Lokal(Zeitpunkt lokal) {
    const auto tag = floor<days>(lokal);
    const Datum d{tag};
    const hh_mm_ss<milliseconds> hms{lokal - tag};
    std::tm tm{};
    tm.tm_year = static_cast<int>(d.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(d.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(d.day()));
    tm.tm_hour = static_cast<int>(hms.hours().count());
    tm.tm_min = static_cast<int>(hms.minutes().count());
    tm.tm_sec = static_cast<int>(hms.seconds().count());
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

icaltimetype Utc_Von_Lokal(Zeitpunkt lokal) {
    return icaltime_from_timet_with_zone(Sekunden_Von_Lokal(lokal), 0, icaltimezone_get_utc_timezone());
}

// A time of the day file's day: with the zone's TZID, or in UTC when there is no zone.
icalproperty* Zeitfeld(icalproperty* (*neu)(icaltimetype), Datum d, int stunde, int minute, const std::string& zone) {
    if (zone.empty()) return neu(Utc_Von_Lokal(Mitternacht(d) + hours{stunde} + minutes{minute}));
    // UTC has no VTIMEZONE of its own: its times are written as such ("Z").
    if (Eingebaute_Zone(zone) == icaltimezone_get_utc_timezone()) {
        icaltimetype t = Zeit(d, stunde, minute);
        t.zone = icaltimezone_get_utc_timezone();
        return neu(t);
    }
    icalproperty* p = neu(Zeit(d, stunde, minute));
    icalproperty_add_parameter(p, icalparameter_new_tzid(zone.c_str()));
    return p;
}

std::string Eindeutig(std::map<std::string, int>& gesehen, std::string uid) {
    const int n = gesehen[uid]++;
    if (n > 0) uid += "-" + std::to_string(n + 1);
    return uid + "@wochora";
}

// A display alarm, sekunden after the event's start (before it when negative); for an
// all-day event the start is the day's midnight, wherever the phone is.
void Alarm_Anhaengen(icalcomponent* ev, int sekunden, const std::string& text) {
    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icaltriggertype ausloeser{};
    ausloeser.time = icaltime_null_time();
    ausloeser.duration = icaldurationtype_from_int(sekunden);
    icalcomponent_add_property(alarm, icalproperty_new_trigger(ausloeser));
    icalcomponent_add_property(alarm, icalproperty_new_description(text.c_str()));
    icalcomponent_add_component(ev, alarm);
}

} // namespace

namespace {
constexpr const char* Merkmal_Name = "X-WOCHORA-GEBURTSTAG";
constexpr const char* Merkmal_Jahr = "X-WOCHORA-GEBURTSJAHR";
} // namespace

bool Termin_Ausgebbar(const TTermin& t) {
    return t.Anfang_Stunde <= 23 && t.Ende_Stunde <= 23 && t.Anfang_Minute <= 59 && t.Ende_Minute <= 59 &&
           Zeit_Minuten(t.Ende_Stunde, t.Ende_Minute) > Zeit_Minuten(t.Anfang_Stunde, t.Anfang_Minute);
}

std::string Termin_Uid(const TerminEintrag& e) {
    const TTermin& t = e.termin;
    char schluessel[96];
    std::snprintf(schluessel, sizeof schluessel, "termin-%04d%02u%02u-%02u%02u-%02u%02u-%016llx",
                  static_cast<int>(e.tag.year()), static_cast<unsigned>(e.tag.month()),
                  static_cast<unsigned>(e.tag.day()), t.Anfang_Stunde, t.Anfang_Minute, t.Ende_Stunde, t.Ende_Minute,
                  static_cast<unsigned long long>(Pruefsumme(t.Beschreibung.Text())));
    return schluessel;
}

std::string Geburtstag_Uid(const GeburtstagEintrag& e) {
    const TGeburtstag& g = e.geburtstag;
    char schluessel[96];
    std::snprintf(schluessel, sizeof schluessel, "geburtstag-%02d%02d-%d-%016llx", e.monat, e.tag,
                  static_cast<int>(g.Jahr), static_cast<unsigned long long>(Pruefsumme(g.Name.Text())));
    return schluessel;
}

namespace {

// Two observances that libical splits where its zone data turns from single changes into a
// rule (the same offsets and the same rule, the first with an UNTIL, the second from the next
// change on without one) are one rule: they are joined.
void Regeln_Zusammenfassen(icalcomponent* vtz) {
    std::vector<icalcomponent*> teile;
    for (icalcomponent* c = icalcomponent_get_first_component(vtz, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(vtz, ICAL_ANY_COMPONENT))
        teile.push_back(c);
    auto regel = [](icalcomponent* c) -> std::optional<icalrecurrencetype> {
        icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
        if (!p || icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) return std::nullopt;
        return icalproperty_get_rrule(p);
    };
    auto versatz = [](icalcomponent* c, icalproperty_kind art) {
        icalproperty* p = icalcomponent_get_first_property(c, art);
        return !p                                  ? -1
               : art == ICAL_TZOFFSETFROM_PROPERTY ? icalproperty_get_tzoffsetfrom(p)
                                                   : icalproperty_get_tzoffsetto(p);
    };
    auto ohneEnde = [](icalrecurrencetype r) {
        r.until = icaltime_null_time();
        char* t = icalrecurrencetype_as_string_r(&r);
        std::string s = t ? t : "";
        icalmemory_free_buffer(t);
        return s;
    };
    for (icalcomponent* a : teile) {
        const auto ra = regel(a);
        if (!ra || icaltime_is_null_time(ra->until)) continue;
        for (icalcomponent* b : teile) {
            const auto rb = regel(b);
            if (b == a || !rb || !icaltime_is_null_time(rb->until) || icalcomponent_isa(a) != icalcomponent_isa(b) ||
                versatz(a, ICAL_TZOFFSETFROM_PROPERTY) != versatz(b, ICAL_TZOFFSETFROM_PROPERTY) ||
                versatz(a, ICAL_TZOFFSETTO_PROPERTY) != versatz(b, ICAL_TZOFFSETTO_PROPERTY) ||
                ohneEnde(*ra) != ohneEnde(*rb))
                continue;
            const icaltimetype beginnB = icalcomponent_get_dtstart(b);
            const long long abstand = Wandsekunden(beginnB) - Wandsekunden(ra->until);
            if (abstand <= 0 || abstand > 400LL * 86400) continue;
            icalrecurrencetype offen = *ra;
            offen.until = icaltime_null_time();
            icalproperty_set_rrule(icalcomponent_get_first_property(a, ICAL_RRULE_PROPERTY), offen);
            icalcomponent_remove_component(vtz, b);
            icalcomponent_free(b);
            teile.erase(std::find(teile.begin(), teile.end(), b));
            return Regeln_Zusammenfassen(vtz);
        }
    }
}

// The VTIMEZONE of zone into the calendar k, named as other programs know the zone: by its
// plain name, not by libical's prefixed one. Only the rules from the day ab on: the zone's
// whole history (Berlin's since 1893, with offsets in seconds) would be most of every file.
// The rules in force stay open-ended, so that an event moved later on a phone still has them.
void Zone_Anhaengen(icalcomponent* k, const std::string& zone, Datum ab) {
    icaltimezone* z = Eingebaute_Zone(zone);
    if (!z || !icaltimezone_get_component(z)) return;
    icalcomponent* vtz = icalcomponent_new_clone(icaltimezone_get_component(z));
    // A day earlier: the zone's midnight lies up to 14 hours before UTC's.
    icaltimetype beginn = Zeit(PlusTage(ab, -1), 0, 0);
    beginn.zone = icaltimezone_get_utc_timezone();
    icaltimezone_truncate_vtimezone(vtz, beginn, icaltime_null_time(), 1);
    Regeln_Zusammenfassen(vtz);
    if (icalproperty* tzid = icalcomponent_get_first_property(vtz, ICAL_TZID_PROPERTY))
        icalproperty_set_tzid(tzid, zone.c_str());
    // libical's own note of the zone's name; the TZID says it already.
    for (icalproperty* p = icalcomponent_get_first_property(vtz, ICAL_X_PROPERTY); p;) {
        icalproperty* naechste = icalcomponent_get_next_property(vtz, ICAL_X_PROPERTY);
        const char* name = icalproperty_get_x_name(p);
        if (name && std::string_view(name) == "X-LIC-LOCATION") {
            icalcomponent_remove_property(vtz, p);
            icalproperty_free(p);
        }
        p = naechste;
    }
    icalcomponent_add_component(k, vtz);
}

// Whether the wall-clock time exists in the zone (or here, without one): not in the hour that
// the change to summer time skips.
bool Zeit_Gibt_Es(Datum d, int stunde, int minute, const std::string& zone) {
    if (!zone.empty()) {
        icaltimezone* z = Eingebaute_Zone(zone);
        if (!z) return true;
        icaltimetype t = Zeit(d, stunde, minute);
        const icaltimetype zurueck = icaltime_from_timet_with_zone(icaltime_as_timet_with_zone(t, z), 0, z);
        return zurueck.hour == stunde && zurueck.minute == minute && zurueck.day == t.day;
    }
    std::tm tm{};
    tm.tm_year = static_cast<int>(d.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(d.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(d.day()));
    tm.tm_hour = stunde;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    const std::time_t s = std::mktime(&tm);
    std::tm zurueck{};
    return localtime_r(&s, &zurueck) && zurueck.tm_hour == stunde && zurueck.tm_min == minute;
}

// DTSTART and DTEND of an appointment. One that begins in the hour the change to summer time
// skips keeps the wall-clock time it has in the day file and its length as DURATION: with
// DTEND, a calendar would move the start to 3:00 but not an end after it, and shorten it, down
// to nothing.
void Zeiten_Setzen(icalcomponent* ev, Datum tag, const TTermin& t, const std::string& zone) {
    icalcomponent_add_property(ev, Zeitfeld(icalproperty_new_dtstart, tag, t.Anfang_Stunde, t.Anfang_Minute, zone));
    if (Zeit_Gibt_Es(tag, t.Anfang_Stunde, t.Anfang_Minute, zone)) {
        icalcomponent_add_property(ev, Zeitfeld(icalproperty_new_dtend, tag, t.Ende_Stunde, t.Ende_Minute, zone));
        return;
    }
    const int minuten = Zeit_Minuten(t.Ende_Stunde, t.Ende_Minute) - Zeit_Minuten(t.Anfang_Stunde, t.Anfang_Minute);
    icalcomponent_add_property(ev, icalproperty_new_duration(icaldurationtype_from_int(minuten * 60)));
}

} // namespace

namespace {

// One component as text, and gone.
std::string Als_Text(Komponente c) {
    char* text = icalcomponent_as_ical_string_r(c.get());
    std::string aus = text ? text : "";
    icalmemory_free_buffer(text);
    return aus;
}

} // namespace

Kalenderschreiber::Kalenderschreiber(Ausgabe aus, std::string zone, Zeitpunkt jetzt, plattform::Vorwarnzeit vorwarnung,
                                     bool tagFuerTag)
    : aus_(std::move(aus)), zone_(std::move(zone)), stempel_(Sekunden_Von_Lokal(jetzt)), vorwarnung_(vorwarnung),
      tagFuerTag_(tagFuerTag) {}

void Kalenderschreiber::Kopf(std::optional<Datum> erster) {
    if (kopf_) return;
    kopf_ = true;
    Komponente kalender(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent* k = kalender.get();
    icalcomponent_add_property(k, icalproperty_new_version("2.0"));
    icalcomponent_add_property(k, icalproperty_new_prodid("-//Wochora//wochora-kalender//DE"));
    icalcomponent_add_property(k, icalproperty_new_calscale("GREGORIAN"));
    // The zone only where an appointment needs it (birthdays are days), from the first one on.
    if (!zone_.empty() && erster) Zone_Anhaengen(k, zone_, *erster);
    // The calendar's text without its end: the events come between.
    std::string text = Als_Text(std::move(kalender));
    if (text.ends_with(Schluss_Text)) text.resize(text.size() - Schluss_Text.size());
    aus_(text);
}

void Kalenderschreiber::Termin(const TerminEintrag& e) {
    const TTermin& t = e.termin;
    if (!Termin_Ausgebbar(t)) return;
    Kopf(e.tag);
    // An appointment's UID holds its day: a "-2" is only ever needed within one day.
    if (tagFuerTag_ && gesehenAm_ != e.tag) {
        gesehen_.clear();
        gesehenAm_ = e.tag;
    }
    const std::string text = t.Beschreibung.Text();
    Komponente ereignis(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    icalcomponent* ev = ereignis.get();
    icalcomponent_add_property(ev, icalproperty_new_uid(Eindeutig(gesehen_, Termin_Uid(e)).c_str()));
    icalcomponent_add_property(
        ev, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(stempel_, 0, icaltimezone_get_utc_timezone())));
    Zeiten_Setzen(ev, e.tag, t, zone_);
    icalcomponent_add_property(ev, icalproperty_new_summary(Utf8_Von_Cp1252(text).c_str()));
    if (vorwarnung_) Alarm_Anhaengen(ev, -*vorwarnung_ * 60, Utf8_Von_Cp1252(text));
    aus_(Als_Text(std::move(ereignis)));
}

void Kalenderschreiber::Geburtstag(const GeburtstagEintrag& e) {
    Kopf(std::nullopt);
    const TGeburtstag& g = e.geburtstag;
    const std::string name = Utf8_Von_Cp1252(g.Name.Text());
    const bool jahrBekannt = g.Jahr > 0 && g.Jahr <= 9999;
    // The series begins on the birthday itself where the year is known; 2000 is a leap
    // year, so that the 29th of February has its first day too.
    Datum beginn = MachDatum(jahrBekannt ? g.Jahr : 2000, e.monat, e.tag);
    if (!beginn.ok()) beginn = MachDatum(2000, e.monat, e.tag);
    if (!beginn.ok()) return;
    Komponente ereignis(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    icalcomponent* ev = ereignis.get();
    icalcomponent_add_property(ev, icalproperty_new_uid(Eindeutig(geburtstage_, Geburtstag_Uid(e)).c_str()));
    icalcomponent_add_property(
        ev, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(stempel_, 0, icaltimezone_get_utc_timezone())));
    icalcomponent_add_property(ev, icalproperty_new_dtstart(Tag(beginn)));
    icalcomponent_add_property(ev, icalproperty_new_dtend(Tag(PlusTage(beginn, 1))));
    struct icalrecurrencetype regel;
    icalrecurrencetype_clear(&regel);
    regel.freq = ICAL_YEARLY_RECURRENCE;
    if (e.monat == 2 && e.tag == 29) {
        // A yearly rule from the 29th of February comes only in leap years. The last day
        // of February instead: the 29th where there is one, the 28th in other years, the
        // day on which such a birthday is kept and the year of age completed.
        regel.by_month[0] = 2;
        regel.by_month[1] = ICAL_RECURRENCE_ARRAY_MAX;
        regel.by_month_day[0] = -1;
        regel.by_month_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
    }
    icalcomponent_add_property(ev, icalproperty_new_rrule(regel));
    const std::string titel =
        "Geburtstag: " + name + (jahrBekannt ? " (geboren " + std::to_string(g.Jahr) + ")" : std::string{});
    icalcomponent_add_property(ev, icalproperty_new_summary(titel.c_str()));
    icalcomponent_add_property(ev, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    icalcomponent_add_property(ev, icalproperty_new_categories("Geburtstag"));
    // What the birthday file holds, for the way back: the name as it is there, and the year
    // where it is known (a start in 2000 could be either).
    icalproperty* merkmal = icalproperty_new_x(name.c_str());
    icalproperty_set_x_name(merkmal, Merkmal_Name);
    icalcomponent_add_property(ev, merkmal);
    if (jahrBekannt) {
        icalproperty* jahr = icalproperty_new_x(std::to_string(g.Jahr).c_str());
        icalproperty_set_x_name(jahr, Merkmal_Jahr);
        icalcomponent_add_property(ev, jahr);
    }
    if (vorwarnung_) Alarm_Anhaengen(ev, 9 * 60 * 60, titel);
    aus_(Als_Text(std::move(ereignis)));
}

void Kalenderschreiber::Schliessen() {
    Kopf(std::nullopt);
    aus_(Schluss_Text);
}

std::string Kalender_Schreiben(const std::vector<TerminEintrag>& termine,
                               const std::vector<GeburtstagEintrag>& geburtstage, const std::string& zone,
                               Zeitpunkt jetzt, plattform::Vorwarnzeit vorwarnung) {
    std::string aus;
    // The appointments may come in any order here: one list of UIDs for all of them.
    Kalenderschreiber schreiber([&](std::string_view t) { aus.append(t); }, zone, jetzt, vorwarnung, false);
    std::optional<Datum> erster;
    for (const auto& e : termine)
        if (Termin_Ausgebbar(e.termin) && (!erster || e.tag < *erster)) erster = e.tag;
    schreiber.Kopf(erster);
    for (const auto& e : termine)
        schreiber.Termin(e);
    for (const auto& e : geburtstage)
        schreiber.Geburtstag(e);
    schreiber.Schliessen();
    return aus;
}

// ---------------------------------------------------------------------------------------
// An event edited in place

namespace {

void Entfernen(icalcomponent* c, icalproperty_kind art) {
    std::vector<icalproperty*> weg;
    for (icalproperty* p = icalcomponent_get_first_property(c, art); p; p = icalcomponent_get_next_property(c, art))
        weg.push_back(p);
    for (icalproperty* p : weg) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
}

} // namespace

std::optional<std::string> Ereignis_Aendern(std::string_view text, const TerminEintrag& vorher,
                                            const TerminEintrag& nachher, const std::string& zone, Zeitpunkt jetzt) {
    const TTermin& t = nachher.termin;
    const TTermin& v = vorher.termin;
    if (!Termin_Ausgebbar(t)) return std::nullopt;
    const std::string kopie(text);
    Komponente wurzel(icalparser_parse_string(kopie.c_str()));
    if (!wurzel || icalcomponent_isa(wurzel.get()) != ICAL_VCALENDAR_COMPONENT) return std::nullopt;
    icalcomponent* k = wurzel.get();
    icalcomponent* ev = icalcomponent_get_first_component(k, ICAL_VEVENT_COMPONENT);
    if (!ev || icalcomponent_get_next_component(k, ICAL_VEVENT_COMPONENT)) return std::nullopt;
    for (auto art : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_RECURRENCEID_PROPERTY})
        if (icalcomponent_get_first_property(ev, art)) return std::nullopt;

    const std::string neuerText = t.Beschreibung.Text();
    if (Ohne_Raender(neuerText) != Ohne_Raender(v.Beschreibung.Text())) {
        Entfernen(ev, ICAL_SUMMARY_PROPERTY);
        icalcomponent_add_property(ev, icalproperty_new_summary(Utf8_Von_Cp1252(neuerText).c_str()));
    }
    if (nachher.tag != vorher.tag || t.Anfang_Stunde != v.Anfang_Stunde || t.Anfang_Minute != v.Anfang_Minute ||
        t.Ende_Stunde != v.Ende_Stunde || t.Ende_Minute != v.Ende_Minute) {
        for (auto art : {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY, ICAL_DURATION_PROPERTY})
            Entfernen(ev, art);
        Zeiten_Setzen(ev, nachher.tag, t, zone);
        // The new times name the zone of this machine: its VTIMEZONE comes along where the
        // file has none of that name.
        bool zoneDa = zone.empty();
        for (icalcomponent* z = icalcomponent_get_first_component(k, ICAL_VTIMEZONE_COMPONENT); z && !zoneDa;
             z = icalcomponent_get_next_component(k, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty* tzid = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY);
            zoneDa = tzid && icalproperty_get_tzid(tzid) && zone == icalproperty_get_tzid(tzid);
        }
        if (!zoneDa) Zone_Anhaengen(k, zone, nachher.tag);
    }
    const icaltimetype stempel = Utc_Von_Lokal(jetzt);
    Entfernen(ev, ICAL_DTSTAMP_PROPERTY);
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(stempel));
    Entfernen(ev, ICAL_LASTMODIFIED_PROPERTY);
    icalcomponent_add_property(ev, icalproperty_new_lastmodified(stempel));
    icalproperty* folge = icalcomponent_get_first_property(ev, ICAL_SEQUENCE_PROPERTY);
    const int nummer = folge ? icalproperty_get_sequence(folge) : 0;
    Entfernen(ev, ICAL_SEQUENCE_PROPERTY);
    icalcomponent_add_property(ev, icalproperty_new_sequence(std::max(0, nummer) + 1));

    char* aus = icalcomponent_as_ical_string_r(k);
    std::string ergebnis = aus ? aus : "";
    icalmemory_free_buffer(aus);
    if (ergebnis.empty()) return std::nullopt;
    return ergebnis;
}

// ---------------------------------------------------------------------------------------
// Import

namespace {

// The work that the repetitions of one file may cost, counted in the rule's own steps (libical
// walks a rule by the second step by step even where its BY parts let no instance through):
// 200,000 and 500 more for each event of the file, at most 50,000 for one rule; and as time for
// what libical does within one step. Where a limit ends the expansion, the event is
// named with the time from which on it is missing; nothing is dropped unsaid.
constexpr long long Hoechstens_Schritte_Je_Datei = 200000, Schritte_Je_Ereignis = 500;
constexpr long long Hoechstens_Schritte_Je_Regel = 50000;
constexpr auto Hoechstens_Zeit_Je_Datei = std::chrono::seconds(2);
// A day file holds at most 20 appointments: more instances of one event on one day are not
// expanded.
constexpr int Hoechstens_Je_Tag = 20;

struct Lokal {
    Datum tag;
    int stunde = 0, minute = 0;
};

// How a time of the file is meant: in UTC, in a zone, or floating (local wherever it is read).
struct Bezug {
    bool utc = false;
    icaltimezone* zone = nullptr;
    std::string unbekannt; // a TZID that no zone answers
    // Floating, or in the zone of this machine: the wall-clock time as written is the local
    // one, also in the hour that a change to summer time skips, as the day files mean it.
    bool wand = false;
};

icaltimezone* Zone_Finden(icalcomponent* kalender, const char* tzid) {
    const std::string_view name(tzid);
    if (name.starts_with('/')) {
        // libical's own prefixed names, as Evolution writes them.
        if (icaltimezone* z = icaltimezone_get_builtin_timezone_from_tzid(tzid)) return z;
        // Other programs' prefixes ("/mozilla.org/20070129_1/America/New_York"): the zone
        // named at the end, when the file does not describe it itself.
        if (icaltimezone* z = icalcomponent_get_timezone(kalender, tzid)) return z;
        for (auto pos = name.find('/', 1); pos != std::string_view::npos; pos = name.find('/', pos + 1))
            if (icaltimezone* z = Eingebaute_Zone(name.substr(pos + 1))) return z;
    }
    if (icaltimezone* z = Eingebaute_Zone(name)) return z;
    const std::string_view iana = Iana_Von_Windows(name);
    if (!iana.empty())
        if (icaltimezone* z = Eingebaute_Zone(iana)) return z;
    // A zone the file describes itself.
    return icalcomponent_get_timezone(kalender, tzid);
}

// X-WR-TIMEZONE, the zone that web calendars give a file's floating times.
std::string Kalenderzone(icalcomponent* kalender) {
    for (icalproperty* p = icalcomponent_get_first_property(kalender, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(kalender, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        const char* wert = icalproperty_get_x(p);
        if (name && wert && std::string_view(name) == "X-WR-TIMEZONE") return Ohne_Raender(wert);
    }
    return {};
}

Bezug Bezug_Von(icalproperty* p, const icaltimetype& t, icalcomponent* kalender, const std::string& hier) {
    Bezug b;
    if (icaltime_is_utc(t)) {
        b.utc = true;
        return b;
    }
    if (icalparameter* par = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER)) {
        const char* tzid = icalparameter_get_tzid(par);
        if (tzid && *tzid) {
            b.zone = Zone_Finden(kalender, tzid);
            if (b.zone == icaltimezone_get_utc_timezone()) {
                b.zone = nullptr;
                b.utc = true;
            } else if (!b.zone) {
                b.unbekannt = tzid;
            } else if (!hier.empty()) {
                const char* ort = icaltimezone_get_location(b.zone);
                b.wand = ort && hier == ort;
            }
            return b;
        }
    }
    // Floating: in the zone that the file names for the whole calendar, where it names one
    // that is known; otherwise the wall-clock time here.
    if (const std::string ort = Kalenderzone(kalender); !ort.empty()) {
        if (icaltimezone* z = Zone_Finden(kalender, ort.c_str()); z && z != icaltimezone_get_utc_timezone()) {
            b.zone = z;
            const char* name = icaltimezone_get_location(z);
            b.wand = !hier.empty() && name && hier == name;
            return b;
        }
    }
    b.wand = true;
    return b;
}

Lokal Lokal_Von_Wand(long long s) {
    const sys_seconds zeit{seconds{s}};
    const auto tag = floor<days>(zeit);
    const hh_mm_ss<seconds> hms{zeit - tag};
    return Lokal{Datum{tag}, static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count())};
}

std::time_t Sekunden(icaltimetype t, const Bezug& b) {
    t.is_date = 0;
    if (b.utc) {
        t.zone = icaltimezone_get_utc_timezone();
        return icaltime_as_timet(t);
    }
    if (b.zone) {
        t.zone = nullptr;
        return icaltime_as_timet_with_zone(t, b.zone);
    }
    // Floating: the wall-clock time here.
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::optional<Lokal> Lokal_Von(std::time_t s) {
    std::tm tm{};
    if (!localtime_r(&s, &tm)) return std::nullopt;
    const Datum d = MachDatum(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    if (!d.ok()) return std::nullopt;
    return Lokal{d, tm.tm_hour, tm.tm_min};
}

std::optional<Datum> Tag_Von(const icaltimetype& t) {
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1) return std::nullopt;
    const Datum d = MachDatum(t.year, t.month, t.day);
    return d.ok() ? std::optional<Datum>(d) : std::nullopt;
}

// The fields of a wall-clock second count, in the manner (zone) of muster.
icaltimetype Felder_Von_Wand(long long s, const icaltimetype& muster) {
    const Lokal l = Lokal_Von_Wand(s);
    icaltimetype t = Zeit(l.tag, l.stunde, l.minute);
    t.second = static_cast<int>(((s % 60) + 60) % 60);
    t.zone = muster.zone;
    return t;
}

// The fields that a moment has in the event's own reckoning (its zone, UTC, or floating here),
// in the manner of muster, so that libical compares them with the rule's fields as they are.
icaltimetype Felder_Von(std::time_t s, const Bezug& b, const icaltimetype& muster) {
    icaltimetype t = icaltime_null_time();
    if (b.utc || b.zone) {
        t = icaltime_from_timet_with_zone(s, 0, b.utc ? icaltimezone_get_utc_timezone() : b.zone);
    } else {
        std::tm tm{};
        if (localtime_r(&s, &tm)) {
            t.year = tm.tm_year + 1900;
            t.month = tm.tm_mon + 1;
            t.day = tm.tm_mday;
            t.hour = tm.tm_hour;
            t.minute = tm.tm_min;
            t.second = tm.tm_sec;
        }
    }
    t.is_date = 0;
    t.is_daylight = 0;
    t.zone = muster.zone;
    return t;
}

bool Zeit_Brauchbar(const icaltimetype& t) {
    return !icaltime_is_null_time(t) && t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= 31 && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
           t.second <= 60;
}

std::string Uhrzeit_Text(int stunde, int minute) {
    char s[16];
    std::snprintf(s, sizeof s, "%02d:%02d Uhr", stunde, minute);
    return s;
}

std::string Zeile_Fuer(const std::string& beschreibung, std::optional<Datum> tag, std::optional<Lokal> zeit,
                       const std::string& grund) {
    std::string z = "„" + Utf8_Von_Cp1252(beschreibung) + "“";
    if (zeit)
        z += " am " + Datum_Text(zeit->tag) + " um " + Uhrzeit_Text(zeit->stunde, zeit->minute);
    else if (tag)
        z += " am " + Datum_Text(*tag);
    return z + ": " + grund;
}

struct Ereignis {
    icalcomponent* ev;
    icalcomponent* kalender;
};

struct Beginn {
    std::time_t s;
    icaltimetype felder;
    bool wand;
    long long dauer; // seconds
};

std::string X_Wert(icalcomponent* ev, std::string_view name) {
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_X_PROPERTY)) {
        const char* n = icalproperty_get_x_name(p);
        const char* w = icalproperty_get_x(p);
        if (n && w && name == n) return w;
    }
    return {};
}

std::string Klein(std::string t) {
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return t;
}

// A yearly all-day event of one day, as the export writes a birthday and other calendars do:
// the birthday it stands for, where it is clearly one (the export's mark, or a category
// "Geburtstag" or "Birthday"); the name from the mark or from the summary without its
// "Geburtstag: ", the year only where it is said (the mark, or "(geboren 1970)").
std::optional<GeburtstagEintrag> Als_Geburtstag(icalcomponent* ev, const icaltimetype& start,
                                                const std::string& titel) {
    const std::optional<Datum> tag = Tag_Von(start);
    if (!tag) return std::nullopt;
    icalproperty* rr = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY);
    if (!rr || icalcomponent_get_next_property(ev, ICAL_RRULE_PROPERTY) ||
        icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY))
        return std::nullopt;
    const icalrecurrencetype r = icalproperty_get_rrule(rr);
    const bool schalttag = start.month == 2 && start.day == 29;
    const bool monatPasst = r.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX ||
                            (r.by_month[0] == start.month && r.by_month[1] == ICAL_RECURRENCE_ARRAY_MAX);
    const bool tagPasst = r.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX ||
                          ((r.by_month_day[0] == start.day || (schalttag && r.by_month_day[0] == -1)) &&
                           r.by_month_day[1] == ICAL_RECURRENCE_ARRAY_MAX);
    if (r.freq != ICAL_YEARLY_RECURRENCE || r.interval > 1 || r.count != 0 || !icaltime_is_null_time(r.until) ||
        !monatPasst || !tagPasst || r.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX ||
        r.by_year_day[0] != ICAL_RECURRENCE_ARRAY_MAX || r.by_week_no[0] != ICAL_RECURRENCE_ARRAY_MAX ||
        r.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX)
        return std::nullopt;
    // One day long.
    if (icalproperty* ende = icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY)) {
        const icaltimetype e = icalproperty_get_dtend(ende);
        if (!e.is_date || Tag_Von(e) != PlusTage(*tag, 1)) return std::nullopt;
    } else if (icalproperty* dauer = icalcomponent_get_first_property(ev, ICAL_DURATION_PROPERTY)) {
        if (icaldurationtype_as_int(icalproperty_get_duration(dauer)) != 24 * 60 * 60) return std::nullopt;
    }
    std::string name = X_Wert(ev, Merkmal_Name);
    bool geburtstag = !name.empty();
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY); p && !geburtstag;
         p = icalcomponent_get_next_property(ev, ICAL_CATEGORIES_PROPERTY)) {
        const char* werte = icalproperty_get_categories(p);
        std::string alle = werte ? Klein(werte) : "";
        for (std::size_t a = 0; a <= alle.size() && !geburtstag;) {
            const std::size_t b = std::min(alle.find(',', a), alle.size());
            const std::string eine = Ohne_Raender(alle.substr(a, b - a));
            geburtstag = eine == "geburtstag" || eine == "geburtstage" || eine == "birthday" || eine == "birthdays";
            a = b + 1;
        }
    }
    if (!geburtstag) return std::nullopt;
    int jahr = 0;
    std::string rest = Ohne_Raender(titel);
    // "(geboren 1970)" at the end of the summary, as the export writes it.
    if (const auto klammer = rest.rfind(" (geboren "); klammer != std::string::npos && rest.ends_with(")")) {
        const std::string zahl = rest.substr(klammer + 10, rest.size() - klammer - 11);
        if (!zahl.empty() && zahl.size() <= 4 && zahl.find_first_not_of("0123456789") == std::string::npos) {
            jahr = std::stoi(zahl);
            rest.resize(klammer);
        }
    }
    if (const std::string j = X_Wert(ev, Merkmal_Jahr);
        !j.empty() && j.size() <= 4 && j.find_first_not_of("0123456789") == std::string::npos)
        jahr = std::stoi(j);
    if (name.empty()) {
        for (std::string_view vorn : {"Geburtstag: ", "Geburtstag von ", "Birthday: "})
            if (rest.starts_with(vorn)) {
                rest.erase(0, vorn.size());
                break;
            }
        name = rest;
    }
    // As the birthday planner takes a name: Windows-1252, at most 20 characters.
    name = Ohne_Raender(Cp1252_Von_Utf8(name, 20));
    if (name.empty()) return std::nullopt;
    GeburtstagEintrag g;
    g.tag = start.day;
    g.monat = start.month;
    g.geburtstag.Name.Setzen(name);
    g.geburtstag.Jahr = jahr;
    return g;
}

class Importleser {
public:
    Importleser(const Zeitraum& bereich, Gelesen& aus) : bereich_(bereich), aus_(aus) {
        // Instances are looked for a day beyond the range on both sides: the zone may move
        // them across midnight.
        von_ = Sekunden(Zeit(PlusTage(bereich.von, -2), 0, 0), Bezug{});
        bis_ = Sekunden(Zeit(PlusTage(bereich.bis, 2), 0, 0), Bezug{});
        // A rule is walked from the range's first moment to its last, each converted into the
        // rule's own reckoning, with an hour to spare for a change of summer time.
        beginnt_ = Sekunden(Zeit(bereich.von, 0, 0), Bezug{}) - 3600;
        endet_ = Sekunden(Zeit(PlusTage(bereich.bis, 1), 0, 0), Bezug{}) + 3600;
    }
    // The work allowed for a file of so many events.
    void Ereignisse_Zaehlen(std::size_t n) {
        budget_ = Hoechstens_Schritte_Je_Datei + Schritte_Je_Ereignis * static_cast<long long>(n);
    }

    void Verschobene_Merken(const Ereignis& e) {
        icalproperty* rid = icalcomponent_get_first_property(e.ev, ICAL_RECURRENCEID_PROPERTY);
        icalproperty* uid = icalcomponent_get_first_property(e.ev, ICAL_UID_PROPERTY);
        if (!rid || !uid || !icalproperty_get_uid(uid)) return;
        const icaltimetype t = icalproperty_get_recurrenceid(rid);
        if (!Zeit_Brauchbar(t)) return;
        const Bezug b = Bezug_Von(rid, t, e.kalender, hier_);
        verschoben_[icalproperty_get_uid(uid)].insert(Sekunden(t, b));
    }

    void Lesen(const Ereignis& e);

private:
    // One rule's instances within the range into beginne, walked from just before the range
    // where the rule allows it, and never further than the range, the rule's end or the work
    // left for the file. abbruch: the moment from which on a limit left the rule unexpanded.
    // false: libical cannot read the rule.
    bool Regel_Ausschreiben(icalrecurrencetype regel, const icaltimetype& start, const Bezug& bezug,
                            std::vector<Beginn>& beginne, std::optional<std::time_t>& abbruch);
    bool Zeit_Abgelaufen() {
        if (!abgelaufen_) abgelaufen_ = std::chrono::steady_clock::now() - beginn_ > Hoechstens_Zeit_Je_Datei;
        return abgelaufen_;
    }

    void Ueberspringen(const std::string& beschreibung, std::optional<Datum> tag, const std::string& grund) {
        aus_.uebersprungen.push_back(Zeile_Fuer(beschreibung, tag, std::nullopt, grund));
    }

    Zeitraum bereich_;
    Gelesen& aus_;
    std::time_t von_, bis_, beginnt_, endet_;
    long long budget_ = Hoechstens_Schritte_Je_Datei;
    std::map<std::string, std::set<std::time_t>> verschoben_;
    std::string hier_ = Lokale_Zone();
    long long schritte_ = 0; // the work done for this file, in rules' steps
    std::chrono::steady_clock::time_point beginn_ = std::chrono::steady_clock::now();
    bool abgelaufen_ = false;
};

// A rule whose days of the month exist in none of its months (the 30th of February) gives no
// instance; libical would look for one far into the future, past any end the rule is given.
bool Regel_Leer(const icalrecurrencetype& regel) {
    static constexpr int laenge[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (regel.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX || regel.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX)
        return false;
    for (int i = 0; i < ICAL_BY_MONTH_SIZE && regel.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int monat = icalrecurrencetype_month_month(regel.by_month[i]);
        if (monat < 1 || monat > 12 || icalrecurrencetype_month_is_leap(regel.by_month[i])) return false;
        for (int k = 0; k < ICAL_BY_MONTHDAY_SIZE && regel.by_month_day[k] != ICAL_RECURRENCE_ARRAY_MAX; ++k) {
            const int tag = regel.by_month_day[k];
            if (tag != 0 && std::abs(tag) <= laenge[monat]) return false;
        }
    }
    return true;
}

bool Importleser::Regel_Ausschreiben(icalrecurrencetype regel, const icaltimetype& start, const Bezug& bezug,
                                     std::vector<Beginn>& beginne, std::optional<std::time_t>& abbruch) {
    if (Regel_Leer(regel)) return true;
    // The rule's own step in wall-clock seconds; months and years at their shortest.
    long long schritt = 0;
    switch (regel.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        schritt = 1;
        break;
    case ICAL_MINUTELY_RECURRENCE:
        schritt = 60;
        break;
    case ICAL_HOURLY_RECURRENCE:
        schritt = 3600;
        break;
    case ICAL_DAILY_RECURRENCE:
        schritt = 86400;
        break;
    case ICAL_WEEKLY_RECURRENCE:
        schritt = 7 * 86400;
        break;
    case ICAL_MONTHLY_RECURRENCE:
        schritt = 28 * 86400;
        break;
    case ICAL_YEARLY_RECURRENCE:
        schritt = 365 * 86400;
        break;
    default:
        return false;
    }
    schritt *= std::max<long long>(1, regel.interval);
    // COUNT is counted here, so that the walk can be given an end of its own: libical ends
    // the search for a next instance only at UNTIL, and never takes both.
    const long long anzahl = regel.count;
    regel.count = 0;
    // libical compares UNTIL with the instances as they come, and takes an instance without
    // its zone as UTC: a UTC limit at the start of the last date (as Exchange writes it) would
    // lose that date east of UTC. UNTIL goes into the start's own reckoning first; a DATE
    // includes its whole day there, as calendars show it.
    if (!icaltime_is_null_time(regel.until)) {
        icaltimetype ende = regel.until;
        if (ende.is_date) {
            ende.is_date = 0;
            ende.hour = 23;
            ende.minute = 59;
            ende.second = 59;
            ende.zone = start.zone;
        } else if (icaltime_is_utc(ende)) {
            ende.zone = icaltimezone_get_utc_timezone();
            ende = Felder_Von(icaltime_as_timet(ende), bezug, start);
        } else {
            ende.zone = start.zone;
        }
        regel.until = ende;
    }
    const icaltimetype vonFelder = Felder_Von(beginnt_, bezug, start), bisFelder = Felder_Von(endet_, bezug, start);
    const bool eigenesEnde = !icaltime_is_null_time(regel.until);
    if (eigenesEnde && icaltime_compare(regel.until, vonFelder) < 0) return true; // over before the range
    const long long w0 = Wandsekunden(start), wv = Wandsekunden(vonFelder);

    // Without COUNT the walk begins just before the range: a rule by the second, minute, hour,
    // day or week from a start moved on by whole steps of its own (libical's own way to start
    // later keeps no step longer than a day), a monthly or yearly rule by libical's.
    icaltimetype anfang = start;
    bool setzen = false;
    if (anzahl == 0 && wv > w0) {
        if (regel.freq == ICAL_MONTHLY_RECURRENCE || regel.freq == ICAL_YEARLY_RECURRENCE)
            setzen = true;
        else
            anfang = Felder_Von_Wand(w0 + (wv - w0 - 1) / schritt * schritt, start);
    }
    const long long rest =
        Zeit_Abgelaufen() ? 0 : std::min(Hoechstens_Schritte_Je_Regel, std::max(0LL, budget_ - schritte_));
    const long long wa = setzen ? wv : Wandsekunden(anfang);
    if (Wandsekunden(bisFelder) < wa) return true; // begins after the range
    if (rest == 0) {
        abbruch = std::max(beginnt_, Sekunden(setzen ? vonFelder : anfang, bezug));
        return true;
    }
    // The walk ends at the range's end, the rule's own end, or where the work left ends.
    icaltimetype grenze = bisFelder;
    bool knapp = false;
    if ((Wandsekunden(bisFelder) - wa) / schritt >= rest) {
        grenze = Felder_Von_Wand(wa + rest * schritt, start);
        knapp = true;
    }
    if (eigenesEnde && icaltime_compare(regel.until, grenze) <= 0)
        knapp = false;
    else
        regel.until = grenze;

    icalrecur_iterator* it = icalrecur_iterator_new(regel, anfang);
    if (!it) return false;
    if (setzen && !icalrecur_iterator_set_start(it, vonFelder)) {
        // Not to be started later: walked from its start, within the same work.
        icalrecur_iterator_free(it);
        it = icalrecur_iterator_new(regel, start);
        if (!it) return false;
    }
    long long gezaehlt = 0;
    std::optional<icaltimetype> letzte;
    bool amEnde = false, begrenzt = false;
    while (anzahl == 0 || gezaehlt < anzahl) {
        if (gezaehlt >= rest || ((gezaehlt & 1023) == 1023 && Zeit_Abgelaufen())) {
            begrenzt = true;
            break;
        }
        const icaltimetype t = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(t)) {
            amEnde = true;
            break;
        }
        ++gezaehlt;
        if (!Zeit_Brauchbar(t)) break;
        letzte = t;
        const std::time_t s = Sekunden(t, bezug);
        if (s > bis_) break;
        if (s >= von_) beginne.push_back({s, t, bezug.wand, beginne.front().dauer});
    }
    icalrecur_iterator_free(it);
    if (Zeit_Abgelaufen() && amEnde) begrenzt = true;
    // The work: the rule's steps from where the walk began to where it stopped, and its instances.
    const long long bis = amEnde ? Wandsekunden(grenze) : letzte ? Wandsekunden(*letzte) : wa;
    schritte_ += std::max(0LL, (bis - wa) / schritt) + gezaehlt;
    if (begrenzt || (amEnde && knapp))
        abbruch = std::max(beginnt_, begrenzt && letzte ? Sekunden(*letzte, bezug) : Sekunden(grenze, bezug));
    return true;
}

void Importleser::Lesen(const Ereignis& e) {
    icalcomponent* ev = e.ev;
    icalproperty* summary = icalcomponent_get_first_property(ev, ICAL_SUMMARY_PROPERTY);
    const char* titelRoh = summary ? icalproperty_get_summary(summary) : nullptr;
    std::string beschreibung = Titel_Cp1252(titelRoh ? titelRoh : "");
    // A day file's appointment always has a description.
    if (beschreibung.empty()) beschreibung = "(ohne Titel)";
    const std::string titel = titelRoh ? titelRoh : "";

    icalproperty* startFeld = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
    const icaltimetype start = startFeld ? icalproperty_get_dtstart(startFeld) : icaltime_null_time();
    if (!startFeld || !Zeit_Brauchbar(start)) {
        Ueberspringen(beschreibung, std::nullopt, "ohne gültigen Beginn");
        return;
    }
    const std::optional<Datum> starttag = Tag_Von(start);
    if (icalproperty* status = icalcomponent_get_first_property(ev, ICAL_STATUS_PROPERTY);
        status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED) {
        Ueberspringen(beschreibung, starttag, "abgesagt");
        return;
    }
    if (start.is_date) {
        if (auto g = Als_Geburtstag(ev, start, titel)) {
            aus_.geburtstage.push_back(*g);
            return;
        }
        Ueberspringen(beschreibung, starttag, "ganztägig; eine Tagesdatei hält nur Termine mit Uhrzeit");
        return;
    }
    const Bezug bezug = Bezug_Von(startFeld, start, e.kalender, hier_);
    if (!bezug.unbekannt.empty()) {
        Ueberspringen(beschreibung, starttag, "unbekannte Zeitzone „" + bezug.unbekannt + "“");
        return;
    }
    const std::time_t s0 = Sekunden(start, bezug);

    // The length, from DTEND in its own zone or from DURATION; neither means no length.
    long long dauer = 0;
    if (icalproperty* endFeld = icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY)) {
        const icaltimetype ende = icalproperty_get_dtend(endFeld);
        if (!Zeit_Brauchbar(ende)) {
            Ueberspringen(beschreibung, starttag, "ohne gültiges Ende");
            return;
        }
        Bezug endBezug = Bezug_Von(endFeld, ende, e.kalender, hier_);
        if (!endBezug.unbekannt.empty()) endBezug = bezug;
        dauer = bezug.wand && endBezug.wand ? Wandsekunden(ende) - Wandsekunden(start)
                                            : static_cast<long long>(Sekunden(ende, endBezug)) - s0;
    } else if (icalproperty* dauerFeld = icalcomponent_get_first_property(ev, ICAL_DURATION_PROPERTY)) {
        dauer = icaldurationtype_as_int(icalproperty_get_duration(dauerFeld));
    } else {
        Ueberspringen(beschreibung, starttag, "ohne Ende und ohne Dauer");
        return;
    }
    if (dauer < 0) {
        Ueberspringen(beschreibung, starttag, "endet vor seinem Beginn");
        return;
    }
    if (dauer < 60) {
        Ueberspringen(beschreibung, starttag, "kürzer als eine Minute");
        return;
    }
    if (dauer > 24 * 60 * 60) {
        Ueberspringen(beschreibung, starttag, "länger als ein Tag");
        return;
    }

    // The beginnings: DTSTART, the RRULE's and the RDATEs, without EXDATEs and without the
    // instances that a VEVENT of their own moved (RECURRENCE-ID).
    std::vector<Beginn> beginne{{s0, start, bezug.wand, dauer}};
    std::optional<std::time_t> abbruch; // the earliest moment from which on a limit left a rule
    const bool verschiebung = icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY) != nullptr;
    if (!verschiebung) {
        for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(ev, ICAL_RRULE_PROPERTY)) {
            std::optional<std::time_t> ab;
            if (!Regel_Ausschreiben(icalproperty_get_rrule(p), start, bezug, beginne, ab)) {
                Ueberspringen(beschreibung, starttag, "Wiederholungsregel nicht lesbar");
                return;
            }
            if (ab && (!abbruch || *ab < *abbruch)) abbruch = ab;
        }
        for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(ev, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype dp = icalproperty_get_rdate(p);
            const icaltimetype t = icaltime_is_null_time(dp.time) ? dp.period.start : dp.time;
            if (!Zeit_Brauchbar(t) || t.is_date) continue;
            Bezug b = Bezug_Von(p, t, e.kalender, hier_);
            if (!b.unbekannt.empty()) b = bezug;
            // A period brings its own length.
            long long laenge = dauer;
            if (icaltime_is_null_time(dp.time)) {
                if (!icaltime_is_null_time(dp.period.end) && Zeit_Brauchbar(dp.period.end))
                    laenge = b.wand ? Wandsekunden(dp.period.end) - Wandsekunden(t)
                                    : static_cast<long long>(Sekunden(dp.period.end, b)) - Sekunden(t, b);
                else if (!icaldurationtype_is_null_duration(dp.period.duration))
                    laenge = icaldurationtype_as_int(dp.period.duration);
                if (laenge < 60 || laenge > 24 * 60 * 60) laenge = dauer;
            }
            beginne.push_back({Sekunden(t, b), t, b.wand, laenge});
        }
    }
    std::set<std::time_t> aus;
    std::set<std::tuple<int, int, int>> ausTage;
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype t = icalproperty_get_exdate(p);
        if (icaltime_is_null_time(t)) continue;
        if (t.is_date) {
            ausTage.insert({t.year, t.month, t.day});
            continue;
        }
        if (!Zeit_Brauchbar(t)) continue;
        Bezug b = Bezug_Von(p, t, e.kalender, hier_);
        if (!b.unbekannt.empty()) b = bezug;
        aus.insert(Sekunden(t, b));
    }
    // The instances that a VEVENT of their own moved: that one shows them.
    std::set<std::time_t> verschoben;
    if (!verschiebung)
        if (icalproperty* uid = icalcomponent_get_first_property(ev, ICAL_UID_PROPERTY);
            uid && icalproperty_get_uid(uid))
            if (auto v = verschoben_.find(icalproperty_get_uid(uid)); v != verschoben_.end()) verschoben = v->second;

    std::sort(beginne.begin(), beginne.end(), [](const Beginn& a, const Beginn& b) { return a.s < b.s; });
    beginne.erase(
        std::unique(beginne.begin(), beginne.end(), [](const Beginn& a, const Beginn& b) { return a.s == b.s; }),
        beginne.end());

    bool imZeitraum = false;
    std::map<Datum, int> jeTag;
    std::optional<Lokal> zuDicht; // the first instance beyond the day's limit
    struct Abgelehnt {
        int anzahl = 0;
        Lokal erster, letzter;
    };
    std::map<std::string, Abgelehnt> abgelehnt; // the dates a day file cannot hold, by reason
    std::vector<std::string> gruende;           // those reasons in the order they came
    for (const Beginn& b : beginne) {
        if (aus.count(b.s) || ausTage.count({b.felder.year, b.felder.month, b.felder.day})) continue;
        std::optional<Lokal> anfang, ende;
        if (!b.wand) {
            anfang = Lokal_Von(b.s);
            ende = Lokal_Von(static_cast<std::time_t>(b.s + b.dauer));
        } else if (Tag_Von(b.felder)) {
            anfang = Lokal_Von_Wand(Wandsekunden(b.felder));
            ende = Lokal_Von_Wand(Wandsekunden(b.felder) + b.dauer);
        }
        if (!anfang || !ende || anfang->tag < bereich_.von || bereich_.bis < anfang->tag) continue;
        imZeitraum = true;
        if (verschoben.count(b.s)) continue;
        if (++jeTag[anfang->tag] > Hoechstens_Je_Tag) {
            if (!zuDicht) zuDicht = anfang;
            continue;
        }
        std::string grund;
        if (ende->tag != anfang->tag)
            grund = ende->stunde == 0 && ende->minute == 0 && ende->tag == PlusTage(anfang->tag, 1)
                        ? "endet um Mitternacht; eine Tagesdatei kennt kein Ende um 24:00 Uhr"
                        : "geht über Mitternacht";
        else if (ende->stunde * 60 + ende->minute <= anfang->stunde * 60 + anfang->minute)
            grund = "endet in Ortszeit nicht nach seinem Beginn";
        if (!grund.empty()) {
            auto& g = abgelehnt[grund];
            if (g.anzahl++ == 0) g.erster = *anfang;
            g.letzter = *anfang;
            if (std::find(gruende.begin(), gruende.end(), grund) == gruende.end()) gruende.push_back(grund);
            continue;
        }
        Vorhaben v;
        v.tag = anfang->tag;
        v.Anfang_Stunde = static_cast<std::uint8_t>(anfang->stunde);
        v.Anfang_Minute = static_cast<std::uint8_t>(anfang->minute);
        v.Ende_Stunde = static_cast<std::uint8_t>(ende->stunde);
        v.Ende_Minute = static_cast<std::uint8_t>(ende->minute);
        v.Beschreibung = beschreibung;
        v.Titel = titel;
        aus_.termine.push_back(std::move(v));
    }
    // One line for each reason of the event, not one for each of its dates.
    for (const std::string& grund : gruende) {
        const auto& g = abgelehnt[grund];
        std::string z = Zeile_Fuer(beschreibung, std::nullopt, g.erster, grund);
        if (g.anzahl > 1) {
            const std::string mehr = " und " + std::to_string(g.anzahl - 1) +
                                     (g.anzahl == 2 ? " weiteres Mal" : " weitere Male") + " bis " +
                                     Datum_Text(g.letzter.tag);
            z.insert(z.size() - grund.size() - 2, mehr); // before ": grund"; a title may hold ": " too
        }
        aus_.uebersprungen.push_back(z);
    }
    if (zuDicht)
        aus_.uebersprungen.push_back(Zeile_Fuer(beschreibung, std::nullopt, zuDicht,
                                                "wiederholt sich öfter als " + std::to_string(Hoechstens_Je_Tag) +
                                                    "-mal am Tag; an solchen Tagen sind nur die ersten " +
                                                    std::to_string(Hoechstens_Je_Tag) + " ausgeschrieben"));
    if (abbruch) {
        const std::time_t ab = std::max(*abbruch, Sekunden(Zeit(bereich_.von, 0, 0), Bezug{}));
        aus_.uebersprungen.push_back(
            Zeile_Fuer(beschreibung, std::nullopt, Lokal_Von(ab),
                       "Wiederholungen von da an bis " + Datum_Text(bereich_.bis) +
                           " nicht ausgeschrieben (mehr Aufwand, als eine Datei haben darf); sie fehlen in den "
                           "Tagesdateien"));
        return;
    }
    if (!imZeitraum) {
        // Told once for all such events of the file, with the span of their first dates.
        const auto tag = Lokal_Von(s0) ? std::optional<Datum>(Lokal_Von(s0)->tag) : starttag;
        auto& a = aus_.ausserhalb;
        ++a.anzahl;
        if (tag && (!a.erster || *tag < *a.erster)) a.erster = tag;
        if (tag && (!a.letzter || *a.letzter < *tag)) a.letzter = tag;
    }
}

} // namespace

std::string Ausserhalb_Zeile(const Gelesen& g, const Zeitraum& bereich) {
    const auto& a = g.ausserhalb;
    if (a.anzahl == 0) return {};
    std::string z = std::to_string(a.anzahl) + (a.anzahl == 1 ? " Ereignis " : " Ereignisse ") +
                    std::string(Grund_Ausserhalb) + Datum_Text(bereich.von) + " bis " + Datum_Text(bereich.bis);
    if (a.erster && a.letzter && *a.erster == *a.letzter)
        z += " (am " + Datum_Text(*a.erster) + ")";
    else if (a.erster && a.letzter)
        z += " (vom " + Datum_Text(*a.erster) + " bis " + Datum_Text(*a.letzter) + ")";
    return z;
}

namespace {

// A text that breaks off (a download or a mail cut short) is read up to its last complete
// component: the components still open there are closed. Empty when nothing is open at the
// end. ende: where the complete part ends; rest: the summary of an event cut in the middle.
struct Abbruch {
    bool offen = false;
    std::string text;
    std::size_t ende = 0;
    std::optional<std::string> rest;
};
Abbruch Bis_Zum_Abbruch(const std::string& text) {
    std::vector<std::string> offen, offenBeiEnde;
    std::size_t ende = 0;
    std::optional<std::string> rest;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t nl = text.find('\n', pos);
        const std::size_t naechste = nl == std::string::npos ? text.size() : nl + 1;
        std::string zeile = text.substr(pos, naechste - pos);
        while (!zeile.empty() && (zeile.back() == '\n' || zeile.back() == '\r'))
            zeile.pop_back();
        auto gross = [](std::string t) {
            for (char& c : t)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            return t;
        };
        const std::string kopf = gross(zeile.substr(0, 6));
        if (kopf == "BEGIN:") {
            offen.push_back(gross(Ohne_Raender(zeile.substr(6))));
            if (offen.back() == "VEVENT") rest.reset();
        } else if (kopf.substr(0, 4) == "END:" && !offen.empty()) {
            offen.pop_back();
            if (offen.size() <= 1) {
                ende = naechste;
                offenBeiEnde = offen;
            }
        } else if (!offen.empty() && offen.back() == "VEVENT" && gross(zeile.substr(0, 8)) == "SUMMARY:") {
            rest = zeile.substr(8);
        } else if (!offen.empty() && offen.back() == "VEVENT" && gross(zeile.substr(0, 8)) == "SUMMARY;") {
            const auto doppelpunkt = zeile.find(':');
            if (doppelpunkt != std::string::npos) rest = zeile.substr(doppelpunkt + 1);
        }
        pos = naechste;
    }
    if (offen.empty() || offen.front() != "VCALENDAR") return {};
    Abbruch a;
    a.offen = true;
    a.ende = ende;
    a.text = text.substr(0, ende);
    for (auto it = offenBeiEnde.rbegin(); it != offenBeiEnde.rend(); ++it)
        a.text += "END:" + *it + "\r\n";
    const bool inEreignis = std::find(offen.begin(), offen.end(), "VEVENT") != offen.end();
    if (inEreignis) a.rest = rest.value_or("");
    return a;
}

} // namespace

namespace {

// vCalendar 1.0, as phones send it, writes text with ENCODING=QUOTED-PRINTABLE in a CHARSET
// of its own, its lines broken with "=" at the end. Such a property becomes one in iCalendar's
// manner, in UTF-8, before libical reads it.
std::string Qp_Entschluesseln(const std::string& text) {
    auto gross = [](std::string t) {
        for (char& c : t)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return t;
    };
    if (gross(text).find("QUOTED-PRINTABLE") == std::string::npos) return text;
    std::vector<std::string> zeilen;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t nl = text.find('\n', pos);
        std::string z = text.substr(pos, (nl == std::string::npos ? text.size() : nl) - pos);
        if (!z.empty() && z.back() == '\r') z.pop_back();
        zeilen.push_back(z);
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    std::string aus;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        std::string z = zeilen[i];
        // Name and parameters end at the first colon outside quotes.
        std::size_t doppelpunkt = std::string::npos;
        bool zitat = false;
        for (std::size_t k = 0; k < z.size() && doppelpunkt == std::string::npos; ++k)
            if (z[k] == '"')
                zitat = !zitat;
            else if (z[k] == ':' && !zitat)
                doppelpunkt = k;
        const std::string kopf = doppelpunkt == std::string::npos ? z : z.substr(0, doppelpunkt);
        if (doppelpunkt == std::string::npos || gross(kopf).find(";ENCODING=QUOTED-PRINTABLE") == std::string::npos) {
            aus += z + "\r\n";
            continue;
        }
        std::string wert = z.substr(doppelpunkt + 1);
        while (!wert.empty() && wert.back() == '=' && i + 1 < zeilen.size()) {
            wert.pop_back();
            wert += zeilen[++i];
        }
        std::string bytes;
        auto hex = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                          : -1;
        };
        for (std::size_t k = 0; k < wert.size(); ++k) {
            if (wert[k] == '=' && k + 2 < wert.size() + 0 && hex(wert[k + 1]) >= 0 && hex(wert[k + 2]) >= 0) {
                bytes += static_cast<char>(hex(wert[k + 1]) * 16 + hex(wert[k + 2]));
                k += 2;
            } else {
                bytes += wert[k];
            }
        }
        // The other parameters stay; the character set is UTF-8 from here on.
        std::string neuerKopf, zeichensatz = "UTF-8";
        for (std::size_t a = 0; a <= kopf.size();) {
            const std::size_t b = std::min(kopf.find(';', a), kopf.size());
            const std::string teil = kopf.substr(a, b - a);
            const std::string g = gross(teil);
            if (g.starts_with("CHARSET="))
                zeichensatz = teil.substr(8);
            else if (!g.starts_with("ENCODING="))
                neuerKopf += (a == 0 ? "" : ";") + teil;
            a = b + 1;
        }
        // A character set iconv does not know is taken as Windows-1252, vCalendar's usual one.
        const std::string utf8 =
            Umwandeln("UTF-8", zeichensatz.c_str(), bytes, 1, "\xEF\xBF\xBD").value_or(Utf8_Von_Cp1252(bytes));
        std::string wertNeu;
        for (std::size_t k = 0; k < utf8.size(); ++k) {
            const char c = utf8[k];
            if (c == '\\' || c == ',' || c == ';')
                wertNeu += std::string("\\") + c;
            else if (c == '\n')
                wertNeu += "\\n";
            else if (c != '\r')
                wertNeu += c;
        }
        aus += neuerKopf + ":" + wertNeu + "\r\n";
    }
    return aus;
}

} // namespace

Gelesen Kalender_Lesen(std::string_view text, const Zeitraum& bereich, bool abgebrochenLesen) {
    Gelesen aus;
    // libical's parser wants a C string; a NUL byte in the middle ends the text there.
    std::string kopie(text);
    if (const auto nul = kopie.find('\0'); nul != std::string::npos) kopie.resize(nul);
    kopie = Qp_Entschluesseln(kopie);
    std::optional<std::string> abgeschnittenesEreignis;
    if (abgebrochenLesen) {
        Abbruch a = Bis_Zum_Abbruch(kopie);
        // Broken off before any component was complete: nothing to read.
        if (a.offen && a.ende == 0) {
            Gelesen nichts;
            nichts.abgebrochen = "Die Datei bricht ab, bevor ein Ereignis vollständig ist.";
            return nichts;
        }
        if (a.offen) {
            abgeschnittenesEreignis = a.rest;
            aus.abgebrochen = a.rest ? "Die Datei bricht mitten in einem Ereignis ab; was danach kam, fehlt."
                                     : "Die Datei bricht nach ihrem letzten vollständigen Ereignis ab (es fehlt ihr "
                                       "Schluss END:VCALENDAR); was danach kam, fehlt.";
            kopie = std::move(a.text);
        }
    }
    Komponente wurzel(icalparser_parse_string(kopie.c_str()));
    if (!wurzel) return Gelesen{};
    std::vector<icalcomponent*> kalender;
    if (icalcomponent_isa(wurzel.get()) == ICAL_VCALENDAR_COMPONENT) {
        kalender.push_back(wurzel.get());
    } else if (icalcomponent_isa(wurzel.get()) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c = icalcomponent_get_first_component(wurzel.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(wurzel.get(), ICAL_VCALENDAR_COMPONENT))
            kalender.push_back(c);
    }
    if (kalender.empty()) return aus;
    aus.ok = true;

    std::vector<Ereignis> ereignisse;
    for (icalcomponent* k : kalender)
        for (icalcomponent* ev = icalcomponent_get_first_component(k, ICAL_VEVENT_COMPONENT); ev;
             ev = icalcomponent_get_next_component(k, ICAL_VEVENT_COMPONENT))
            ereignisse.push_back({ev, k});
    aus.wiederholt = ereignisse.size() > 1;
    for (const auto& e : ereignisse)
        for (auto art : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_RECURRENCEID_PROPERTY})
            aus.wiederholt = aus.wiederholt || icalcomponent_get_first_property(e.ev, art) != nullptr;
    // A text that broke off is iCalendar only where some event came whole.
    if (!aus.abgebrochen.empty() && ereignisse.empty()) {
        Gelesen nichts;
        nichts.abgebrochen = aus.abgebrochen;
        return nichts;
    }
    Importleser leser(bereich, aus);
    leser.Ereignisse_Zaehlen(ereignisse.size());
    for (const auto& e : ereignisse)
        leser.Verschobene_Merken(e);
    for (const auto& e : ereignisse)
        leser.Lesen(e);
    if (abgeschnittenesEreignis) {
        const std::string titel = Ohne_Raender(Cp1252_Von_Utf8(*abgeschnittenesEreignis));
        aus.uebersprungen.push_back("„" + Utf8_Von_Cp1252(titel.empty() ? "(ohne Titel)" : titel) +
                                    "“: unvollständig, die Datei bricht darin ab");
    }
    return aus;
}

// ---------------------------------------------------------------------------------------
// Import from a file, one event at a time

namespace {

// The lines of a file, each with its line end; a NUL byte ends the text there, as it ends
// the C string that libical reads.
class Zeilenleser {
public:
    explicit Zeilenleser(std::FILE* datei) : datei_(datei) {}
    ~Zeilenleser() { std::free(puffer_); }
    Zeilenleser(const Zeilenleser&) = delete;
    Zeilenleser& operator=(const Zeilenleser&) = delete;
    bool Zeile(std::string_view& zeile) {
        if (ende_) return false;
        const ssize_t n = ::getline(&puffer_, &groesse_, datei_);
        if (n < 0) {
            ende_ = true;
            return false;
        }
        zeile = std::string_view(puffer_, static_cast<std::size_t>(n));
        if (const auto nul = zeile.find('\0'); nul != std::string_view::npos) {
            zeile = zeile.substr(0, nul);
            ende_ = true;
            return !zeile.empty();
        }
        return true;
    }

private:
    std::FILE* datei_;
    char* puffer_ = nullptr;
    std::size_t groesse_ = 0;
    bool ende_ = false;
};

std::string Gross(std::string_view t) {
    std::string g(t);
    for (char& c : g)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return g;
}

std::string_view Ohne_Zeilenende(std::string_view z) {
    while (!z.empty() && (z.back() == '\n' || z.back() == '\r'))
        z.remove_suffix(1);
    return z;
}

// Where each line stands among the text's components, counted as Bis_Zum_Abbruch counts
// them: the components open, and whether a line begins or ends one.
struct Gliederung {
    std::vector<std::string> offen;
    enum class Art { Sonst, Beginn, Ende } art = Art::Sonst;
    // Before the line: how deep it stands.
    std::size_t tiefe = 0;
    void Zeile(std::string_view zeile) {
        const std::string_view z = Ohne_Zeilenende(zeile);
        tiefe = offen.size();
        const std::string kopf = Gross(z.substr(0, 6));
        if (kopf == "BEGIN:") {
            offen.push_back(Gross(Ohne_Raender(std::string(z.substr(6)))));
            art = Art::Beginn;
        } else if (kopf.starts_with("END:") && !offen.empty()) {
            offen.pop_back();
            art = Art::Ende;
        } else {
            art = Art::Sonst;
        }
    }
};

// A property of the event itself (not of its alarm) by its name.
bool Ist_Eigenschaft(std::string_view zeile, std::string_view name) {
    if (zeile.size() <= name.size() || Gross(zeile.substr(0, name.size())) != name) return false;
    return zeile[name.size()] == ':' || zeile[name.size()] == ';';
}

// What the first reading learns of a file: the head of each calendar (its properties and
// zones: what the events' times are read against), the events that move an instance of
// another one, how many events there are, and where the text breaks off. An item counts once
// the text is whole up to it: a component that closes at the calendar's level, or the end of a
// text that does not break off.
struct Vorlauf {
    struct Kalender {
        std::string kopf; // without its END line
        std::vector<std::string> verschobene;
    };
    std::vector<Kalender> kalender;
    std::size_t ereignisse = 0;
    bool wiederholt = false;
    bool offen = false;              // breaks off within a calendar
    bool nichtsGanz = false;         // and before any of its components closed
    std::optional<std::string> rest; // the summary of an event cut off in the middle
};

// The summary of an event that the text breaks off in, as it reads after the decoding of
// quoted-printable: the last one directly within a VEVENT.
std::string Zusammenfassung_Von(const std::string& teil) {
    const std::string text = Qp_Entschluesseln(teil);
    Gliederung g;
    std::string rest;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t nl = text.find('\n', pos);
        const std::size_t naechste = nl == std::string::npos ? text.size() : nl + 1;
        const std::string_view zeile(text.data() + pos, naechste - pos);
        pos = naechste;
        g.Zeile(zeile);
        const std::string_view z = Ohne_Zeilenende(zeile);
        if (g.art == Gliederung::Art::Beginn && g.offen.back() == "VEVENT") {
            rest.clear();
        } else if (g.art == Gliederung::Art::Sonst && !g.offen.empty() && g.offen.back() == "VEVENT") {
            if (Gross(z.substr(0, 8)) == "SUMMARY:")
                rest = z.substr(8);
            else if (Gross(z.substr(0, 8)) == "SUMMARY;" && z.find(':') != std::string_view::npos)
                rest = z.substr(z.find(':') + 1);
        }
    }
    return rest;
}

Vorlauf Vorlauf_Lesen(Zeilenleser& leser) {
    Vorlauf v;
    Gliederung g;
    // What is not yet known to be whole.
    std::vector<Vorlauf::Kalender> neueKalender;
    std::size_t neueEreignisse = 0;
    bool neuWiederholt = false;
    std::string kopfzeilen, ereignis;
    bool imEreignis = false, ereignisWiederholt = false, ereignisVerschoben = false, imKalender = false;
    bool inZone = false, ganzGesehen = false;
    std::string_view zeile;
    auto aktueller = [&]() -> Vorlauf::Kalender& {
        return neueKalender.empty() ? v.kalender.back() : neueKalender.back();
    };
    auto festhalten = [&] {
        ganzGesehen = true;
        v.kalender.insert(v.kalender.end(), std::make_move_iterator(neueKalender.begin()),
                          std::make_move_iterator(neueKalender.end()));
        neueKalender.clear();
        if (!v.kalender.empty()) v.kalender.back().kopf += kopfzeilen;
        kopfzeilen.clear();
        v.ereignisse += neueEreignisse;
        neueEreignisse = 0;
        v.wiederholt = v.wiederholt || neuWiederholt;
    };
    while (leser.Zeile(zeile)) {
        g.Zeile(zeile);
        const std::string_view z = Ohne_Zeilenende(zeile);
        if (g.art == Gliederung::Art::Beginn && g.tiefe == 0) {
            imKalender = g.offen.back() == "VCALENDAR";
            if (imKalender) neueKalender.push_back({std::string(zeile), {}});
            continue;
        }
        if (!imKalender || g.tiefe == 0) continue;
        if (g.art == Gliederung::Art::Beginn && g.tiefe == 1) {
            imEreignis = g.offen.back() == "VEVENT";
            inZone = g.offen.back() == "VTIMEZONE";
            ereignisWiederholt = ereignisVerschoben = false;
            ereignis.clear();
        }
        if (imEreignis) {
            ereignis += zeile;
            if (g.tiefe == 2 && g.art == Gliederung::Art::Sonst) {
                const bool verschoben = Ist_Eigenschaft(z, "RECURRENCE-ID");
                ereignisVerschoben = ereignisVerschoben || verschoben;
                ereignisWiederholt =
                    ereignisWiederholt || verschoben || Ist_Eigenschaft(z, "RRULE") || Ist_Eigenschaft(z, "RDATE");
            }
        } else if (inZone || (g.tiefe == 1 && g.art == Gliederung::Art::Sonst)) {
            kopfzeilen += zeile;
        }
        if (g.art != Gliederung::Art::Ende || g.offen.size() > 1) continue;
        // A component closed at the calendar's level, or the calendar itself: whole so far.
        if (imEreignis) {
            ++neueEreignisse;
            neuWiederholt = neuWiederholt || ereignisWiederholt;
            if (ereignisVerschoben) aktueller().verschobene.push_back(std::move(ereignis));
            ereignis.clear();
        }
        imEreignis = inZone = false;
        festhalten();
        if (g.offen.empty()) imKalender = false;
    }
    v.offen = !g.offen.empty() && g.offen.front() == "VCALENDAR";
    if (!v.offen) {
        // Not broken off: all of it counts, as libical reads it.
        if (imEreignis) {
            ++neueEreignisse;
            neuWiederholt = neuWiederholt || ereignisWiederholt;
            if (ereignisVerschoben) aktueller().verschobene.push_back(std::move(ereignis));
        }
        festhalten();
        return v;
    }
    v.nichtsGanz = !ganzGesehen;
    if (std::find(g.offen.begin(), g.offen.end(), "VEVENT") != g.offen.end())
        v.rest = imEreignis ? Zusammenfassung_Von(ereignis) : std::string();
    return v;
}

// One component from its text, in iCalendar's manner (vCalendar's quoted-printable decoded).
Komponente Komponente_Lesen(const std::string& text) {
    return Komponente(icalparser_parse_string(Qp_Entschluesseln(text).c_str()));
}

} // namespace

std::optional<Gelesen> Kalender_Lesen_Datei(std::FILE* datei, const Zeitraum& bereich) {
    Gelesen aus;
    std::rewind(datei);
    Vorlauf v;
    {
        Zeilenleser leser(datei);
        v = Vorlauf_Lesen(leser);
    }
    if (std::ferror(datei)) return std::nullopt;
    if (v.offen && v.nichtsGanz) {
        aus.abgebrochen = "Die Datei bricht ab, bevor ein Ereignis vollständig ist.";
        return aus;
    }
    if (v.offen)
        aus.abgebrochen = v.rest ? "Die Datei bricht mitten in einem Ereignis ab; was danach kam, fehlt."
                                 : "Die Datei bricht nach ihrem letzten vollständigen Ereignis ab (es fehlt ihr "
                                   "Schluss END:VCALENDAR); was danach kam, fehlt.";
    if (v.kalender.empty()) {
        Gelesen nichts;
        nichts.abgebrochen = aus.abgebrochen;
        return nichts;
    }
    // Each calendar's head as a component of its own, to which each of its events is added
    // while it is read, so that its zones are found as in the whole file.
    std::vector<Komponente> koepfe;
    for (const Vorlauf::Kalender& k : v.kalender) {
        Komponente c = Komponente_Lesen(k.kopf + std::string(Kalenderschreiber::Schluss_Text));
        if (!c || icalcomponent_isa(c.get()) != ICAL_VCALENDAR_COMPONENT)
            c.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
        koepfe.push_back(std::move(c));
    }
    aus.ok = true;
    aus.wiederholt = v.ereignisse > 1 || v.wiederholt;
    if (!aus.abgebrochen.empty() && v.ereignisse == 0) {
        Gelesen nichts;
        nichts.abgebrochen = aus.abgebrochen;
        return nichts;
    }
    Importleser leser(bereich, aus);
    leser.Ereignisse_Zaehlen(v.ereignisse);
    // Read with its calendar, then taken out again.
    auto mit_kalender = [&](icalcomponent* kalender, const std::string& text, auto&& tun) {
        Komponente ev = Komponente_Lesen(text);
        if (!ev || icalcomponent_isa(ev.get()) != ICAL_VEVENT_COMPONENT) return;
        icalcomponent_add_component(kalender, ev.get());
        tun(Ereignis{ev.get(), kalender});
        icalcomponent_remove_component(kalender, ev.get());
    };
    for (std::size_t i = 0; i < v.kalender.size(); ++i)
        for (const std::string& text : v.kalender[i].verschobene)
            mit_kalender(koepfe[i].get(), text, [&](const Ereignis& e) { leser.Verschobene_Merken(e); });

    // The second reading: each event that counted, with its calendar.
    std::rewind(datei);
    Zeilenleser zeilen(datei);
    Gliederung g;
    std::string ereignis;
    std::size_t kalender = 0, gelesen = 0;
    bool imKalender = false, imEreignis = false;
    std::string_view zeile;
    while (gelesen < v.ereignisse && zeilen.Zeile(zeile)) {
        g.Zeile(zeile);
        if (g.art == Gliederung::Art::Beginn && g.tiefe == 0) {
            imKalender = g.offen.back() == "VCALENDAR";
            if (imKalender && ++kalender > koepfe.size()) break;
            continue;
        }
        if (!imKalender) continue;
        if (g.art == Gliederung::Art::Beginn && g.tiefe == 1) {
            imEreignis = g.offen.back() == "VEVENT";
            ereignis.clear();
        }
        if (!imEreignis) continue;
        ereignis += zeile;
        if (g.art == Gliederung::Art::Ende && g.offen.size() == 1) {
            imEreignis = false;
            ++gelesen;
            mit_kalender(koepfe[kalender - 1].get(), ereignis, [&](const Ereignis& e) { leser.Lesen(e); });
        }
    }
    // A text that does not break off may end within its last event: libical reads that too.
    if (!v.offen && imEreignis && gelesen < v.ereignisse) {
        ++gelesen;
        mit_kalender(koepfe[kalender - 1].get(), ereignis, [&](const Ereignis& e) { leser.Lesen(e); });
    }
    if (std::ferror(datei)) return std::nullopt;
    if (v.rest) {
        const std::string titel = Ohne_Raender(Cp1252_Von_Utf8(*v.rest));
        aus.uebersprungen.push_back("„" + Utf8_Von_Cp1252(titel.empty() ? "(ohne Titel)" : titel) +
                                    "“: unvollständig, die Datei bricht darin ab");
    }
    return aus;
}

Eintragung Termin_Hinzufuegen(TTerminTag& tag, const Vorhaben& v, std::string& grund) {
    const int n = TerminTag_Anzahl(tag);
    for (int k = 0; k < n; ++k) {
        const TTermin& t = tag.Termine[k];
        if (t.Anfang_Stunde == v.Anfang_Stunde && t.Anfang_Minute == v.Anfang_Minute &&
            t.Ende_Stunde == v.Ende_Stunde && t.Ende_Minute == v.Ende_Minute &&
            Ohne_Raender(t.Beschreibung.Text()) == Ohne_Raender(v.Beschreibung))
            return Eintragung::Vorhanden;
    }
    if (n >= dateistrg::Max_Termine) {
        grund = "der Tag hat schon 20 Termine";
        return Eintragung::Abgelehnt;
    }
    const auto index = static_cast<std::uint8_t>(n);
    if (auto meldung =
            dateistrg::Termin_Pruefen(tag, index, v.Anfang_Stunde, v.Anfang_Minute, v.Ende_Stunde, v.Ende_Minute)) {
        grund = *meldung;
        return Eintragung::Abgelehnt;
    }
    dateistrg::Termin_Eintragen(tag, index, v.Beschreibung, v.Anfang_Stunde, v.Anfang_Minute, v.Ende_Stunde,
                                v.Ende_Minute);
    dateistrg::Termine_Sortieren(tag);
    return Eintragung::Neu;
}

std::string Zeile(const Vorhaben& v, const std::string& grund) {
    return Zeile_Fuer(v.Beschreibung, std::nullopt, Lokal{v.tag, v.Anfang_Stunde, v.Anfang_Minute}, grund);
}

} // namespace kalender
