#pragma once
// One checksum for the whole suite: 64-bit FNV-1a. The same number on every run and every
// system, so that it may name things that other runs find again (an exported event's UID, the
// sync's state) and notice a changed file. It guards against accidents, not against someone who
// wants two texts to collide.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace gemeinsam {

constexpr std::uint64_t Pruefsumme(std::string_view text) {
    std::uint64_t h = 1469598103934665603ULL;
    for (const char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h;
}

// The checksum and the length in hex, "0123456789abcdef-1a2b": a file's content in a line.
inline std::string Pruefsumme_Text(std::string_view text) {
    char s[48];
    std::snprintf(s, sizeof s, "%016llx-%zx", static_cast<unsigned long long>(Pruefsumme(text)), text.size());
    return s;
}

} // namespace gemeinsam
