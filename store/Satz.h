#pragma once
// Fixed-size records as they lie on disk: little-endian numbers and strings with a length
// byte, written and read field by field.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace dateistrg {

// A string of at most N single-byte (Windows-1252) characters behind a length byte. The
// bytes behind the length are kept as they are, so that a record reads back byte for byte.
template <std::size_t N> struct KurzText {
    std::uint8_t Laenge = 0;
    std::array<std::uint8_t, N> Zeichen{};
    bool operator==(const KurzText&) const = default;

    // A length byte from a foreign file may exceed N; never read beyond the field.
    std::size_t Groesse() const { return std::min<std::size_t>(Laenge, N); }
    bool Leer() const { return Laenge == 0; }
    std::string Text() const { return std::string(reinterpret_cast<const char*>(Zeichen.data()), Groesse()); }
    void Setzen(std::string_view text) {
        const std::size_t n = std::min(text.size(), N);
        std::memcpy(Zeichen.data(), text.data(), n);
        Laenge = static_cast<std::uint8_t>(n);
    }
};

inline std::uint32_t LiesU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void SchreibU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

template <std::size_t N> void SchreibText(std::uint8_t* p, const KurzText<N>& t) {
    p[0] = t.Laenge;
    std::memcpy(p + 1, t.Zeichen.data(), N);
}

template <std::size_t N> void LiesText(const std::uint8_t* p, KurzText<N>& t) {
    t.Laenge = p[0];
    std::memcpy(t.Zeichen.data(), p + 1, N);
}

} // namespace dateistrg
