#pragma once
// One store for every kind of day file: a record of fixed size, read whole with the stamp
// check, and (in the planners only) written crash-safe with a fresh stamp, or deleted. Each
// program gives it its own message texts and its own DateiFehler.

#include "Datum.h"
#include "Plattform.h"

#include <functional>
#include <set>
#include <span>
#include <string>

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
} // namespace code

using Meldungstext = std::function<std::string(std::uint8_t code)>;

struct Umgebung {
    plattform::Dateisystem& dateien;
    plattform::Uhr& uhr;
    dateistrg::Melder& melder;
};

class Leser {
public:
    // dateiFehler: where the code of the last report is kept; several readers of one
    // program may share it.
    Leser(Umgebung u, Meldungstext text, std::uint8_t& dateiFehler);

    std::uint8_t DateiFehler() const { return dateiFehler_; }
    void Fehler_Melden(std::uint8_t code);
    void Hinweis_Melden(const std::string& text);
    // A day file exists when its name denotes a regular file.
    bool DateiVorhanden(const std::string& name);
    // Fills satz from the file's first satz.size() bytes, but only when no step reported
    // anything; the stamp in the first four bytes must equal the file's time.
    void Satz_Lesen(std::span<std::uint8_t> satz, const std::string& name);

protected:
    Umgebung u_;
    Meldungstext text_;
    std::uint8_t& dateiFehler_;
};

class Speicher : public Leser {
public:
    Speicher(Umgebung u, Meldungstext text, std::uint8_t& dateiFehler, std::uint8_t codeZeitSetzen);

    // Writes satz with a fresh stamp (returned, and left in satz's first four bytes) to a
    // temporary file of this save's own beside the day file, sets its time to the stamp,
    // flushes it and renames it over the day file, so that the day file always holds a
    // whole record with a matching time: the old one or the new one. Two saves of one day
    // at the same moment both succeed; the later rename wins.
    std::uint32_t Satz_Schreiben(std::span<std::uint8_t> satz, const std::string& name);
    void Datei_Loeschen(const std::string& name);

private:
    std::uint8_t codeZeitSetzen_;
    std::set<std::string> aufgeraeumt_; // days whose leftovers this run has looked for
};

// Every temporary file of a save of name begins with this: a hidden name beside the day
// file, which no reader takes for a day.
std::string TempPraefix(const std::string& name);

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
    for (int i = 0; i < 7; ++i) Tag_Laden(leser, name(PlusTage(start, i)), tage[i], lesen, leeren);
}

} // namespace dateistrg
