/*
 * Converts between the suite's UTF-8 path text and std::filesystem::path: on Windows through
 * UTF-16 with the Win32 conversion calls, elsewhere by passing the bytes through unchanged.
 */
#include "Pfade.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace plattform {

#ifdef _WIN32

std::wstring Breit(const std::string& utf8) {
    // Returns early because a zero length makes the conversion call fail.
    if (utf8.empty()) return {};
    const int laenge = static_cast<int>(utf8.size());
    // The first call, with no buffer, asks for the UTF-16 length, and the second fills a string of
    // exactly that size; the explicit input length means no terminator is counted or written.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), laenge, nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), laenge, w.data(), n);
    return w;
}

std::string Schmal(const std::wstring& utf16) {
    if (utf16.empty()) return {};
    const int laenge = static_cast<int>(utf16.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), laenge, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), laenge, s.data(), n, nullptr, nullptr);
    return s;
}

std::filesystem::path Pfad(const std::string& utf8) { return std::filesystem::path(Breit(utf8)); }
std::string Pfadtext(const std::filesystem::path& pfad) { return Schmal(pfad.native()); }

#else

// Linux paths are bytes; the desktop's and the suite's text is UTF-8.
std::filesystem::path Pfad(const std::string& utf8) { return std::filesystem::path(utf8); }
// Returns native(), which is already the byte string, with no conversion.
std::string Pfadtext(const std::filesystem::path& pfad) { return pfad.native(); }

#endif

} // namespace plattform
