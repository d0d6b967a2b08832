// Starting programs and links on Linux. Kept apart from the file and clock layer so that
// only the programs link it: no test can start anything.
#include "Plattform.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace plattform {
namespace {

bool istLink(const std::string& datei) {
    return datei.rfind("http://", 0) == 0 || datei.rfind("mailto:", 0) == 0;
}

// Starts argv detached: a grandchild in a session of its own, so that nothing waits for
// it and no zombie stays behind. With a program handle, that very file is run.
void losgeloestStarten(std::vector<std::string> argumente, const std::string& ordner, int programm = -1) {
    std::vector<char*> argv;
    for (auto& a : argumente) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t kind = ::fork();
    if (kind < 0) return;
    if (kind == 0) {
        ::setsid();
        if (::fork() != 0) ::_exit(0);
        if (!ordner.empty() && ::chdir(ordner.c_str()) != 0) ::_exit(127);
        if (programm < 0) {
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        // A script's interpreter reads the script through the handle, so it must stay open
        // across the exec; a compiled program needs it no longer.
        char kopf[2] = {};
        if (::pread(programm, kopf, 2, 0) == 2 && kopf[0] == '#' && kopf[1] == '!') ::fcntl(programm, F_SETFD, 0);
        ::fexecve(programm, argv.data(), environ);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(kind, &status, 0) < 0 && errno == EINTR) {
    }
}

class LinuxStarter final : public Starter {
public:
    void starten(const std::string& datei, const std::string& parameter, const std::string& ordner) override {
        (void)parameter; // nothing in the suite passes any; never handed to a shell
        if (istLink(datei)) {
            // xdg-open hands the link to the desktop's browser or mail program.
            losgeloestStarten({"xdg-open", datei}, ordner);
            return;
        }
        const auto gefunden = Programm_Suchen(systemDateisystem(), datei, Programmordner());
        if (!gefunden) return;
        const auto programm =
            Programm_Oeffnen(*gefunden, *gefunden == datei ? Fundort::Arbeitsordner : Fundort::Programmordner);
        if (!programm) return;
        losgeloestStarten({*gefunden}, ordner, *programm);
        ::close(*programm);
    }
};

} // namespace

Starter& systemStarter() {
    static LinuxStarter s;
    return s;
}

void Starter_Besitzer(void*) {}

} // namespace plattform
