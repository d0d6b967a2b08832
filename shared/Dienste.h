#pragma once
// What the programs' windows need of the outside world; each program passes the real
// things, the tests their doubles.

#include "Dialoge.h"
#include "Plattform.h"

struct Dienste {
    plattform::Dateisystem& dateien;
    plattform::Uhr& uhr;
    plattform::Starter& starter;
    gemeinsam::Dialoge& dialoge;
};
