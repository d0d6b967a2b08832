#pragma once
// Our stand-ins for the operating system. Everything below the windows reaches files,
// the clock, the shell and the system actions only through these interfaces, so that a
// Windows implementation can be slotted in and tests can run without the real world.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plattform {

// A moment of the local wall clock (not UTC). Arithmetic on it is naive: adding a day
// adds 24 hours of wall-clock time, which is what every rule of the suite means.
using Zeitpunkt = std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds>;

class Uhr {
public:
    virtual ~Uhr() = default;
    virtual Zeitpunkt jetzt() const = 0;
};

using DateiHandle = std::intptr_t;

// What a look at a file by name shows without reading it: any write to the file, or any
// replacement of it, changes at least one of these.
struct Merkmale {
    std::uint64_t groesse = 0;
    std::uint64_t zeit = 0;    // last modification, in the file system's own units
    std::uint64_t kennung = 0; // which file the name denotes, and its last change of any kind
    bool operator==(const Merkmale&) const = default;
};

// Where a program file lies, which decides how far it is trusted.
enum class Fundort : std::uint8_t {
    // Beside the running program: whoever may write there could change the running
    // program itself.
    Programmordner,
    // The working folder, which several people may share: anyone who may write it could
    // have put the file there.
    Arbeitsordner,
};

// The file steps that the day-file store needs. Names are bare names or paths, relative
// to the process's working folder. Every call answers yes or no; none throws.
class Dateisystem {
public:
    virtual ~Dateisystem() = default;
    // Exists and is a regular file, or a link to one (a folder, FIFO or device does not count).
    virtual bool istDatei(const std::string& name) = 0;
    // A program file that this system can start: a regular file, never a link, in a form
    // that this system runs (Linux: an ELF file or a "#!" script, with the run bit for this
    // user, on a file system that allows running programs; Windows: an "MZ" program). From
    // the working folder only a file that this user or the administrator owns and that no
    // one else may write.
    virtual bool istProgramm(const std::string& name, Fundort ort) = 0;
    // Opens an existing regular file, or the regular file a link points to, for reading, and
    // for setting its time where this user may; others may read and write it meanwhile. A
    // file this user may read but not write opens all the same. Never blocks on special files.
    virtual std::optional<DateiHandle> oeffnen(const std::string& name) = 0;
    // Who may open a new file: whoever the folder lets (a shared working folder: the
    // process's umask decides), or this user alone (a calendar, the sync's state).
    enum class Rechte : std::uint8_t { Geteilt, Privat };
    // Creates a new file for reading and writing. Fails when anything of that name exists
    // (a file, a link, a FIFO): the working folder is shared, and whatever lies there may
    // belong to someone else.
    virtual std::optional<DateiHandle> erstellen(const std::string& name, Rechte rechte) = 0;
    std::optional<DateiHandle> erstellen(const std::string& name) { return erstellen(name, Rechte::Geteilt); }
    // Prepares the new file h to replace the file ziel. Fails only when ziel is a file that
    // no one may write (the user's "do not change this"); otherwise the folder's permission
    // decides, as it does for the rename. Where it can, h takes over ziel's access rights;
    // a file system that keeps none, or refuses to copy them, does not fail the save.
    virtual bool ersetzbarMachen(DateiHandle h, const std::string& ziel) = 0;
    // Reads exactly n bytes; fewer is a failure.
    virtual bool lesen(DateiHandle h, void* puffer, std::size_t n) = 0;
    // Reads up to n bytes, fewer only at the end of the file; how many, or nothing on an error.
    virtual std::optional<std::size_t> lesenHoechstens(DateiHandle h, void* puffer, std::size_t n) = 0;
    virtual bool schreiben(DateiHandle h, const void* daten, std::size_t n) = 0;
    // Pushes the written bytes to the disk; only then is a write known to have succeeded.
    virtual bool flush(DateiHandle h) = 0;
    virtual bool schliessen(DateiHandle h) = 0;
    virtual bool loeschen(const std::string& name) = 0;
    // Whether name is a regular file that no one may write (Windows' read-only attribute, a
    // mode without any write bit): the user's "do not change this", which a delete keeps too.
    virtual bool schreibgeschuetzt(const std::string& name) = 0;
    // Replaces ziel atomically; afterwards ziel holds either its old or the new content. A
    // link of that name is replaced itself, never written through.
    virtual bool umbenennen(const std::string& von, const std::string& ziel) = 0;
    // Puts the file von under the name ziel only while nothing of that name exists: a file
    // that another program put there meanwhile is never replaced (false, and on Linux errno
    // EEXIST).
    virtual bool hinlegen(const std::string& von, const std::string& ziel) = 0;
    // Makes the files named, all in one folder, written and closed without a flush of their
    // own, durable together: many files at about the cost of one flush.
    virtual bool sichern(const std::vector<std::string>& namen) = 0;
    // Makes a rename or delete in the folder of name durable. Only a real write error fails:
    // a folder that cannot be opened for it, or a file system that has no such step, does not.
    virtual bool ordnerSichern(const std::string& name) = 0;
    // A short lock among the saves of every program and computer in the folder of name: taken
    // before a save's or delete's last comparison and given back after its rename or delete,
    // so that no other save lands in between. The lock lies on a file of its own in that
    // folder (Sperrdatei_Name), made where it is missing and never through a link. Nothing
    // when it cannot be had within grenze (a share without locks, a lock file this user may
    // not open, another program holding it too long): the save then goes on without, its
    // comparison as the only guard. Readers take none.
    virtual std::optional<DateiHandle> sperren(const std::string& name, std::chrono::milliseconds grenze) = 0;
    virtual void entsperren(DateiHandle sperre) = 0;
    // Size, time and identity of the regular file name (following a link), without opening
    // it for long; nothing when there is none.
    virtual std::optional<Merkmale> ansehen(const std::string& name) = 0;
    // The regular files (not links) beside praefix whose names begin with its last part.
    virtual std::vector<std::string> auflisten(const std::string& praefix) = 0;
    // This process's number, and whether a process of that number runs on this computer.
    virtual std::uint64_t prozessKennung() = 0;
    virtual bool prozessLebt(std::uint64_t kennung) = 0;
    // The name of this computer, as the network knows it.
    virtual std::string rechnerName() = 0;
    // The folder this process works in, as a full path; empty when it cannot be had.
    virtual std::string arbeitsordner() = 0;
    // Whether pfad still names the folder this process works in: a folder renamed, removed,
    // or on a share that went away no longer does, though the process may still be inside it.
    virtual bool istArbeitsordner(const std::string& pfad) = 0;
    // Makes the folder that pfad names now the one this process works in: a share mounted
    // anew, or a folder put back under its name, is another folder than the one the process
    // stayed in. False when it cannot be entered.
    virtual bool arbeitsordnerBetreten(const std::string& pfad) = 0;
    // The file's last-modification time as local wall-clock time, from the open file.
    virtual std::optional<Zeitpunkt> zeitLesen(DateiHandle h) = 0;
    // Sets the last-modification time from a local wall-clock time, with the time-zone
    // rules in force at that moment, so that zeitLesen gives it back unchanged.
    virtual bool zeitSetzen(DateiHandle h, Zeitpunkt lokal) = 0;
};

// The lock file of the folder that holds name, beside it: hidden on Linux, no day file's
// name, and no temporary file's, so that neither a reader nor the clean-up of leftovers ever
// takes it for one. It holds nothing.
std::string Sperrdatei_Name(const std::string& name);

// Asks the desktop to open a sibling program by its bare name (see Programm_Suchen), or a
// "http://" or "mailto:" link. Fire and forget: the answer is not looked at.
class Starter {
public:
    virtual ~Starter() = default;
    virtual void starten(const std::string& datei, const std::string& parameter,
                         const std::string& ordner) = 0;
};

enum class Systemaktion : std::uint8_t { Herunterfahren = 1, Neustarten = 2, Abmelden = 3 };

// One request in, accepted or not out. Never forced: the running programs are asked first,
// and any of them may refuse. The answer may take a while (the user may be asked to
// authorise), so it comes as a call of antwort, exactly once, now or later from the event
// loop.
class Systemaktionen {
public:
    using Antwort = std::function<void(bool angenommen)>;
    virtual ~Systemaktionen() = default;
    virtual void anfordern(Systemaktion aktion, Antwort antwort) = 0;
};

// Where a program file named by its bare name is found: in programmordner, the folder of
// the running program, where an installed suite keeps its programs together; only when it
// is not there, in the working folder, and only a file that passes istProgramm there.
// Nothing when it is in neither, or when datei is not a bare name.
std::optional<std::string> Programm_Suchen(Dateisystem& ds, const std::string& datei,
                                           const std::string& programmordner);
// What the Windows shell is handed to start datei: the full path of the program beside the
// running one when it is there; otherwise datei as it stands, for the shell's own search.
// Links and anything else that is not a bare name stay as they are.
std::string Programm_Fuer_Shell(Dateisystem& ds, const std::string& datei, const std::string& programmordner);
#ifndef _WIN32
// Opens the program file name for starting it by its handle, when it passes istProgramm
// for ort; the checks are made on the open file, so that what is started is what was
// checked, whatever is renamed in the folder meanwhile.
std::optional<int> Programm_Oeffnen(const std::string& name, Fundort ort);
#endif
// The folder that holds the running program, ending in a separator; empty when unknown.
std::string Programmordner();

// The real implementations of this platform.
Uhr& systemUhr();
Dateisystem& systemDateisystem();
// In the library plattform_starter, which only the programs link.
Starter& systemStarter();
// The window that owns whatever the shell shows for a start (a native window handle; only
// Windows uses it).
void Starter_Besitzer(void* fenster);

} // namespace plattform
