/*
 * Test helpers that give each test a fresh working folder, build appointment and birthday days,
 * and write files and their times so that FAT and SMB through FUSE keep them. On POSIX they also
 * run a callback as another user in a forked child, and run a program on a terminal of its own
 * with a deadline. TempOrdner changes the process's working folder, so relative file names and
 * TempReste resolve inside it only while one is alive.
 */
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace testhilfe {
namespace fs = std::filesystem;

// The old working folder is kept so the destructor can return to it. Random names are tried until
// create_directory reports a folder it made, so an existing folder is never taken over.
TempOrdner::TempOrdner() {
    vorher_ = fs::current_path().string();
    std::random_device zufall;
    for (;;) {
        const fs::path p = fs::temp_directory_path() / ("wochora-test-" + std::to_string(zufall()));
        if (fs::create_directory(p)) {
            pfad_ = p.string();
            break;
        }
    }
    fs::current_path(pfad_);
}

// The error_code overloads keep the destructor from throwing. Going back comes first because the
// folder being removed is the current one.
TempOrdner::~TempOrdner() {
    std::error_code ec;
    fs::current_path(vorher_, ec);
    fs::remove_all(pfad_, ec);
}

std::vector<std::string> AufzeichnenderMelder::texte() const {
    std::vector<std::string> t;
    for (const auto& m : meldungen)
        t.push_back(m.text);
    return t;
}

// There is no bounds check, so anzahl must fit in Termine and ersteStunde + anzahl - 1 must fit an
// hour byte. With anzahl 3 and ersteStunde 9 the slots get 9:05–9:50, 10:05–10:50 and 11:05–11:50.
dateistrg::TTerminTag Stuendliche_Termine(int anzahl, int ersteStunde) {
    dateistrg::TTerminTag t;
    dateistrg::TerminTag_Leeren(t);
    for (int k = 0; k < anzahl; ++k) {
        auto& termin = t.Termine[static_cast<std::size_t>(k)];
        termin.Beschreibung.Setzen("Termin " + std::to_string(k));
        termin.Anfang_Stunde = termin.Ende_Stunde = static_cast<std::uint8_t>(ersteStunde + k);
        termin.Anfang_Minute = 5;
        termin.Ende_Minute = 50;
    }
    return t;
}

// k indexes Geburtstage unchecked, so the list must not be longer than its slots. Slots after the
// list keep what TGeburtstagTag's default construction gives them.
dateistrg::TGeburtstagTag GeburtstagTag_Mit(std::initializer_list<std::pair<const char*, int>> eintraege) {
    dateistrg::TGeburtstagTag tag;
    int k = 0;
    for (auto [name, jahr] : eintraege) {
        tag.Geburtstage[k].Name.Setzen(name);
        tag.Geburtstage[k++].Jahr = jahr;
    }
    return tag;
}

void Zeitzone(const char* tz) {
#ifdef _WIN32
    // Windows takes its zone from the system (the test run sets TZ for the emulator).
    (void)tz;
#else
    ::setenv("TZ", tz, 1);
    ::tzset();
#endif
}

namespace {
#ifndef _WIN32
// Both times, as a copy or an editor sets them: FAT and SMB through FUSE ignore a
// modification time set alone, which is all std::filesystem sets.
void Zeit_Setzen(const std::string& name, timespec zeit) {
    // Access and modification time get the same value.
    const timespec zeiten[2] = {zeit, zeit};
    ::utimensat(AT_FDCWD, name.c_str(), zeiten, 0);
}
timespec Zeit_Von(const std::string& name) {
    struct stat st {};
    ::stat(name.c_str(), &st);
    return st.st_mtim;
}
#endif
} // namespace

std::vector<unsigned char> DateiBytes(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void DateiSchreiben(const std::string& name, const std::vector<unsigned char>& bytes) {
    {
        std::ofstream f(name, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // FAT through FUSE keeps the old length when a file is opened to be truncated.
    std::error_code ec;
    // This runs after the inner scope has closed the stream, so the length is forced to exactly
    // bytes.size(). Any error is ignored.
    fs::resize_file(name, bytes.size(), ec);
}

namespace {
const std::vector<unsigned char> ElfKopf = {0x7f, 'E', 'L', 'F', 2, 1, 1, 0};
const std::vector<unsigned char> MzKopf = {'M', 'Z', 0x90, 0, 3, 0, 0, 0};

// Only the header bytes are written, with rights 0755.
void AlsProgramm(const std::string& name, const std::vector<unsigned char>& kopf) {
    DateiSchreiben(name, kopf);
    fs::permissions(name, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}
} // namespace

#ifdef _WIN32
// Each system gets its own header here and the other system's header in FremdesProgrammSchreiben.
void ProgrammSchreiben(const std::string& name) { AlsProgramm(name, MzKopf); }
void FremdesProgrammSchreiben(const std::string& name) { AlsProgramm(name, ElfKopf); }
#else
void ProgrammSchreiben(const std::string& name) { AlsProgramm(name, ElfKopf); }
void FremdesProgrammSchreiben(const std::string& name) { AlsProgramm(name, MzKopf); }
#endif

void DateizeitVerschieben(const std::string& name, int sekunden) {
#ifdef _WIN32
    fs::last_write_time(name, fs::last_write_time(name) + std::chrono::seconds(sekunden));
#else
    // The whole timespec is read, so nanoseconds are kept. Both times are set through Zeit_Setzen.
    timespec t = Zeit_Von(name);
    t.tv_sec += sekunden;
    Zeit_Setzen(name, t);
#endif
}

std::vector<std::string> TempReste(const std::string& name) {
    // Every entry in the current folder whose name begins with the prefix is listed. A name
    // shorter than the prefix compares unequal and is skipped.
    const std::string praefix = dateistrg::TempPraefix(name);
    std::vector<std::string> reste;
    for (const auto& e : fs::directory_iterator(fs::current_path())) {
        const std::string n = e.path().filename().string();
        if (n.compare(0, praefix.size(), praefix) == 0) reste.push_back(n);
    }
    return reste;
}

void DateizeitUebernehmen(const std::string& von, const std::string& nach) {
#ifdef _WIN32
    fs::last_write_time(nach, fs::last_write_time(von));
#else
    Zeit_Setzen(nach, Zeit_Von(von));
#endif
}

#ifndef _WIN32
int AlsNiemand(const std::function<void()>& tun) { return AlsBenutzer(65534, tun); }

int AlsBenutzer(unsigned benutzer, const std::function<void()>& tun) {
    const pid_t kind = ::fork();
    if (kind == 0) {
        const gid_t gruppen[] = {static_cast<gid_t>(benutzer), 100};
        // Only when run as root does the child drop privileges, in this order: groups, then gid,
        // then uid. Once uid is no longer 0 the groups could not be changed. Any failure ends the
        // child with 3.
        if (::getuid() == 0 && (::setgroups(2, gruppen) != 0 || ::setresgid(benutzer, benutzer, benutzer) != 0 ||
                                ::setresuid(benutzer, benutzer, benutzer) != 0))
            ::_exit(3);
        tun();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
    // A normal exit returns its status. A death by signal returns 100 plus the signal, so SIGKILL
    // (9) gives 109.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

Programmende Programm_Ausfuehren(const std::string& programm, const std::vector<std::string>& argumente,
                                 const std::vector<std::string>& umgebung) {
    // argv[0] is the program path. argv and envp point into args and env, which live in this frame
    // until execve copies them in the child.
    std::vector<std::string> args{programm};
    args.insert(args.end(), argumente.begin(), argumente.end());
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = umgebung;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Programmende ende;
    int terminal = -1;
    // forkpty makes the new terminal the child's stdin, stdout and stderr. stdin is then replaced
    // by /dev/null. Exit 127 means execve failed.
    const pid_t kind = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (kind < 0) return ende;
    if (kind == 0) {
        const int nichts = ::open("/dev/null", O_RDONLY);
        if (nichts >= 0) ::dup2(nichts, STDIN_FILENO);
        ::execve(programm.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    // A single 20-second deadline covers both reading the output and waiting for the end.
    const auto schluss = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char puffer[4096];
    for (;;) {
        const auto rest =
            std::chrono::duration_cast<std::chrono::milliseconds>(schluss - std::chrono::steady_clock::now());
        if (rest.count() <= 0) break;
        pollfd p{terminal, POLLIN, 0};
        // The poll timeout is the remaining milliseconds. A timeout or an error ends the reading.
        if (::poll(&p, 1, static_cast<int>(rest.count())) <= 0) break;
        // The terminal answers EIO once the program and all it started have closed it.
        const ssize_t n = ::read(terminal, puffer, sizeof puffer);
        if (n <= 0) break;
        ende.ausgabe.append(puffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    pid_t fertig = 0;
    // It has closed the terminal; its end follows at once, or it hangs and is killed.
    while ((fertig = ::waitpid(kind, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < schluss)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // This covers both the deadline passing (0) and a waitpid error (-1). Code stays -1 and the
    // output keeps its carriage returns.
    if (fertig != kind) {
        ::kill(kind, SIGKILL);
        ::waitpid(kind, &status, 0);
        ::close(terminal);
        return ende;
    }
    ::close(terminal);
    // After a death by signal, code stays -1.
    if (WIFEXITED(status)) ende.code = WEXITSTATUS(status);
    // The terminal turns each line's end into carriage return and line feed.
    std::string ohne;
    // Every '\r' is dropped, including any the program wrote itself.
    for (const char c : ende.ausgabe)
        if (c != '\r') ohne += c;
    ende.ausgabe = ohne;
    return ende;
}
#endif

} // namespace testhilfe
