#pragma once
// The day files' code page, Windows-1252, as plain character numbers: what the windows and the
// calendar exchange use alike.

#include <cstdint>

namespace gemeinsam {

// The character that a byte stands for; the five bytes that Windows-1252 leaves free stand
// for the C1 controls of the same number, as the system's own conversion has it.
char32_t Cp1252_Zeichen(std::uint8_t byte);
// The byte of a character, or -1 when Windows-1252 has none for it.
int Cp1252_Byte(char32_t zeichen);

} // namespace gemeinsam
