// Starting programs and links through the Windows shell. Only the programs link this.
#include "Plattform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>

#include <cstring>

namespace plattform {
namespace {

HWND besitzer = nullptr;

// Each text goes to the shell as a zero-terminated string of at most 79 characters.
struct Kurztext {
    char zeichen[80]{};
    explicit Kurztext(const std::string& s) { std::strncpy(zeichen, s.c_str(), 79); }
};

class WindowsStarter final : public Starter {
public:
    void starten(const std::string& datei, const std::string& parameter, const std::string& ordner) override {
        const Kurztext d(datei), p(parameter), o(ordner);
        // The suite's own program beside this one, by its full path, before whatever lies in
        // the working folder under the same name.
        const std::string ziel = Programm_Fuer_Shell(systemDateisystem(), d.zeichen, Programmordner());
        // No verb: the file's default action. The answer is not looked at.
        ShellExecuteA(besitzer, nullptr, ziel.c_str(), p.zeichen, o.zeichen, SW_SHOWNORMAL);
    }
};

} // namespace

Starter& systemStarter() {
    static WindowsStarter s;
    return s;
}

void Starter_Besitzer(void* fenster) { besitzer = static_cast<HWND>(fenster); }

} // namespace plattform
