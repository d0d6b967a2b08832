/*
 * Implements Sperre, a lock held on a lock file by one process. Nehmen opens the file on its first
 * call and keeps the handle for later calls until the destructor closes it. It then tries an
 * exclusive lock that does not block, and if another process holds it, calls wartet once and
 * retries with growing pauses until grenze runs out. Windows locks one byte with LockFileEx, and
 * Linux uses flock.
 */
#include "Sperre.h"
#include "Pfade.h"

#include <algorithm>
#include <cstdint>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace plattform {
namespace {

#ifdef _WIN32
std::intptr_t Oeffnen(const std::string& datei) {
    const HANDLE h = CreateFileW(Breit(datei).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h);
}
bool Versuchen(std::intptr_t griff) {
    OVERLAPPED o{};
    return LockFileEx(reinterpret_cast<HANDLE>(griff), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                      &o) != 0;
}
void Schliessen(std::intptr_t griff) { CloseHandle(reinterpret_cast<HANDLE>(griff)); }
#else
std::intptr_t Oeffnen(const std::string& datei) {
    // O_NOFOLLOW refuses a link in the lock file's place, O_NONBLOCK keeps open from hanging on a
    // FIFO, and 0600 applies only when the file is created.
    return ::open(datei.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
}
bool Versuchen(std::intptr_t griff) {
    int r;
    // Retries when a signal interrupts flock; any other failure, including EWOULDBLOCK for a held
    // lock, returns false.
    while ((r = ::flock(static_cast<int>(griff), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    return r == 0;
}
void Schliessen(std::intptr_t griff) { ::close(static_cast<int>(griff)); }
#endif

} // namespace

Sperre::~Sperre() {
    if (griff_ >= 0) Schliessen(griff_);
}

Sperre::Ausgang Sperre::Nehmen(std::chrono::milliseconds grenze, const std::function<void()>& wartet) {
    if (griff_ < 0) griff_ = Oeffnen(datei_);
    if (griff_ < 0) return Ausgang::Fehler;
    if (Versuchen(griff_)) return Ausgang::Genommen;
    if (wartet) wartet();
    // Neither system tells a waiting process the moment a lock is free within a limit, short of
    // a signal or a thread left hanging: asked again, at first often, then every quarter second.
    const auto schluss = std::chrono::steady_clock::now() + grenze;
    // Pauses run 10, 20, 40, 80, 160, then 250 ms, each cut to the time left before schluss.
    auto pause = std::chrono::milliseconds(10);
    while (std::chrono::steady_clock::now() < schluss) {
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            pause, schluss - std::chrono::steady_clock::now()));
        if (Versuchen(griff_)) return Ausgang::Genommen;
        pause = std::min(pause * 2, std::chrono::milliseconds(250));
    }
    return Ausgang::Besetzt;
}

} // namespace plattform
