#pragma once
// wochora-kalender oeffnen [--ordner ORDNER] DATEI: the calendar file in a window, as the
// desktop opens a .ics file with the suite.

namespace kalender {

// Whether the call is one for the window (its command is oeffnen).
bool Oeffnen_Aufruf(int argc, char** argv);
// Shows the window and gives the exit code of wochora-kalender for it.
int Oeffnen_Ausfuehren(int argc, char** argv);

} // namespace kalender
