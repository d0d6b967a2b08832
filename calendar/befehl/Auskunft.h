#pragma once
// The everyday commands of wochora-kalender beside the exchange: what is coming (liste), where
// an appointment or a birthday is (suchen), and a new appointment from a script or a terminal
// (neu). They read and write through the store, and a new appointment passes the same checks
// as one entered in the planner's editor.

#include "Aufruf.h"

#include <string>
#include <string_view>
#include <vector>

namespace kalender {

// Whether arg names one of these commands.
bool Auskunft_Befehl(std::string_view arg);

// Runs the call whose command is one of these; hilfe is the command line's --help text.
// Exit codes: liste and suchen 0 when every day was read, 1 when a day could not be read (it
// is named on stderr); neu 0 entered, 1 refused by the day's rules (the editor's message),
// 2 nothing entered because the call was wrong or the day file could not be read or saved.
// A wrong call gives 2 for each of them.
int Auskunft_Ausfuehren(const std::vector<std::string>& argumente, Konsole& k, plattform::Dateisystem& dateien,
                        plattform::Uhr& uhr, const char* hilfe);

// Whether text holds muster, regardless of case, both UTF-8: compared as Unicode after case
// folding, so that "ä" finds "Ä" and "STRASSE" finds "Straße".
bool Enthaelt_Ohne_Gross_Klein(std::string_view text, std::string_view muster);

// A JSON string literal of UTF-8 text, quotes included.
std::string Json_Text(std::string_view text);

} // namespace kalender
