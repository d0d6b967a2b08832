/*
 * Reads hour and minute from a time field's text and passes launch requests to the Starter,
 * cutting each text first.
 */
#include "Zeitlesen.h"

namespace gemeinsam {

std::string Zeichen_Ersetzen(std::string_view text, char alt, char neu) {
    std::string s(text);
    for (char& c : s)
        if (c == alt) c = neu;
    return s;
}

namespace {
std::uint8_t Ziffernpaar(const std::string& s, std::size_t i) {
    auto ziffer = [&](std::size_t k) {
        // A place past the end or without a digit counts as 0, so "" gives 0:00.
        const char c = k < s.size() ? s[k] : '0';
        return c >= '0' && c <= '9' ? c - '0' : 0;
    };
    return static_cast<std::uint8_t>(ziffer(i) * 10 + ziffer(i + 1));
}
} // namespace

Uhrzeit Zeit_Lesen(std::string_view text) {
    // This drops the trailing four characters (" Uhr"). Blanks then read as 0, so " 8: 5 Uhr"
    // becomes "08:05", which gives 8 and 5.
    const std::string_view ohneUhr = text.substr(0, text.size() >= 4 ? text.size() - 4 : 0);
    const std::string s = Zeichen_Ersetzen(ohneUhr, ' ', '0');
    return {Ziffernpaar(s, 0), Ziffernpaar(s, 3)};
}

void Programm_Starten(plattform::Starter& starter, const std::string& datei, const std::string& parameter,
                      const std::string& ordner) {
    // substr leaves shorter texts whole.
    auto kurz = [](const std::string& s) { return s.substr(0, 79); };
    starter.starten(kurz(datei), kurz(parameter), kurz(ordner));
}

} // namespace gemeinsam
