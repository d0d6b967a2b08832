#include "Arbeitsordner.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace plattform {

namespace {

std::string Zitat(const std::string& s) { return "„" + s + "“"; }

// A path given in the environment counts only when it is absolute (XDG rule).
std::optional<fs::path> Absolut(const std::optional<std::string>& wert) {
    if (!wert || wert->empty()) return std::nullopt;
    fs::path p(*wert);
    if (!p.is_absolute()) return std::nullopt;
    return p.lexically_normal();
}

std::string Ohne_Schraegstrich(fs::path p) {
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && (s.back() == '/' || s.back() == '\\'))
        s.pop_back();
    return s;
}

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
    if (!aufruf.benutzerordner) {
        // Started directly: the folder it was started in, as it is.
        w.ordner = Ohne_Schraegstrich(hier);
        w.anlegen = false;
        return w;
    }
    if (auto umgebung = u.variable("WOCHORA_ORDNER"); umgebung && !umgebung->empty()) {
        w.ordner = Ohne_Schraegstrich(hier / *umgebung);
        return w;
    }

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
        std::string z = *zeile;
        while (!z.empty() && (z.back() == '\r' || z.back() == ' ' || z.back() == '\t'))
            z.pop_back();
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
    return u;
}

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
