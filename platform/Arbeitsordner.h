#pragma once
// Where a program of the suite works, and what its command line may say. One rule for all
// programs and for the launchers, which only pass their arguments on:
//   --ordner ORDNER        this folder
//   $WOCHORA_ORDNER        else this one, an absolute path
//   ${XDG_CONFIG_HOME:-~/.config}/wochora/ordner   else the first line of this file
//   ${XDG_DATA_HOME:-~/.local/share}/Wochora       else this, the user's own folder
// On Windows the last two are the user's setting in the registry
// (HKEY_CURRENT_USER\Software\Wochora, value Ordner) and %APPDATA%\Wochora.
// The last three apply only to an installed program: on Linux a start through a launcher
// (--benutzerordner), on Windows a program in the folder its installer registered. A copy
// that is not installed (a build folder, the tests) works in the folder it was started in.

#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace plattform {

struct Aufruf {
    bool hilfe = false;
    bool version = false;
    // Started by a launcher: without --ordner the user's working folder applies.
    bool benutzerordner = false;
    // Started at login: end quietly when the user has no working folder yet.
    bool anmeldung = false;
    std::optional<std::string> ordner;
    // Set when the arguments cannot be used; a German sentence.
    std::string fehler;
};

// Reads the arguments behind the program's name. --anmeldung is known only where
// anmeldungErlaubt is set.
Aufruf Aufruf_Lesen(const std::vector<std::string>& argumente, bool anmeldungErlaubt);

// What the folder rule reads from outside, so that tests can set it.
struct Umgebung {
    // An environment variable; nothing when it is not set.
    std::function<std::optional<std::string>(const char*)> variable;
    // The home folder from the user database, for a shell that has no HOME.
    std::function<std::optional<std::string>()> heimAusKonto;
    // The first line of a text file; nothing when it cannot be read.
    std::function<std::optional<std::string>(const std::string&)> ersteZeile;
    // The folder the process was started in; relative names count from there. Empty when it
    // cannot be known (deleted meanwhile, say), and then why.
    std::string aktuell;
    // Windows: whether this program is the installed one, and the user's setting for the
    // folder from the registry. Unset on Linux, where the launchers say --benutzerordner.
    std::function<bool()> installiert;
    std::function<std::optional<std::string>()> einstellung;
    std::error_code aktuellFehler;
};
Umgebung systemUmgebung();

#ifdef _WIN32
// Whether the installation that the uninstall entry under schluessel (in HKEY_CURRENT_USER,
// then HKEY_LOCAL_MACHINE) describes lies in programmordner.
bool Installiert_Laut(const std::wstring& schluessel, const std::wstring& programmordner);
// The user's setting for the folder: the string value Ordner under schluessel in
// HKEY_CURRENT_USER, an expandable one expanded. Nothing when there is none.
std::optional<std::string> Einstellung_Laut(const std::wstring& schluessel);
#endif

struct Ordnerwahl {
    std::string ordner;   // absolute
    bool eigener = false; // the user's own default folder: created with its parents
    std::string fehler;   // German sentence when no folder can be chosen
    // false: the folder is used as it is, never created (a direct start, a folder that the
    // environment or the user's setting names)
    bool anlegen = true;
    // Where a folder that is never created was named (WOCHORA_ORDNER, the setting), for the
    // message when it is missing; empty for a direct start.
    std::string eingestellt = {};
};

// The folder by the rule above. Relative XDG variables are ignored, as the XDG rules say;
// a relative HOME or WOCHORA_ORDNER is refused: the same setting would name another folder
// from each place a program is started in. All paths are UTF-8 text.
Ordnerwahl Arbeitsordner_Waehlen(const Aufruf& aufruf, const Umgebung& umgebung);
// A settings file of the suite, beside the working-folder setting (Linux; Windows keeps its
// settings in the registry): ${XDG_CONFIG_HOME:-$HOME/.config}/wochora/<name>, HOME from the
// account where it is unset. Nothing without an absolute home.
std::optional<std::string> Einstellungsdatei(const Umgebung& umgebung, const std::string& name);
// A file the suite keeps for itself from one run to the next (the sync's state), by the same
// rule: ${XDG_STATE_HOME:-$HOME/.local/state}/wochora/<name>.
std::optional<std::string> Zustandsdatei(const Umgebung& umgebung, const std::string& name);

// Creates the folder pfad with the parents it lacks, each new one for this user alone (XDG
// rule for the user's own data); folders that exist keep their rights. true when pfad is a
// folder afterwards.
bool Eigenen_Ordner_Anlegen(const std::string& pfad, std::error_code& ec);

// Creates the chosen folder where the rule allows and makes it the process's working folder.
// Only the user's own default folder (with its parents) and a folder typed with --ordner (its
// last part only) are ever created. A folder that the environment or the user's setting names
// is never created: when it is missing, a network drive is most likely not mounted, and a
// folder made on the local disk in its place would take the day files and hide them once it
// is; for the same reason a missing parent of an --ordner folder is not made either. With
// pruefenNur, nothing is created; a missing folder gives "fehlt" = true and no error. An
// error names the folder and the cause.
struct Wechsel {
    bool fehlt = false;
    std::string fehler;
};
Wechsel Arbeitsordner_Betreten(const Ordnerwahl& wahl, bool pruefenNur);
// The same without entering the folder, for a command that names its files by full path.
Wechsel Arbeitsordner_Bereitstellen(const Ordnerwahl& wahl, bool pruefenNur);

} // namespace plattform
