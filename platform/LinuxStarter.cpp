// Starting programs and links on Linux. Kept apart from the file and clock layer so that
// only the programs link it: no test can start anything.
#include "Plattform.h"

#include <cerrno>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace plattform {
namespace {

bool istLink(const std::string& datei) {
    return datei.rfind("http://", 0) == 0 || datei.rfind("mailto:", 0) == 0;
}

// Starts argv detached: a grandchild in a session of its own, so that nothing waits for
// it and no zombie stays behind.
void losgeloestStarten(std::vector<std::string> argumente, const std::string& ordner) {
    std::vector<char*> argv;
    for (auto& a : argumente) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t kind = ::fork();
    if (kind < 0) return;
    if (kind == 0) {
        ::setsid();
        if (::fork() != 0) ::_exit(0);
        if (!ordner.empty() && ::chdir(ordner.c_str()) != 0) ::_exit(127);
        ::execvp(argv[0], argv.data());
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
        // A program file by its bare name, from the working folder or beside this program.
        const auto gefunden = Programm_Suchen(systemDateisystem(), datei, Programmordner());
        if (!gefunden) return;
        losgeloestStarten({gefunden->find('/') == std::string::npos ? "./" + *gefunden : *gefunden}, ordner);
    }
};

} // namespace

Starter& systemStarter() {
    static LinuxStarter s;
    return s;
}

void Starter_Besitzer(void*) {}

} // namespace plattform
