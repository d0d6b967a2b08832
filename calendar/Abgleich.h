#pragma once
// The two-way sync between the day files and a vdir (one .ics file per event) decides here,
// without any file: what changed on which side since the last sync, and what to do about it.
// Only the state of the last sync can make anything be deleted, so a lost state deletes
// nothing: the next sync merges as the first one did.

#include "Kalender.h"

#include <compare>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kalender {

// One appointment as the day files hold it; the description in Windows-1252, without the
// blanks around it. A day file holds no two of them with the same start.
struct Schluessel {
    Datum tag;
    std::uint8_t Anfang_Stunde = 0, Anfang_Minute = 0, Ende_Stunde = 0, Ende_Minute = 0;
    std::string Beschreibung;
    auto operator<=>(const Schluessel&) const = default;
    bool operator==(const Schluessel&) const = default;
};
Schluessel Schluessel_Von(const TerminEintrag& e);
Schluessel Schluessel_Von(const Vorhaben& v);

// A vdir file as the last sync left it.
struct Dateistand {
    std::string pruefsumme;          // of its content
    std::vector<Schluessel> termine; // the appointments in the day files that stand for it
    bool einzeln = false;            // exactly one appointment and no series: deleted here, deleted there
    bool nachsehen = false;          // has parts outside the range: read again when the range moves
    bool operator==(const Dateistand&) const = default;
};

struct Zustand {
    std::optional<Zeitraum> zeitraum;               // of the last sync
    std::map<std::string, Dateistand> dateien;      // vdir file name → what it stands for
    std::map<std::string, std::string> geburtstage; // vdir file name → checksum, written by us
    bool operator==(const Zustand& z) const {
        const bool gleicherZeitraum =
            zeitraum.has_value() == z.zeitraum.has_value() &&
            (!zeitraum || (zeitraum->von == z.zeitraum->von && zeitraum->bis == z.zeitraum->bis));
        return gleicherZeitraum && dateien == z.dateien && geburtstage == z.geburtstage;
    }
};
std::string Zustand_Text(const Zustand& z);
// Nothing for a text that is not a state of this kind, or is cut off.
std::optional<Zustand> Zustand_Lesen(std::string_view text);

// The checksum of a vdir file's content (64-bit FNV-1a and the length, in hex).
std::string Pruefsumme_Text(std::string_view inhalt);

// A birthday's file is written by the sync alone and never read back into the day files.
bool Ist_Geburtstagsdatei(const std::string& name);

enum class Server : std::uint8_t { Unveraendert, Geaendert, Geloescht, Unlesbar };
enum class Hier : std::uint8_t { Unveraendert, Teilweise, Geloescht };
enum class Schritt : std::uint8_t {
    Nichts,
    Eintragen,    // the file's events into the day files, in place of what it stood for
    Konflikt,     // changed there, deleted or changed here: the file's version in too, and said so
    Austragen,    // deleted there: its appointments out of the day files, the file forgotten
    Loeschen,     // deleted here: the file deleted too
    Serie_Melden, // some of a series deleted here: the series stays there, said once
    Vergessen,    // gone on both sides
    Nachsehen,    // unchanged, but the range moved: read it for the new days
};
Schritt Entscheiden(Hier hier, Server server, bool einzeln);

struct Aktion {
    Schritt schritt;
    std::string datei;
    bool operator==(const Aktion&) const = default;
};

class Abgleich {
public:
    // hier: the appointments of the range in the day files; unbekannt: days within the range
    // that could not be read, whose appointments count as unchanged.
    Abgleich(const Zustand& zustand, const Zeitraum& bereich, std::set<Schluessel> hier, std::set<Datum> unbekannt);

    // For every vdir file known from the state or now in the vdir (name → checksum; nothing
    // for a file that could not be read), one step, by name. New files are entered.
    std::vector<Aktion> Planen(const std::map<std::string, std::optional<std::string>>& vdir) const;
    // The appointments of hier within the range that no file of z stands for: new here, to
    // be written.
    std::vector<Schluessel> Neue_Termine(const Zustand& z, const std::set<Schluessel>& hier) const;
    // Which of a file's appointments are still in the day files (or on a day unread).
    std::vector<Schluessel> Noch_Hier(const Dateistand& d) const;
    bool Im_Bereich(const Schluessel& s) const;

private:
    Hier Hier_Von(const Dateistand& d) const;

    const Zustand& zustand_;
    Zeitraum bereich_;
    std::set<Schluessel> hier_;
    std::set<Datum> unbekannt_;
};

} // namespace kalender
