#pragma once
// The two-way sync between the day files and a vdir (one .ics file per event) decides here,
// without any file: what changed on which side since the last sync, and what to do about it.
// Only the state of the last sync can make anything be deleted, so a lost state deletes
// nothing: the next sync merges as the first one did. And what looks like a calendar emptied
// on one side (a working folder on a drive that is not mounted) deletes nothing either: the
// guard (Schwund) stops the whole sync until the user confirms it.

#include "Kalender.h"
#include "Pruefsumme.h"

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
    // Its appointments that their day refused (an overlap, a full day): tried again at every
    // sync, and said only the first time.
    std::vector<Schluessel> abgelehnt = {};
    // The file on disk as the state last saw it with this content (Vdir_Kennung: size, times,
    // identity): while it is the same, the file is not read again. Empty: read it next time.
    std::string kennung = {};
    // A file of one event without repetition that gave no appointment in the range: that
    // event's local date. A moved range reads it again only when it reaches that day.
    std::optional<Datum> ereignistag = {};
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

// The parts of bereich that alt does not cover.
std::vector<Zeitraum> Neue_Teile(const Zeitraum& bereich, const std::optional<Zeitraum>& alt);

// The checksum of a vdir file's content: the suite's checksum and the length, in hex.
using gemeinsam::Pruefsumme_Text;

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
    Nachsehen,    // unchanged, but the range moved: read it for the new days (and Wiederholen)
    Aendern,      // its one appointment edited here: the file rewritten in place, its UID kept
    Wiederholen,  // unchanged, with appointments that their day refused: tried again
};
Schritt Entscheiden(Hier hier, Server server, bool einzeln);

struct Aktion {
    Aktion(Schritt s, std::string d, std::optional<Schluessel> n = std::nullopt)
        : schritt(s), datei(std::move(d)), neu(std::move(n)) {}
    Schritt schritt;
    std::string datei;
    std::optional<Schluessel> neu; // Aendern: the appointment as it is now
    bool operator==(const Aktion&) const = default;
};

// What vanished since the last sync, as the guard against a mass delete counts it: the
// appointments of the range that the last sync knew (on days that can be read now), those of
// them gone from the day files (an edit is no loss), and those whose file is gone from the vdir.
struct Schwund {
    std::size_t bekannt = 0, fort = 0, hier = 0, dort = 0;
    bool hierLeer = false; // the working folder holds no appointment of the range
    bool dortLeer = false; // the vdir holds no event file (although appointments were known)
    // Stop, delete nothing, change nothing: one side empty although the last sync knew
    // appointments, or more than a third of them gone, and at least five.
    bool Bedenklich() const {
        return bekannt > 0 && (hierLeer || dortLeer || (fort >= 5 && 3 * fort > bekannt));
    }
};

// Edits on one day: pairs (index into alte, index into neue) of appointments gone and new
// there that stand for one appointment changed in the editor: the same text at another time
// first, then the same times with other text, then the same start; each only where it is the
// one candidate on both sides. What stays alone is a deletion and a new appointment.
std::vector<std::pair<std::size_t, std::size_t>> Bearbeitungen_Zuordnen(const std::vector<Schluessel>& alte,
                                                                     const std::vector<Schluessel>& neue);

class Abgleich {
public:
    // hier: the appointments of the range in the day files; unbekannt: days within the range
    // that could not be read, whose appointments count as unchanged.
    Abgleich(const Zustand& zustand, const Zeitraum& bereich, std::set<Schluessel> hier, std::set<Datum> unbekannt);

    // For every vdir file known from the state or now in the vdir (name → checksum; nothing
    // for a file that could not be read), one step, by name. New files are entered. An
    // appointment gone here whose file would be deleted, matched with one new here on the same
    // day (the same text at another time, or other text at the same start), is an edit instead.
    std::vector<Aktion> Planen(const std::map<std::string, std::optional<std::string>>& vdir) const;
    // The guard's count for a plan of this sync.
    Schwund Schwund_Messen(const std::vector<Aktion>& plan,
                           const std::map<std::string, std::optional<std::string>>& vdir) const;
    // The appointments of hier within the range that no file of z stands for: new here, to
    // be written.
    std::vector<Schluessel> Neue_Termine(const Zustand& z, const std::set<Schluessel>& hier) const;
    // Which of a file's appointments are still in the day files (or on a day unread).
    std::vector<Schluessel> Noch_Hier(const Dateistand& d) const;
    bool Im_Bereich(const Schluessel& s) const;
    // Within the range, on a day that could be read.
    bool Sichtbar(const Schluessel& s) const { return Im_Bereich(s) && !unbekannt_.count(s.tag); }

private:
    Hier Hier_Von(const Dateistand& d) const;
    // A file that the last range could not show all of: whether the range's new days can
    // show more of it.
    bool Nachsehen_Lohnt(const Dateistand& d) const;

    const Zustand& zustand_;
    Zeitraum bereich_;
    std::set<Schluessel> hier_;
    std::set<Datum> unbekannt_;
};

} // namespace kalender
