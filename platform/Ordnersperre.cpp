/*
 * Names the folder lock file, and retries a single lock attempt with doubling pauses until it is
 * taken, can never be taken, or grenze has passed.
 */
#include "Ordnersperre.h"
#include "Plattform.h"

#include <algorithm>
#include <thread>

namespace plattform {

std::string Sperrdatei_Name(const std::string& name) {
    // A bare name gives ".wochora-sperre", and "a/b" gives "a/.wochora-sperre".
    const auto schnitt = name.find_last_of("/\\");
    return (schnitt == std::string::npos ? std::string() : name.substr(0, schnitt + 1)) + ".wochora-sperre";
}

bool Sperre_Abwarten(const std::function<Sperrversuch()>& versuchen, std::chrono::milliseconds grenze) {
    using Uhr = std::chrono::steady_clock;
    const auto schluss = Uhr::now() + grenze;
    std::chrono::microseconds pause(50);
    for (;;) {
        const Sperrversuch v = versuchen();
        if (v != Sperrversuch::Besetzt) return v == Sperrversuch::Genommen;
        const auto jetzt = Uhr::now();
        if (jetzt >= schluss) return false;
        std::this_thread::sleep_for(std::min<Uhr::duration>(pause, schluss - jetzt));
        // Pauses run 50, 100, 200 µs and so on, capped at 4 ms, and no sleep runs past schluss.
        pause = std::min(pause * 2, std::chrono::microseconds(4000));
    }
}

} // namespace plattform
