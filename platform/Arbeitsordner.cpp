/*
 * Decides which folder a program of the suite works in, then checks, creates or enters that
 * folder. Aufruf_Lesen turns the arguments into an Aufruf, and Arbeitsordner_Waehlen weighs it
 * against an Umgebung to produce an Ordnerwahl. The Umgebung comes from systemUmgebung for the
 * real process, or is filled by tests. Arbeitsordner_Bereitstellen and Arbeitsordner_Betreten then
 * act on that choice. Each failure comes back as a German sentence in a fehler field, not as an
 * exception, and Ursache turns error codes into causes a user can act on. Einstellungsdatei and
 * Zustandsdatei use the same home-folder rule for the suite's other files.
 */
#include "Arbeitsordner.h"
#include "Pfade.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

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

// Only wraps s in German quotation marks for messages; nothing inside s is escaped.
std::string Zitat(const std::string& s) { return "„" + s + "“"; }

#ifdef _WIN32
// Where the working folder lies on a server, Windows users connect a network drive.
constexpr const char* Laufwerk_Frage = "Ist das Netzlaufwerk verbunden?";
#else
constexpr const char* Laufwerk_Frage = "Ist das Laufwerk eingebunden?";
#endif

// Why a step on a folder failed, in words a user can act on.
std::string Ursache(const std::error_code& ec) {
    // Comparing an error_code with a std::errc value matches whether the filesystem library
    // reported it in the generic or the system category.
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) return "keine Berechtigung";
    if (ec == std::errc::read_only_file_system) return "das Laufwerk ist schreibgeschützt";
    if (ec == std::errc::no_space_on_device) return "das Laufwerk ist voll";
    if (ec == std::errc::no_such_file_or_directory) return "ein Ordner auf dem Weg dorthin fehlt";
    if (ec == std::errc::not_a_directory) return "ein Teil des Pfades ist kein Ordner";
    if (ec == std::errc::filename_too_long) return "der Pfad ist zu lang";
    if (ec == std::errc::too_many_symbolic_link_levels) return "zu viele Verweise hintereinander";
    // A network or FUSE mount whose server went away.
    bool getrennt = ec == std::errc::not_connected || ec == std::errc::io_error || ec == std::errc::host_unreachable ||
                    ec == std::errc::timed_out;
#ifdef ESTALE
    // ESTALE, a stale handle on a network mount, has no std::errc name, so its raw value is
    // compared in both categories.
    getrennt = getrennt || (ec.category() == std::generic_category() && ec.value() == ESTALE) ||
               (ec.category() == std::system_category() && ec.value() == ESTALE);
#endif
    if (getrennt) return std::string("das Laufwerk antwortet nicht. ") + Laufwerk_Frage;
    // Any other code falls back to the system's own message text, which need not be German.
    return ec.message();
}

// What keeps a relative name from being found: the current folder is unknown.
std::string Aktuell_Unbekannt(const std::error_code& ec) {
    if (ec == std::errc::no_such_file_or_directory) return "den aktuellen Ordner gibt es nicht mehr";
    if (ec == std::errc::permission_denied) return "für den aktuellen Ordner fehlt die Berechtigung";
    // An unset ec still yields a whole sentence, with "unbekannt" as the cause.
    return "der aktuelle Ordner lässt sich nicht bestimmen (" + (ec ? Ursache(ec) : std::string("unbekannt")) + ")";
}

// The folder on the way to ordner into which this user may not look, so that a message can
// name it; ordner's parent when none of them says so.
fs::path Ohne_Zugang(const fs::path& ordner) {
    fs::path teil;
    // Builds the path one component at a time: for /srv/a/b it checks "/", "/srv", "/srv/a",
    // "/srv/a/b". The status of a path fails with permission_denied when a folder above it may not
    // be searched.
    for (const fs::path& stueck : ordner) {
        const fs::path weiter = teil / stueck;
        std::error_code ec;
        static_cast<void>(fs::status(weiter, ec));
        // teil is the last prefix that could still be checked, so it is the folder refusing
        // access; when the very first component fails, that component itself is named.
        if (ec == std::errc::permission_denied) return teil.empty() ? weiter : teil;
        teil = weiter;
    }
    // No prefix reported permission_denied, so the parent is named as the likeliest folder.
    return ordner.parent_path();
}

#ifdef _WIN32
// A drive path or a share. libstdc++'s is_absolute() does not take a share (\\\\nas\\haus),
// the form a household's folder on a network most often has.
bool Ist_Absolut(const fs::path& p) {
    const std::wstring s = p.wstring();
    const auto trenner = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    // Accepts "C:\x" and "C:/x"; "C:x", which is relative to the drive's current folder, is
    // refused.
    if (s.size() >= 3 && s[1] == L':' && trenner(s[2])) return true;
    // A share "\\nas\haus" passes; "\\\x" and a single leading separator do not.
    return s.size() >= 3 && trenner(s[0]) && trenner(s[1]) && !trenner(s[2]);
}
#else
bool Ist_Absolut(const fs::path& p) { return p.is_absolute(); }
#endif

// A path given in the environment counts only when it is absolute (XDG rule).
std::optional<fs::path> Absolut(const std::optional<std::string>& wert) {
    // An empty variable counts as unset, so it falls back to the default just like a missing one.
    if (!wert || wert->empty()) return std::nullopt;
    const fs::path p = Pfad(*wert);
    if (!Ist_Absolut(p)) return std::nullopt;
    // Normalising removes "." and "..", e.g. "/a/./b/../c" becomes "/a/c".
    return p.lexically_normal();
}

// Gives the normalised text without trailing separators; the size check keeps a lone "/" as it is,
// e.g. "/srv/daten/" becomes "/srv/daten".
std::string Ohne_Schraegstrich(fs::path p) {
#ifdef _WIN32
    // lexically_normal() makes a share's \\nas into \nas, a folder on the current drive.
    const std::string roh = Pfadtext(p);
    if (roh.size() >= 3 && (roh[0] == '\\' || roh[0] == '/') && (roh[1] == '\\' || roh[1] == '/')) {
        // The two leading separators are taken off, the rest is normalised, then "\\" is put back:
        // "\\nas\haus\..\x\" becomes "\\nas\x".
        std::string rest = Pfadtext(Pfad(roh.substr(2)).lexically_normal());
        while (!rest.empty() && (rest.back() == '/' || rest.back() == '\\'))
            rest.pop_back();
        return "\\\\" + rest;
    }
#endif
    std::string s = Pfadtext(p.lexically_normal());
    while (s.size() > 1 && (s.back() == '/' || s.back() == '\\'))
        s.pop_back();
    return s;
}

#ifdef _WIN32
// Reads in two calls: the first asks only for the size in bytes, the second reads into a buffer of
// that size.
std::optional<std::wstring> Registerwert(HKEY wurzel, const wchar_t* schluessel, const wchar_t* name) {
    DWORD groesse = 0;
    // REG_SZ also takes an expandable value, expanded (%USERPROFILE%\\Wochora, say).
    const DWORD arten = RRF_RT_REG_SZ;
    // A missing value, a failed query and a size of zero all give nothing.
    if (::RegGetValueW(wurzel, schluessel, name, arten, nullptr, nullptr, &groesse) != ERROR_SUCCESS || groesse == 0)
        return std::nullopt;
    // groesse is in bytes, so dividing by sizeof(wchar_t) gives characters; the extra one leaves
    // room for a terminator.
    std::wstring w(groesse / sizeof(wchar_t) + 1, L'\0');
    groesse = static_cast<DWORD>(w.size() * sizeof(wchar_t));
    if (::RegGetValueW(wurzel, schluessel, name, arten, nullptr, w.data(), &groesse) != ERROR_SUCCESS)
        return std::nullopt;
    // The reported size counts the terminating null, so the text is cut at the first null instead.
    w.resize(::wcsnlen(w.data(), w.size()));
    return w;
}

// A folder as Windows compares it: full, long names, no trailing separator, any case.
std::wstring Vergleichbar(const std::wstring& ordner) {
    if (ordner.empty()) return {};
    // 32768 wide characters is the longest path the Unicode Windows calls accept.
    std::wstring voll(32768, L'\0');
    DWORD n = ::GetFullPathNameW(ordner.c_str(), static_cast<DWORD>(voll.size()), voll.data(), nullptr);
    // A result at least as large as the buffer is the size needed rather than a path, so it counts
    // as failure; the empty result then never matches in Installiert_Laut.
    if (n == 0 || n >= voll.size()) return {};
    voll.resize(n);
    std::wstring lang(32768, L'\0');
    n = ::GetLongPathNameW(voll.c_str(), lang.data(), static_cast<DWORD>(lang.size()));
    // GetLongPathNameW fails for a path that does not exist, and then the full path in its given
    // form is kept.
    if (n > 0 && n < lang.size()) voll.assign(lang.data(), n);
    // The limit of 3 keeps a drive root such as "C:\".
    while (voll.size() > 3 && (voll.back() == L'\\' || voll.back() == L'/'))
        voll.pop_back();
    ::CharUpperBuffW(voll.data(), static_cast<DWORD>(voll.size()));
    return voll;
}
#endif

std::string Ohne_Leerraum_Am_Ende(std::string z) {
    // Only trailing carriage returns, spaces and tabs go, so a line saved with Windows line ends
    // still works; leading blanks stay.
    while (!z.empty() && (z.back() == '\r' || z.back() == ' ' || z.back() == '\t'))
        z.pop_back();
    return z;
}

#ifdef _WIN32
// The user's own folder on Windows: the setting, else %APPDATA%\Wochora.
Ordnerwahl Windows_Benutzerordner(const Umgebung& u) {
    Ordnerwahl w;
    // An unset value, or one that is blank after trimming, falls through to %APPDATA%; a value
    // that is set but relative is an error, not a fallback.
    if (auto e = u.einstellung ? u.einstellung() : std::nullopt) {
        const std::string z = Ohne_Leerraum_Am_Ende(*e);
        if (!z.empty()) {
            if (!Ist_Absolut(Pfad(z))) {
                w.fehler =
                    "In der Einstellung „HKEY_CURRENT_USER\\Software\\Wochora\\Ordner“ steht kein absoluter Pfad: " +
                    Zitat(z) + ".";
                return w;
            }
            w.ordner = Ohne_Schraegstrich(Pfad(z));
            w.anlegen = false;
            w.eingestellt = "„HKEY_CURRENT_USER\\Software\\Wochora\\Ordner“";
            return w;
        }
    }
    // APPDATA must hold an absolute path; otherwise the error below applies.
    if (auto daten = Absolut(u.variable("APPDATA"))) {
        w.ordner = Ohne_Schraegstrich(*daten / "Wochora");
        // eigener makes Arbeitsordner_Bereitstellen create the folder together with its parents.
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
    // Reading stops at the first error, so the message names the first bad argument and later ones
    // are not looked at.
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
                // A trailing "--ordner" with nothing after it leaves wert empty, which gives the
                // error below.
                if (i + 1 < argumente.size()) wert = argumente[++i];
            } else {
                // Skips the nine characters of "--ordner=", so "--ordner=" alone gives an empty
                // value as well.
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

namespace {
// The XDG rule for a base folder: the variable where it holds an absolute path, else the
// default below the home folder, HOME from the account where it is unset.
std::optional<std::string> Benutzerdatei(const Umgebung& u, const char* variable, const fs::path& standard,
                                         const std::string& name) {
    fs::path heim;
    // A set HOME wins over the account. Unlike Arbeitsordner_Waehlen, a relative home here gives
    // nothing instead of an error.
    if (auto h = u.variable("HOME"); h && !h->empty())
        heim = *h;
    else if (auto konto = u.heimAusKonto ? u.heimAusKonto() : std::nullopt)
        heim = *konto;
    if (heim.empty() || !heim.is_absolute()) return std::nullopt;
    // With HOME=/home/anna, XDG_CONFIG_HOME unset and name "ordner", the result is
    // /home/anna/.config/wochora/ordner.
    const fs::path basis = Absolut(u.variable(variable)).value_or(heim / standard);
    return Pfadtext((basis / "wochora" / name).lexically_normal());
}
} // namespace

std::optional<std::string> Einstellungsdatei(const Umgebung& u, const std::string& name) {
    return Benutzerdatei(u, "XDG_CONFIG_HOME", ".config", name);
}

std::optional<std::string> Zustandsdatei(const Umgebung& u, const std::string& name) {
    return Benutzerdatei(u, "XDG_STATE_HOME", fs::path(".local") / "state", name);
}

bool Eigenen_Ordner_Anlegen(const std::string& pfad, std::error_code& ec) {
    const fs::path ziel = Pfad(pfad);
    ec.clear();
#ifndef _WIN32
    // Part by part with its rights from the start: no moment in which another user could
    // enter a new folder, and no process-wide umask changed under other threads.
    std::vector<fs::path> fehlend;
    // Walks upward and collects each missing path: for /h/a/.local/share/Wochora, with /h/a/.local
    // present, it collects Wochora, then share. symlink_status counts a dangling link as present,
    // so no folder is made in its place.
    for (fs::path p = ziel; !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path()) {
        fehlend.push_back(p);
        // The root is its own parent, which ends the walk there.
        if (p == p.parent_path()) break;
    }
    // A path whose status could not be read was counted as missing; that error is dropped so ec
    // reports only what mkdir says.
    ec.clear();
    for (auto it = fehlend.rbegin(); it != fehlend.rend(); ++it)
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            ec = std::error_code(errno, std::generic_category());
            return false;
        }
#else
    fs::create_directories(ziel, ec);
#endif
    std::error_code da;
    const bool ordner = fs::is_directory(ziel, da);
    // When something other than a folder sits at pfad and no error was recorded, ec becomes
    // not_a_directory.
    if (!ordner && !ec) ec = std::make_error_code(std::errc::not_a_directory);
    return ordner;
}

Ordnerwahl Arbeitsordner_Waehlen(const Aufruf& aufruf, const Umgebung& u) {
    Ordnerwahl w;
    const fs::path hier = Pfad(u.aktuell);
    if (aufruf.ordner) {
        const fs::path genannt = Pfad(*aufruf.ordner);
        // Without the current folder a relative name would end up as a folder of no name.
        if (u.aktuell.empty() && !Ist_Absolut(genannt)) {
            w.fehler = "Der Ordner " + Zitat(*aufruf.ordner) + " ist relativ angegeben, aber " +
                       Aktuell_Unbekannt(u.aktuellFehler) + ". Bitte einen absoluten Pfad angeben.";
            return w;
        }
        // Joining with an absolute name yields that name, so only a relative one is joined: hier
        // "/home/anna" and "--ordner Woche" give "/home/anna/Woche". anlegen stays true, so only
        // its last part may be created.
        w.ordner = Ohne_Schraegstrich(hier / genannt);
        return w;
    }
    // installiert is consulted only when set; on Linux only --benutzerordner leads on to the
    // user's folder.
    if (!aufruf.benutzerordner && !(u.installiert && u.installiert())) {
        // Not installed: the folder it was started in, as it is.
        if (u.aktuell.empty()) {
            w.fehler =
                "Das Programm soll im aktuellen Ordner arbeiten, aber " + Aktuell_Unbekannt(u.aktuellFehler) + ".";
            return w;
        }
        w.ordner = Ohne_Schraegstrich(hier);
        w.anlegen = false;
        return w;
    }
    if (auto umgebung = u.variable("WOCHORA_ORDNER"); umgebung && !umgebung->empty()) {
        // Read relative to the current folder, the one setting would name one folder when
        // started from the menu and another from a terminal elsewhere.
        if (!Ist_Absolut(Pfad(*umgebung))) {
            w.fehler = "WOCHORA_ORDNER ist kein absoluter Pfad: " + Zitat(*umgebung) + ".";
            return w;
        }
        w.ordner = Ohne_Schraegstrich(Pfad(*umgebung));
        w.anlegen = false;
        w.eingestellt = "WOCHORA_ORDNER";
        return w;
    }
#ifdef _WIN32
    // On Windows the steps below never run; the registry setting and %APPDATA% take their place.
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

    const std::string einstellung = Einstellungsdatei(u, "ordner").value_or("");
    // A blank first line counts as no setting and leads to the default.
    if (auto zeile = u.ersteZeile(einstellung)) {
        const std::string z = Ohne_Leerraum_Am_Ende(*zeile);
        if (!z.empty()) {
            if (!fs::path(z).is_absolute()) {
                w.fehler = "In " + Zitat(einstellung) + " steht kein absoluter Pfad: " + Zitat(z) + ".";
                return w;
            }
            w.ordner = Ohne_Schraegstrich(z);
            w.anlegen = false;
            w.eingestellt = Zitat(einstellung);
            return w;
        }
    }

    // HOME=/home/anna with XDG_DATA_HOME unset gives /home/anna/.local/share/Wochora, created with
    // owner-only rights.
    const fs::path daten = Absolut(u.variable("XDG_DATA_HOME")).value_or(heim / ".local" / "share");
    w.ordner = Ohne_Schraegstrich(daten / "Wochora");
    w.eigener = true;
    return w;
}

Umgebung systemUmgebung() {
    Umgebung u;
    u.variable = [](const char* name) -> std::optional<std::string> {
#ifdef _WIN32
        // The process's own block in UTF-16; the C library's narrow copy is in the code page.
        const std::wstring n = Breit(name);
        std::wstring wert(256, L'\0');
        // When the value fits, the call returns its length without the terminator; otherwise it
        // returns the size needed, the buffer grows, and the call is repeated, since the value can
        // change between calls.
        for (;;) {
            ::SetLastError(ERROR_SUCCESS);
            const DWORD l = ::GetEnvironmentVariableW(n.c_str(), wert.data(), static_cast<DWORD>(wert.size()));
            // A return of 0 means either unset or set but empty; clearing the last error
            // beforehand is what tells the two apart.
            if (l == 0) {
                if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
                return std::string();
            }
            if (l < wert.size()) {
                wert.resize(l);
                return Schmal(wert);
            }
            wert.resize(l);
        }
#else
        // A variable set to nothing gives an empty string, not nothing.
        if (const char* w = std::getenv(name)) return std::string(w);
        return std::nullopt;
#endif
    };
    u.heimAusKonto = []() -> std::optional<std::string> {
#ifndef _WIN32
        // The account's home comes from the user database, looked up by the real user id.
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return std::string(pw->pw_dir);
#endif
        return std::nullopt;
    };
    u.ersteZeile = [](const std::string& datei) -> std::optional<std::string> {
        std::ifstream f(Pfad(datei));
        std::string zeile;
        // Only the first line is read; a trailing carriage return stays for the caller to trim.
        if (!f || !std::getline(f, zeile)) return std::nullopt;
        return zeile;
    };
    std::error_code ec;
    const fs::path aktuell = fs::current_path(ec);
    // On failure aktuell stays empty and the cause is kept, so Arbeitsordner_Waehlen can refuse a
    // relative name with a reason.
    if (ec)
        u.aktuellFehler = ec;
    else
        u.aktuell = Pfadtext(aktuell);
#ifdef _WIN32
    u.installiert = [] {
        std::wstring exe(32768, L'\0');
        const DWORD n = ::GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        // A length equal to the buffer size means the path was cut off, so the program counts as
        // not installed.
        if (n == 0 || n >= exe.size()) return false;
        exe.resize(n);
        return Installiert_Laut(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wochora",
                                exe.substr(0, exe.find_last_of(L'\\')));
    };
    u.einstellung = [] { return Einstellung_Laut(L"Software\\Wochora"); };
#endif
    return u;
}

#ifdef _WIN32

std::optional<std::string> Einstellung_Laut(const std::wstring& schluessel) {
    // An expandable value is expanded here (%USERPROFILE%\Wochora, say).
    const auto wert = Registerwert(HKEY_CURRENT_USER, schluessel.c_str(), L"Ordner");
    if (!wert) return std::nullopt;
    return Schmal(*wert);
}

bool Installiert_Laut(const std::wstring& schluessel, const std::wstring& programmordner) {
    const std::wstring hier = Vergleichbar(programmordner);
    // If the program's own folder cannot be resolved, the program never counts as installed.
    if (hier.empty()) return false;
    // Per-user entries come first, then per-machine ones; a match in either is enough.
    for (HKEY wurzel : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        if (auto ort = Registerwert(wurzel, schluessel.c_str(), L"InstallLocation"); ort && Vergleichbar(*ort) == hier)
            return true;
        // An older per-machine installation named only its uninstaller, which lies in the
        // program folder: "C:\Program Files\Wochora\Deinstallieren.exe".
        if (auto aufruf = Registerwert(wurzel, schluessel.c_str(), L"UninstallString")) {
            std::wstring a = *aufruf;
            // A quoted uninstaller path is taken up to its closing quote, which drops arguments
            // such as " /S"; without a closing quote the rest of the string is kept.
            if (a.size() > 1 && a.front() == L'"') a = a.substr(1, a.find(L'"', 1) - 1);
            if (const auto schnitt = a.find_last_of(L'\\');
                schnitt != std::wstring::npos && Vergleichbar(a.substr(0, schnitt)) == hier)
                return true;
        }
    }
    return false;
}

#endif

Wechsel Arbeitsordner_Bereitstellen(const Ordnerwahl& wahl, bool pruefenNur) {
    Wechsel w;
    const fs::path ordner = Pfad(wahl.ordner);
    const std::string name = Zitat(wahl.ordner);
    std::error_code ec;
    // The type decides the branch: missing, unreadable, not a folder, or a folder that already
    // exists, which needs nothing.
    const auto art = fs::status(ordner, ec).type();
    if (art == fs::file_type::not_found) {
        // With pruefenNur a missing folder is reported only through fehlt; without it, a folder
        // that may not be created is also an error.
        if (pruefenNur || !wahl.anlegen) {
            w.fehlt = true;
            if (pruefenNur) return w;
            w.fehler = "Der Arbeitsordner " + name + " fehlt.";
            if (!wahl.eingestellt.empty())
                w.fehler += std::string(" ") + Laufwerk_Frage + " Er ist in " + wahl.eingestellt +
                            " eingestellt und wird nicht angelegt.";
            return w;
        }
        const fs::path oben = ordner.parent_path();
        if (wahl.eigener) {
            // Its result is not checked here: if the parents could not be made, create_directory
            // below fails, and that error is reported.
            Eigenen_Ordner_Anlegen(Pfadtext(oben), ec);
        } else if (!fs::is_directory(oben, ec)) {
            w.fehler = "Der Ordner " + Zitat(Pfadtext(oben)) + ", in dem der Arbeitsordner liegen soll, fehlt. " +
                       Laufwerk_Frage;
            return w;
        }
        // ec may still hold what the earlier steps left, so it is cleared to report only
        // create_directory's own failure.
        ec.clear();
        // false also comes back when another process created the folder meanwhile, so success is
        // judged by whether a folder is there now.
        if (!fs::create_directory(ordner, ec)) {
            std::error_code da;
            if (!fs::is_directory(ordner, da)) {
                w.fehler = "Der Arbeitsordner " + name + " konnte nicht angelegt werden: " +
                           Ursache(ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory)) + ".";
                return w;
            }
        }
    } else if (art == fs::file_type::none || art == fs::file_type::unknown) {
        if (ec == std::errc::permission_denied) {
            w.fehler = "Der Arbeitsordner " + name + " ist nicht erreichbar: für den Ordner " +
                       Zitat(Pfadtext(Ohne_Zugang(ordner))) + " fehlt die Berechtigung.";
        } else {
            w.fehler = "Der Arbeitsordner " + name + " kann nicht geprüft werden: " + Ursache(ec) + ".";
        }
        return w;
    } else if (art != fs::file_type::directory) {
        w.fehler = name + " ist kein Ordner.";
        return w;
    }
    return w;
}

Wechsel Arbeitsordner_Betreten(const Ordnerwahl& wahl, bool pruefenNur) {
    Wechsel w = Arbeitsordner_Bereitstellen(wahl, pruefenNur);
    // The process's folder changes only after a full success, and never with pruefenNur.
    if (pruefenNur || w.fehlt || !w.fehler.empty()) return w;
    std::error_code ec;
    // This changes the working folder of the whole process, for all threads and for every relative
    // path opened later.
    fs::current_path(Pfad(wahl.ordner), ec);
    if (ec) w.fehler = "Der Arbeitsordner " + Zitat(wahl.ordner) + " kann nicht betreten werden: " + Ursache(ec) + ".";
    return w;
}

} // namespace plattform
