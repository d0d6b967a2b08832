#pragma once
// What the programs' windows need of the outside world; each program passes the real
// things, the tests their doubles.

#include "Dialoge.h"
#include "Plattform.h"

#include <string>

struct Dienste {
    plattform::Dateisystem& dateien;
    plattform::Uhr& uhr;
    plattform::Starter& starter;
    gemeinsam::Dialoge& dialoge;
    // Where sibling programs are looked for after the working folder; none in the tests.
    std::string programmordner{};
};
