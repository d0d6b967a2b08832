#pragma once
// Whether a name still names the file it named at the start. A package update puts a new
// program file in place of the old one while the old program runs on.

#include "Plattform.h"

#include <optional>
#include <string>

namespace plattform {

class Dateiwache {
public:
    // Looks at datei now. An empty name watches nothing.
    Dateiwache(Dateisystem& ds, std::string datei);
    // True when the name now names another file, or the file was written: its size, time or
    // identity differ. False while it is the same, when it could not be seen at the start,
    // and while nothing is there (an update between removing and placing).
    bool Ersetzt();

private:
    Dateisystem& ds_;
    std::string datei_;
    std::optional<Merkmale> anfang_;
};

} // namespace plattform
