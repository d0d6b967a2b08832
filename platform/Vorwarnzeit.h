#pragma once
// How long before an appointment the user wants to hear of it: Lunox's warning and the alarm
// that the calendar export gives each event. A per-user setting beside the working folder's:
//   ${XDG_CONFIG_HOME:-~/.config}/wochora/vorwarnung   first line: minutes, or "aus"
//   Windows: HKEY_CURRENT_USER\Software\Wochora, value Vorwarnung (the same text)
// Unset or unreadable, it is 15 minutes.

#include "Arbeitsordner.h"

#include <optional>
#include <string>
#include <string_view>

namespace plattform {

// Minutes before the start; nothing: no warning and no alarm.
using Vorwarnzeit = std::optional<int>;
inline constexpr int Vorwarnzeit_Standard = 15;
// A day: a warning further ahead would belong to the day before yesterday's view of things.
inline constexpr int Vorwarnzeit_Hoechstens = 24 * 60;

// "15" gives 15 minutes, "aus" (any case) or "0" gives off; blanks around are allowed.
// Anything else is no setting at all (false, aus untouched), so that the default applies.
bool Vorwarnzeit_Deuten(std::string_view text, Vorwarnzeit& aus);
std::string Vorwarnzeit_Text(Vorwarnzeit v);

// The setting file on Linux; nothing when no home folder is known.
std::optional<std::string> Vorwarnzeit_Datei(const Umgebung& u);

// The user's setting, the default where none is set or it cannot be read.
Vorwarnzeit Vorwarnzeit_Lesen(const Umgebung& u);
// Saves the setting for this user; empty on success, otherwise a German sentence.
std::string Vorwarnzeit_Schreiben(const Umgebung& u, Vorwarnzeit v);

} // namespace plattform
