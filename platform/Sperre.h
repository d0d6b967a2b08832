#pragma once
// A lock that one process holds while it works on something (the sync of one folder with one
// calendar): a second process waits for it, up to a limit. The system lets go of it when the
// holder ends, however it ends, so a killed process blocks no one.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace plattform {

class Sperre {
public:
    // datei: the lock file, created for this user alone where it is missing; never a link.
    explicit Sperre(std::string datei) : datei_(std::move(datei)) {}
    ~Sperre();
    Sperre(const Sperre&) = delete;
    Sperre& operator=(const Sperre&) = delete;

    enum class Ausgang { Genommen, Besetzt, Fehler };
    // Takes the lock. While another process holds it, wartet is called once, and the lock is
    // asked for again until it is free or grenze has passed (Besetzt). Fehler: the lock file
    // cannot be opened.
    Ausgang Nehmen(std::chrono::milliseconds grenze, const std::function<void()>& wartet = {});

private:
    std::string datei_;
    std::intptr_t griff_ = -1;
};

} // namespace plattform
