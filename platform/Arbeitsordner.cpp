#include "Arbeitsordner.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace plattform {

namespace {

std::string Zitat(const std::string& s) { return "„" + s + "“"; }

#ifdef _WIN32
// A drive path or a share. libstdc++'s is_absolute() does not take a share (\\\\nas\\haus),
// the form a household's folder on a network most often has.
bool Ist_Absolut(const fs::path& p) {
    const std::wstring s = p.wstring();
    const auto trenner = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (s.size() >= 3 && s[1] == L':' && trenner(s[2])) return true;
    return s.size() >= 3 && trenner(s[0]) && trenner(s[1]) && !trenner(s[2]);
}
#else
bool Ist_Absolut(const fs::path& p) { return p.is_absolute(); }
#endif

// A path given in the environment counts only when it is absolute (XDG rule).
std::optional<fs::path> Absolut(const std::optional<std::string>& wert) {
    if (!wert || wert->empty()) return std::nullopt;
    fs::path p(*wert);
    if (!Ist_Absolut(p)) return std::nullopt;
    return p.lexically_normal();
}

std::string Ohne_Schraegstrich(fs::path p) {
#ifdef _WIN32
    // lexically_normal() makes a share's \\nas into \nas, a folder on the current drive.
    const std::string roh = p.string();
    if (roh.size() >= 3 && (roh[0] == '\\' || roh[0] == '/') && (roh[1] == '\\' || roh[1] == '/')) {
        std::string rest = fs::path(roh.substr(2)).lexically_normal().string();
        while (!rest.empty() && (rest.back() == '/' || rest.back() == '\\'))
            rest.pop_back();
        return "\\\\" + rest;
    }
#endif
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && (s.back() == '/' || s.back() == '\\'))
        s.pop_back();
    return s;
}

#ifdef _WIN32
// The process's narrow strings (arguments, environment, the paths the store opens) are in
// its ANSI code page, which the programs' manifest makes UTF-8.
std::string Schmal(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::optional<std::wstring> Registerwert(HKEY wurzel, const wchar_t* schluessel, const wchar_t* name) {
    DWORD groesse = 0;
    // REG_SZ also takes an expandable value, expanded (%USERPROFILE%\\Wochora, say).
    const DWORD arten = RRF_RT_REG_SZ;
    if (::RegGetValueW(wurzel, schluessel, name, arten, nullptr, nullptr, &groesse) != ERROR_SUCCESS || groesse == 0)
        return std::nullopt;
    std::wstring w(groesse / sizeof(wchar_t) + 1, L'\0');
    groesse = static_cast<DWORD>(w.size() * sizeof(wchar_t));
    if (::RegGetValueW(wurzel, schluessel, name, arten, nullptr, w.data(), &groesse) != ERROR_SUCCESS)
        return std::nullopt;
    w.resize(::wcsnlen(w.data(), w.size()));
    return w;
}

// A folder as Windows compares it: full, long names, no trailing separator, any case.
std::wstring Vergleichbar(const std::wstring& ordner) {
    if (ordner.empty()) return {};
    std::wstring voll(32768, L'\0');
    DWORD n = ::GetFullPathNameW(ordner.c_str(), static_cast<DWORD>(voll.size()), voll.data(), nullptr);
    if (n == 0 || n >= voll.size()) return {};
    voll.resize(n);
    std::wstring lang(32768, L'\0');
    n = ::GetLongPathNameW(voll.c_str(), lang.data(), static_cast<DWORD>(lang.size()));
    if (n > 0 && n < lang.size()) voll.assign(lang.data(), n);
    while (voll.size() > 3 && (voll.back() == L'\\' || voll.back() == L'/'))
        voll.pop_back();
    ::CharUpperBuffW(voll.data(), static_cast<DWORD>(voll.size()));
    return voll;
}
#endif

std::string Ohne_Leerraum_Am_Ende(std::string z) {
    while (!z.empty() && (z.back() == '\r' || z.back() == ' ' || z.back() == '\t'))
        z.pop_back();
    return z;
}

#ifdef _WIN32
// The user's own folder on Windows: the setting, else %APPDATA%\Wochora.
Ordnerwahl Windows_Benutzerordner(const Umgebung& u) {
    Ordnerwahl w;
    if (auto e = u.einstellung ? u.einstellung() : std::nullopt) {
        const std::string z = Ohne_Leerraum_Am_Ende(*e);
        if (!z.empty()) {
            if (!Ist_Absolut(z)) {
                w.fehler =
                    "In der Einstellung „HKEY_CURRENT_USER\\Software\\Wochora\\Ordner“ steht kein absoluter Pfad: " +
                    Zitat(z) + ".";
                return w;
            }
            w.ordner = Ohne_Schraegstrich(z);
            return w;
        }
    }
    if (auto daten = Absolut(u.variable("APPDATA"))) {
        w.ordner = Ohne_Schraegstrich(*daten / "Wochora");
        w.eigener = true;
        return w;
    }
    w.fehler = "Der Benutzerordner ist unbekannt: APPDATA ist nicht gesetzt.";
    return w;
}
#endif

} // namespace

Aufruf Aufruf_Lesen(const std::vector<std::string>& argumente, bool anmeldungErlaubt) {
    Aufruf a;
    for (std::size_t i = 0; i < argumente.size() && a.fehler.empty(); ++i) {
        const std::string& arg = argumente[i];
        if (arg == "--help" || arg == "-h") {
            a.hilfe = true;
        } else if (arg == "--version") {
            a.version = true;
        } else if (arg == "--benutzerordner") {
            a.benutzerordner = true;
        } else if (arg == "--anmeldung" && anmeldungErlaubt) {
            a.anmeldung = true;
        } else if (arg == "--ordner" || arg.rfind("--ordner=", 0) == 0) {
            std::string wert;
            if (arg == "--ordner") {
                if (i + 1 < argumente.size()) wert = argumente[++i];
            } else {
                wert = arg.substr(9);
            }
            if (wert.empty())
                a.fehler = "--ordner braucht einen Ordner.";
            else if (a.ordner)
                a.fehler = "--ordner ist zweimal angegeben.";
            else
                a.ordner = wert;
        } else {
            a.fehler = "Unbekanntes Argument " + Zitat(arg) + ".";
        }
    }
    return a;
}

Ordnerwahl Arbeitsordner_Waehlen(const Aufruf& aufruf, const Umgebung& u) {
    Ordnerwahl w;
    const fs::path hier(u.aktuell);
    if (aufruf.ordner) {
        w.ordner = Ohne_Schraegstrich(hier / *aufruf.ordner);
        return w;
    }
    if (!aufruf.benutzerordner && !(u.installiert && u.installiert())) {
        // Not installed: the folder it was started in, as it is.
        w.ordner = Ohne_Schraegstrich(hier);
        w.anlegen = false;
        return w;
    }
    if (auto umgebung = u.variable("WOCHORA_ORDNER"); umgebung && !umgebung->empty()) {
        w.ordner = Ohne_Schraegstrich(hier / *umgebung);
        return w;
    }
#ifdef _WIN32
    return Windows_Benutzerordner(u);
#endif

    // HOME as the XDG rules read it; a shell without one (cron, su -) gets the account's.
    fs::path heim;
    if (auto h = u.variable("HOME"); h && !h->empty()) {
        heim = *h;
        if (!heim.is_absolute()) {
            w.fehler = "HOME ist kein absoluter Pfad: " + Zitat(*h) + ".";
            return w;
        }
    } else if (auto konto = u.heimAusKonto(); konto && fs::path(*konto).is_absolute()) {
        heim = *konto;
    } else {
        w.fehler = "Der Benutzerordner ist unbekannt: HOME ist nicht gesetzt.";
        return w;
    }

    const fs::path einstellungen = Absolut(u.variable("XDG_CONFIG_HOME")).value_or(heim / ".config");
    const std::string einstellung = (einstellungen / "wochora" / "ordner").string();
    if (auto zeile = u.ersteZeile(einstellung)) {
        const std::string z = Ohne_Leerraum_Am_Ende(*zeile);
        if (!z.empty()) {
            if (!fs::path(z).is_absolute()) {
                w.fehler = "In " + Zitat(einstellung) + " steht kein absoluter Pfad: " + Zitat(z) + ".";
                return w;
            }
            w.ordner = Ohne_Schraegstrich(z);
            return w;
        }
    }

    const fs::path daten = Absolut(u.variable("XDG_DATA_HOME")).value_or(heim / ".local" / "share");
    w.ordner = Ohne_Schraegstrich(daten / "Wochora");
    w.eigener = true;
    return w;
}

Umgebung systemUmgebung() {
    Umgebung u;
    u.variable = [](const char* name) -> std::optional<std::string> {
        if (const char* w = std::getenv(name)) return std::string(w);
        return std::nullopt;
    };
    u.heimAusKonto = []() -> std::optional<std::string> {
#ifndef _WIN32
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return std::string(pw->pw_dir);
#endif
        return std::nullopt;
    };
    u.ersteZeile = [](const std::string& datei) -> std::optional<std::string> {
        std::ifstream f(datei);
        std::string zeile;
        if (!f || !std::getline(f, zeile)) return std::nullopt;
        return zeile;
    };
    std::error_code ec;
    u.aktuell = fs::current_path(ec).string();
#ifdef _WIN32
    u.installiert = [] {
        std::wstring exe(32768, L'\0');
        const DWORD n = ::GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0 || n >= exe.size()) return false;
        exe.resize(n);
        return Installiert_Laut(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wochora",
                                exe.substr(0, exe.find_last_of(L'\\')));
    };
    u.einstellung = []() -> std::optional<std::string> {
        // An expandable value is expanded here (%USERPROFILE%\Wochora, say).
        const auto wert = Registerwert(HKEY_CURRENT_USER, L"Software\\Wochora", L"Ordner");
        if (!wert) return std::nullopt;
        return Schmal(*wert);
    };
#endif
    return u;
}

#ifdef _WIN32

bool Installiert_Laut(const std::wstring& schluessel, const std::wstring& programmordner) {
    const std::wstring hier = Vergleichbar(programmordner);
    if (hier.empty()) return false;
    for (HKEY wurzel : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        if (auto ort = Registerwert(wurzel, schluessel.c_str(), L"InstallLocation"); ort && Vergleichbar(*ort) == hier)
            return true;
        // An older per-machine installation named only its uninstaller, which lies in the
        // program folder: "C:\Program Files\Wochora\Deinstallieren.exe".
        if (auto aufruf = Registerwert(wurzel, schluessel.c_str(), L"UninstallString")) {
            std::wstring a = *aufruf;
            if (a.size() > 1 && a.front() == L'"') a = a.substr(1, a.find(L'"', 1) - 1);
            if (const auto schnitt = a.find_last_of(L'\\');
                schnitt != std::wstring::npos && Vergleichbar(a.substr(0, schnitt)) == hier)
                return true;
        }
    }
    return false;
}

#endif

Wechsel Arbeitsordner_Betreten(const Ordnerwahl& wahl, bool pruefenNur) {
    Wechsel w;
    const fs::path ordner(wahl.ordner);
    std::error_code ec;
    const auto art = fs::status(ordner, ec).type();
    if (art == fs::file_type::not_found) {
        if (pruefenNur || !wahl.anlegen) {
            w.fehlt = true;
            if (!pruefenNur) w.fehler = "Der Arbeitsordner " + Zitat(wahl.ordner) + " fehlt.";
            return w;
        }
        const fs::path oben = ordner.parent_path();
        if (wahl.eigener) {
#ifndef _WIN32
            // The user's own data folders are private (XDG rule); umask may narrow further.
            const mode_t alt = ::umask(077);
            fs::create_directories(oben, ec);
            ::umask(alt);
#else
            fs::create_directories(oben, ec);
#endif
        } else if (!fs::is_directory(oben, ec)) {
            w.fehler = "Der Ordner " + Zitat(oben.string()) + ", in dem der Arbeitsordner liegen soll, fehlt. " +
                       "Ist das Laufwerk eingebunden?";
            return w;
        }
        ec.clear();
        if (!fs::create_directory(ordner, ec) && !fs::is_directory(ordner)) {
            w.fehler = "Der Arbeitsordner " + Zitat(wahl.ordner) + " konnte nicht angelegt werden.";
            return w;
        }
    } else if (art == fs::file_type::none || art == fs::file_type::unknown) {
        w.fehler = "Der Arbeitsordner " + Zitat(wahl.ordner) + " kann nicht geprüft werden.";
        return w;
    } else if (art != fs::file_type::directory) {
        w.fehler = Zitat(wahl.ordner) + " ist kein Ordner.";
        return w;
    }
    if (pruefenNur) return w;
    fs::current_path(ordner, ec);
    if (ec) w.fehler = "Der Arbeitsordner " + Zitat(wahl.ordner) + " kann nicht betreten werden.";
    return w;
}

} // namespace plattform
