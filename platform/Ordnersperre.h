#pragma once
// What the Linux and Windows folder locks share: the lock file's name and the waiting.

#include <chrono>
#include <functional>

namespace plattform {

enum class Sperrversuch { Genommen, Besetzt, Unmoeglich };

// Asks versuchen until it takes the lock or says it never will, for at most grenze; whether
// the lock was taken. Neither system wakes a waiting process the moment a lock is free within
// a limit, and a save holds it only for a comparison and a rename: asked again after a pause that
// starts at a few microseconds and grows to a few milliseconds.
bool Sperre_Abwarten(const std::function<Sperrversuch()>& versuchen, std::chrono::milliseconds grenze);

} // namespace plattform
