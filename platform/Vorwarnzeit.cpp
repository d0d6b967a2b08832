/*
 * Converts the warning time between its text form and an optional minute count, and reads and
 * stores it per user. On Windows it lives in a registry string value under the current user;
 * elsewhere it is the first line of a settings file. Vorwarnzeit_Deuten parses and
 * Vorwarnzeit_Text formats. Reading starts from the default and lets the parser overwrite it only
 * on valid text, so an unset, unreadable or malformed setting gives 15 minutes. Writing returns an
 * empty string on success or a German sentence.
 */
#include "Vorwarnzeit.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace plattform {

bool Vorwarnzeit_Deuten(std::string_view t, Vorwarnzeit& aus) {
    const auto leer = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!t.empty() && leer(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && leer(t.back()))
        t.remove_suffix(1);
    // Trimmed first, so " AUS\n" also turns the warning off; the letters are compared one by one,
    // with no locale.
    if (t.size() == 3 && (t[0] == 'a' || t[0] == 'A') && (t[1] == 'u' || t[1] == 'U') && (t[2] == 's' || t[2] == 'S')) {
        aus.reset();
        return true;
    }
    int minuten = -1;
    // from_chars takes no leading '+' or blank, and "15 min" fails because ende stops at the
    // space; "-5" parses but is refused by minuten < 0, and too large a number sets an error.
    const auto [ende, fehler] = std::from_chars(t.data(), t.data() + t.size(), minuten);
    if (t.empty() || fehler != std::errc{} || ende != t.data() + t.size() || minuten < 0 ||
        minuten > Vorwarnzeit_Hoechstens)
        return false;
    // Zero is kept as off, so Vorwarnzeit_Text writes "aus" back, not "0".
    if (minuten == 0)
        aus.reset();
    else
        aus = minuten;
    return true;
}

std::string Vorwarnzeit_Text(Vorwarnzeit v) { return v ? std::to_string(*v) : std::string("aus"); }

#ifdef _WIN32

namespace {
const wchar_t* const Schluessel = L"Software\\Wochora";
const wchar_t* const Wert = L"Vorwarnung";
} // namespace

std::optional<std::string> Vorwarnzeit_Datei(const Umgebung&) { return std::nullopt; }

Vorwarnzeit Vorwarnzeit_Lesen(const Umgebung&) {
    wchar_t puffer[32] = {};
    // The size is counted in bytes: 64 for 32 wide characters.
    DWORD groesse = sizeof puffer;
    if (::RegGetValueW(HKEY_CURRENT_USER, Schluessel, Wert, RRF_RT_REG_SZ, nullptr, puffer, &groesse) != ERROR_SUCCESS)
        return Vorwarnzeit_Standard;
    std::string text;
    // A non-ASCII character becomes '?', which the parser refuses, so the default stays.
    for (const wchar_t* z = puffer; *z && z < puffer + 32; ++z)
        text += *z < 128 ? static_cast<char>(*z) : '?';
    Vorwarnzeit v = Vorwarnzeit_Standard;
    Vorwarnzeit_Deuten(text, v);
    return v;
}

std::string Vorwarnzeit_Schreiben(const Umgebung&, Vorwarnzeit v) {
    const std::string text = Vorwarnzeit_Text(v);
    // Widening byte by byte is enough, since the text is only digits or "aus"; the length passed
    // includes the terminating null.
    const std::wstring breit(text.begin(), text.end());
    const LSTATUS s = ::RegSetKeyValueW(HKEY_CURRENT_USER, Schluessel, Wert, REG_SZ, breit.c_str(),
                                        static_cast<DWORD>((breit.size() + 1) * sizeof(wchar_t)));
    if (s != ERROR_SUCCESS)
        return "Die Einstellung „HKEY_CURRENT_USER\\Software\\Wochora\\Vorwarnung“ konnte nicht gespeichert werden.";
    return {};
}

#else

std::optional<std::string> Vorwarnzeit_Datei(const Umgebung& u) { return Einstellungsdatei(u, "vorwarnung"); }

Vorwarnzeit Vorwarnzeit_Lesen(const Umgebung& u) {
    const auto datei = Vorwarnzeit_Datei(u);
    if (!datei) return Vorwarnzeit_Standard;
    const auto zeile = u.ersteZeile(*datei);
    if (!zeile) return Vorwarnzeit_Standard;
    Vorwarnzeit v = Vorwarnzeit_Standard;
    Vorwarnzeit_Deuten(*zeile, v);
    return v;
}

std::string Vorwarnzeit_Schreiben(const Umgebung& u, Vorwarnzeit v) {
    const auto datei = Vorwarnzeit_Datei(u);
    if (!datei) return "Die Einstellung kann nicht gespeichert werden: der Benutzerordner ist unbekannt.";
    const fs::path pfad(*datei);
    const std::string fehlschlag = "Die Einstellung „" + *datei + "“ konnte nicht gespeichert werden";
    std::error_code ec;
    fs::create_directories(pfad.parent_path(), ec);
    if (ec) return fehlschlag + ": " + ec.message() + ".";
    // A file of our own beside it, renamed over the setting: a reader sees the old line or
    // the new one, never half of one.
    std::string vorlage = (pfad.parent_path() / ".vorwarnung.XXXXXX").string();
    // mkstemp fills in the XXXXXX and creates the file exclusively, in the setting's own folder,
    // so that the rename stays on one file system.
    const int fd = ::mkstemp(vorlage.data());
    if (fd < 0) return fehlschlag + ": " + std::strerror(errno) + ".";
    const std::string zeile = Vorwarnzeit_Text(v) + "\n";
    const bool geschrieben = ::write(fd, zeile.data(), zeile.size()) == static_cast<ssize_t>(zeile.size()) &&
                             ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    const int fehler = errno;
    if (::close(fd) != 0 || !geschrieben || ::rename(vorlage.c_str(), datei->c_str()) != 0) {
        // If writing failed, the saved errno is reported; otherwise the errno of the close or
        // rename that failed.
        const int grund = geschrieben ? errno : fehler;
        ::unlink(vorlage.c_str());
        return fehlschlag + ": " + std::strerror(grund) + ".";
    }
    return {};
}

#endif

} // namespace plattform
