// Starting programs and links through the Windows shell. Only the programs link this.
#include "Pfade.h"
#include "Plattform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <cstring>

namespace plattform {
namespace {

HWND besitzer = nullptr;

// Each text goes to the shell with at most 79 bytes, cut before a character that would not
// fit whole: a broken UTF-8 sequence would reach the shell as a replacement sign.
struct Kurztext {
    std::string zeichen;
    explicit Kurztext(const std::string& s) : zeichen(s.substr(0, std::strlen(s.c_str()))) {
        if (zeichen.size() <= 79) return;
        std::size_t ende = 79;
        while (ende > 0 && (static_cast<unsigned char>(zeichen[ende]) & 0xC0) == 0x80)
            --ende;
        zeichen.resize(ende);
    }
};

class WindowsStarter final : public Starter {
public:
    void starten(const std::string& datei, const std::string& parameter, const std::string& ordner) override {
        const Kurztext d(datei), p(parameter), o(ordner);
        // The suite's own program beside this one, by its full path, before whatever lies in
        // the working folder under the same name.
        const std::string ziel = Programm_Fuer_Shell(systemDateisystem(), d.zeichen, Programmordner());
        // No verb: the file's default action. The answer is not looked at.
        ShellExecuteW(besitzer, nullptr, Breit(ziel).c_str(), Breit(p.zeichen).c_str(), Breit(o.zeichen).c_str(),
                      SW_SHOWNORMAL);
    }
};

} // namespace

Starter& systemStarter() {
    static WindowsStarter s;
    return s;
}

void Starter_Besitzer(void* fenster) { besitzer = static_cast<HWND>(fenster); }

} // namespace plattform
