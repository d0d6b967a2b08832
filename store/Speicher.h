#pragma once
// One store for every kind of day file: a record of fixed size, read whole with the stamp
// check, and (in the planners only) written crash-safe with a fresh stamp, or deleted. Each
// program gives it its own message texts and its own DateiFehler.

#include "Datum.h"
#include "Plattform.h"

#include <functional>
#include <optional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace dateistrg {

// The one way up from the store: show a text as an error or as a notice and return once
// the user has taken note of it. The programs plug in message boxes, tests a recorder.
class Melder {
public:
    virtual ~Melder() = default;
    virtual void Fehler(const std::string& text) = 0;
    virtual void Hinweis(const std::string& text) = 0;
};

namespace code {
inline constexpr std::uint8_t Erstellen = 1;
inline constexpr std::uint8_t Oeffnen = 2;
inline constexpr std::uint8_t Speichern = 3;
inline constexpr std::uint8_t Lesen = 4;
inline constexpr std::uint8_t Schliessen = 5;
inline constexpr std::uint8_t Geaendert = 7;
inline constexpr std::uint8_t Loeschen = 9;
// A change refused because the day's file exists but was not read cleanly.
inline constexpr std::uint8_t NichtErsetzbar = 11;
// The working folder has gone away.
inline constexpr std::uint8_t OrdnerFehlt = 12;
} // namespace code

using Meldungstext = std::function<std::string(std::uint8_t code)>;

// A day file as a program last saw it: whether it was there, its bytes, and whether it was
// read cleanly (opened, read whole, closed, its stamp standing for its time). Before a day is
// replaced or deleted, the file is compared with this whole (a day file is small): the save
// stamp alone moves in two-second steps, and two saves within one step would look alike.
struct Stand {
    bool vorhanden = false;
    bool lesbar = false;
    bool sauber = false;
    std::vector<std::uint8_t> inhalt;
    bool operator==(const Stand&) const = default;
    // Only a day that was read cleanly, or that has no file, may be replaced: the rest holds
    // what this program never saw.
    bool Ersetzbar() const { return !vorhanden || sauber; }
};

// What a program last saw of a shown day's file by a cheap look, to notice another program's
// change without reading the file. Unknown after this program's own save, so that the next
// look compares the content.
struct Gesehen {
    bool bekannt = false;
    std::optional<plattform::Merkmale> merkmale;
};

// How a save or delete that guards against other programs' changes ended.
enum class Ergebnis : std::uint8_t {
    Gespeichert,
    Fehler,    // reported through Fehler_Melden
    Veraendert // another program changed the day meanwhile; nothing was written
};

struct Umgebung {
    plattform::Dateisystem& dateien;
    plattform::Uhr& uhr;
    dateistrg::Melder& melder;
};

class Leser {
public:
    // dateiFehler: where the code of the last report is kept; several readers of one
    // program may share it. satzGroesse: the size of this kind's record.
    Leser(Umgebung u, Meldungstext text, std::uint8_t& dateiFehler, std::size_t satzGroesse);

    std::uint8_t DateiFehler() const { return dateiFehler_; }
    void Fehler_Melden(std::uint8_t code);
    // A report whose text names more than its code can (a day, a folder).
    void Fehler_Melden(std::uint8_t code, const std::string& text);
    void Hinweis_Melden(const std::string& text);
    // A day file exists when its name denotes a regular file.
    bool DateiVorhanden(const std::string& name);
    // Fills satz from the file's first satz.size() bytes, but only when no step reported
    // anything; the stamp in the first four bytes must stand for the file's time. stand,
    // when given, receives what was read, whatever was reported.
    void Satz_Lesen(std::span<std::uint8_t> satz, const std::string& name, Stand* stand = nullptr);
    // The day file as it is now, without any report; the same judgement as Satz_Lesen.
    Stand Stand_Lesen(const std::string& name);
    // Remembers the file's look now, before it is read: a change in between shows later.
    void Ansehen(const std::string& name, Gesehen& gesehen);
    // Whether the day file now differs from stand, what was read of it. Reads it only when its
    // look has changed since gesehen, or when it was not read cleanly: a day caught between
    // another program's rename and its time fix reads cleanly a moment later with the same
    // bytes. A touched file, or this program's own save, looks new but may read the same.
    bool Anders_Als(const std::string& name, Gesehen& gesehen, const Stand& stand);
    const std::string& Ordner() const { return ordner_; }
    // The file steps this store works with, for a program's other files in the same folders.
    plattform::Dateisystem& Dateien() const { return u_.dateien; }

protected:
    struct Befund;
    Befund Untersuchen(const std::string& name);

    Umgebung u_;
    Meldungstext text_;
    std::uint8_t& dateiFehler_;
    std::size_t satzGroesse_;
    std::string ordner_;
};

class Speicher : public Leser {
public:
    Speicher(Umgebung u, Meldungstext text, std::uint8_t& dateiFehler, std::size_t satzGroesse,
             std::uint8_t codeZeitSetzen);

    // Writes satz with a fresh stamp (left in satz's first four bytes) to a temporary file
    // of this save's own beside the day file, sets its time to the stamp, flushes it and
    // renames it over the day file, so that the day file always holds a whole record with a
    // matching time: the old one or the new one. Right before the rename, the day file is
    // compared with erwartet, and a day that another program changed meanwhile is left alone
    // (Veraendert, no report). neu receives the day as saved.
    Ergebnis Satz_Schreiben(std::span<std::uint8_t> satz, const std::string& name, const Stand& erwartet, Stand& neu);
    // Deletes the day file while it still is what was read; a day that has no file, as
    // expected, needs nothing.
    Ergebnis Datei_Loeschen(const std::string& name, const Stand& erwartet);
    // Puts inhalt, a whole day file as it was kept elsewhere, under name with the file time
    // zeit, the way a save does (a temporary file of its own, renamed over the day file while
    // that is still what erwartet says), but without a new stamp: a day brought back from a
    // backup, or a day whose time is set back to its stamp, keeps its bytes.
    Ergebnis Datei_Einsetzen(std::span<const std::uint8_t> inhalt, const std::string& name, plattform::Zeitpunkt zeit,
                             const Stand& erwartet);

private:
    // The common steps of a save; umbenannt tells whether the day file now holds satz.
    Ergebnis Einsetzen(std::span<const std::uint8_t> satz, const std::string& name,
                       std::optional<plattform::Zeitpunkt> zeit, const Stand& erwartet, bool& umbenannt);
    void Reste_Entfernen(const std::string& name);
    bool Zeit_Nachziehen(const std::string& name, std::span<const std::uint8_t> satz, plattform::Zeitpunkt zeit);

    std::uint8_t codeZeitSetzen_;
    std::set<std::string> aufgeraeumt_; // folders whose leftovers this run has looked for
};

// Every temporary file of a save of name begins with this: a hidden name beside the day
// file, which no reader takes for a day, in a form that only these saves make. It carries
// the computer and process that made it; leftovers are told by them.
std::string TempPraefix(const std::string& name);
std::string TempPraefix(const std::string& name, const std::string& rechner);
std::string TempName(const std::string& name, const std::string& rechner, std::uint64_t prozess,
                     const std::string& eindeutig);
// A part of a temporary name that no other save, of this process or another, uses.
std::string Eindeutiger_Teil();

// A change of one day that must not overwrite what another program saved meanwhile. It is
// applied to the day as last read; when the file turns out to have changed, the day is read
// anew and the change applied to that, until it is saved. aendern gives the reason when
// the change no longer fits the day it is applied to; then nothing is written. A day whose
// file exists but was not read cleanly is never replaced nor deleted (Nicht_Lesbar).
enum class Aenderung : std::uint8_t { Gespeichert, Fehler, Passt_Nicht, Nicht_Lesbar };

template <class Tag> struct Tagesstand {
    Tag tag{};
    Stand stand;
};

// How a program's store reads, writes and deletes its kind of day, for Tag_Aendern.
template <class Tag> struct Tagesart {
    std::function<void(const std::string& name, Tag& tag, Stand& stand)> laden;
    std::function<Ergebnis(const std::string& name, const Tag& tag, const Stand& erwartet, Stand& neu)> schreiben;
    std::function<Ergebnis(const std::string& name, const Stand& erwartet)> loeschen;
    std::function<bool(const Tag& tag)> leer;
    // The message of a refused change of the day file name.
    std::function<std::string(const std::string& name)> nicht_ersetzbar;
};

// Rounds of reading anew before a day that keeps changing under the save is given up.
inline constexpr int Aenderung_Versuche = 5;

// On return, tag and stand hold the day as it is stored (after Passt_Nicht, Nicht_Lesbar or
// a reread), or as this program last wrote or tried to write it. zeigen runs before each
// write with the day about to be saved, so that a store message stands over a list that
// shows it; grund receives the reason of Passt_Nicht, or the message of Nicht_Lesbar, for
// the caller to tell as it tells such things.
template <class Tag>
Aenderung Tag_Aendern(Leser& leser, const Tagesart<Tag>& art, const std::string& name, Tagesstand<Tag>& tag,
                      const std::function<std::optional<std::string>(Tag&)>& aendern,
                      const std::function<void(const Tag&)>& zeigen, std::string& grund) {
    for (int versuch = 0; versuch < Aenderung_Versuche; ++versuch) {
        if (versuch > 0) art.laden(name, tag.tag, tag.stand);
        if (!tag.stand.Ersetzbar()) {
            // The file may have become readable since (its time fixed by the program that
            // saved it); then it is read anew like any other change.
            if (versuch == 0 && leser.Stand_Lesen(name) != tag.stand) continue;
            grund = art.nicht_ersetzbar(name);
            return Aenderung::Nicht_Lesbar;
        }
        Tag neu = tag.tag;
        if (auto nein = aendern(neu)) {
            grund = *nein;
            return Aenderung::Passt_Nicht;
        }
        if (zeigen) zeigen(neu);
        Stand gespeichert;
        const Ergebnis e =
            art.leer(neu) ? art.loeschen(name, tag.stand) : art.schreiben(name, neu, tag.stand, gespeichert);
        if (e == Ergebnis::Veraendert) continue;
        tag.tag = neu;
        // After a failure the file is as the failing step left it; keeping the old stand
        // makes the next change read it anew rather than overwrite it.
        if (e == Ergebnis::Fehler) return Aenderung::Fehler;
        tag.stand = gespeichert;
        return Aenderung::Gespeichert;
    }
    // Changed under every attempt: the last state read stands, and the user hears of it.
    leser.Fehler_Melden(code::Speichern);
    return Aenderung::Fehler;
}

// Loads one day: it holds its file's record when the file exists and was read without a
// report, and is empty otherwise. A missing file leaves DateiFehler as it was.
template <class Store, class Tag, class Lesen, class Leeren>
void Tag_Laden(Store& store, const std::string& name, Tag& tag, Lesen lesen, Leeren leeren) {
    if (store.DateiVorhanden(name))
        lesen(tag, name);
    else
        leeren(tag);
    if (store.DateiFehler() != 0) leeren(tag);
}

// Loads seven consecutive days, each as Tag_Laden does; a failing day shows its message and
// the loading goes on.
template <class Tag, class Name, class Lesen, class Leeren>
void Tage_Laden(Leser& leser, Datum start, std::span<Tag, 7> tage, Name name, Lesen lesen, Leeren leeren) {
    for (int i = 0; i < 7; ++i)
        Tag_Laden(leser, name(PlusTage(start, i)), tage[i], lesen, leeren);
}

} // namespace dateistrg
