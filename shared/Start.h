#pragma once
// The command line of every program: --help and --version, the working folder, and how a
// start that cannot go on tells the user why.

#include <optional>
#include <string>

namespace gemeinsam {

struct Startangaben {
    const char* name;               // the launcher's name: wochora, festora, lunox, rozova
    const char* beschreibung;       // one line: what the program is
    bool anmeldung = false;         // knows --anmeldung (the autostart at login)
    const char* optionen = nullptr; // the program's own options, as lines of --help
};

// The suite's version, as --version and the about dialog show it.
const char* Version();

// The text of --help.
std::string Hilfetext(const Startangaben& a);

// Before the application object exists (no display is needed for these): --help and
// --version print to stdout and end the program with 0.
std::optional<int> Hilfe_Oder_Version(int argc, char** argv, const Startangaben& a);

// After the application object has taken its own arguments out of argc and argv: reads the rest, picks the
// working folder and enters it. Nothing: go on. A number: end the program with it; a
// reason has been written to stderr and, without a terminal there, shown in a box.
// A start at login without a working folder ends quietly with 0.
std::optional<int> Arbeitsordner_Einrichten(int argc, char** argv, const Startangaben& a);

} // namespace gemeinsam
