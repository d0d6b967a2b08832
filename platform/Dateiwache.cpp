/*
 * Compares a file's Merkmale with those seen at construction; an unnamed file, or one missing then
 * or now, never counts as replaced.
 */
#include "Dateiwache.h"

#include <utility>

namespace plattform {

Dateiwache::Dateiwache(Dateisystem& ds, std::string datei) : ds_(ds), datei_(std::move(datei)) {
    if (!datei_.empty()) anfang_ = ds_.ansehen(datei_);
}

bool Dateiwache::Ersetzt() {
    if (!anfang_) return false;
    const std::optional<Merkmale> jetzt = ds_.ansehen(datei_);
    return jetzt && *jetzt != *anfang_;
}

} // namespace plattform
