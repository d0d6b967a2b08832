#pragma once
// Reading the 9-character time field "hh:mm Uhr", and launching through the shell.

#include "Plattform.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace gemeinsam {

// A copy of text in which every character alt is replaced by neu.
std::string Zeichen_Ersetzen(std::string_view text, char alt, char neu);

struct Uhrzeit {
    std::uint8_t Stunde = 0;
    std::uint8_t Minute = 0;
    bool operator==(const Uhrzeit&) const = default;
};

// Hour and minute, 0..99 each, of a time field's text; a place without a digit reads as 0.
Uhrzeit Zeit_Lesen(std::string_view text);

// Hands a program file of the working folder, or a "http://" or "mailto:" link, to the
// desktop. Each text is cut to 79 characters, as the shell call has always received it.
void Programm_Starten(plattform::Starter& starter, const std::string& datei, const std::string& parameter = {},
                      const std::string& ordner = {});

} // namespace gemeinsam
