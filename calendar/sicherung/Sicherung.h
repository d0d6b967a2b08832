#pragma once
// The working folder as a whole: one archive of every day file with its time, its way back
// into a folder, and the repair of days whose file time no longer stands for their stamp
// (a copy without times, a mail, a transfer). Every day file is read and written through the
// store, so that nothing is written through a link and a day changed meanwhile stays.

#include "Ordner.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kalender {

enum class Tagesdateiart { Keine, Termin, Geburtstag };
// What a bare name is: "dd. mm. yy.dat" an appointment day, "dd. mm.dat" a birthday day, with
// a day that the month has; anything else (a path, a hidden file, another file) is none.
Tagesdateiart Tagesdatei_Art(std::string_view name);

// One member of an archive: a bare name, its bytes, and its modification time in seconds
// since 1970 (UTC), as archives keep it.
struct Archivdatei {
    std::string name;
    std::string inhalt;
    std::int64_t zeit = 0;
    bool operator==(const Archivdatei&) const = default;
};

// A tar archive (POSIX ustar) of regular files, as every tar program reads it.
std::string Archiv_Schreiben(const std::vector<Archivdatei>& dateien);

// An archive is outside input: it is taken whole or not at all. Only regular files whose
// names are bare day-file names, each once, of at most 64 KiB, with correct checksums and an
// end; a link, a folder, a path, any other kind of member or a cut-off archive gives fehler
// and no file.
struct Archivinhalt {
    std::vector<Archivdatei> dateien;
    std::string fehler; // empty when the archive was taken
};
Archivinhalt Archiv_Lesen(std::string_view archiv);

// A local wall-clock moment as seconds since 1970 (UTC) and back, by this computer's zone.
std::int64_t Epoche_Von_Lokal(plattform::Zeitpunkt lokal);
plattform::Zeitpunkt Lokal_Von_Epoche(std::int64_t sekunden);

// The day files of o's folder as they lie there (regular files only; a link is no day of this
// folder), with their times. hinweise names days that are kept although they do not read
// cleanly (they come back as they are).
struct Ordnerabbild {
    std::vector<Archivdatei> dateien;
    std::vector<std::string> hinweise;
    std::string fehler; // the folder could not be read whole: no archive from it
};
Ordnerabbild Ordner_Abbilden(Ordner& o);

// What the archive's days did in the folder.
struct Rueckkehr {
    std::vector<std::string> eingesetzt; // written, or newly there
    std::vector<std::string> gleich;     // the folder already held exactly that day
    std::vector<std::string> abgelehnt;  // left alone, each with its reason
    std::vector<std::string> fehler;     // writing failed (the store's message went to its reporter)
};
// Puts the archive's days into o's folder, each with its file time: a day that reads cleanly
// gets the time of its stamp. A day that the folder holds newer, or that does not read
// cleanly there, is left alone unless ueberschreiben.
Rueckkehr Ordner_Zurueckholen(Ordner& o, const std::vector<Archivdatei>& dateien, bool ueberschreiben);

// Days whose file time does not stand for their stamp.
struct Reparaturbefund {
    std::vector<std::string> reparierbar; // whole and valid: their time can be set from the stamp
    std::vector<std::string> ungueltig;   // not whole or not valid, each with its reason; left alone
    std::string fehler;                   // the folder could not be read whole
};
Reparaturbefund Reparatur_Suchen(Ordner& o);
// Sets each named day's file time from its stamp, while the file is still as it was found.
// Gives the names that could not be repaired, each with its reason.
std::vector<std::string> Reparieren(Ordner& o, const std::vector<std::string>& namen);

} // namespace kalender
