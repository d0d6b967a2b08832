#pragma once
// The day-file stores and the date and time routines of the suite.
#include "Datum.h"
#include "GeburtstagTag.h"
#include "Speicher.h"
#include "TerminTag.h"
