// The platform layer on Windows: files, their times and the clock.
#include "Plattform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <utility>

namespace plattform {
namespace {

using namespace std::chrono;

Zeitpunkt AusSystemzeit(const SYSTEMTIME& s) {
    return time_point_cast<milliseconds>(sys_days{year{s.wYear} / month{s.wMonth} / day{s.wDay}}) + hours{s.wHour} +
           minutes{s.wMinute} + seconds{s.wSecond} + milliseconds{s.wMilliseconds};
}

bool NachSystemzeit(Zeitpunkt t, SYSTEMTIME& s) {
    const auto tag = floor<days>(t);
    const year_month_day ymd{tag};
    const hh_mm_ss<milliseconds> hms{t - tag};
    if (!ymd.ok() || static_cast<int>(ymd.year()) < 1601 || static_cast<int>(ymd.year()) > 30827) return false;
    s = {};
    s.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    s.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    s.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    s.wDayOfWeek = static_cast<WORD>(weekday{tag}.c_encoding());
    s.wHour = static_cast<WORD>(hms.hours().count());
    s.wMinute = static_cast<WORD>(hms.minutes().count());
    s.wSecond = static_cast<WORD>(hms.seconds().count());
    s.wMilliseconds = static_cast<WORD>(hms.subseconds().count());
    return true;
}

HANDLE H(DateiHandle h) { return reinterpret_cast<HANDLE>(h); }

constexpr DWORD KeinTagesdatei = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;

std::optional<DateiHandle> Oeffnen(const std::string& name, DWORD art) {
    // Others may read and write the file meanwhile; nothing is locked. Sharing deletion
    // too lets a save replace the day file while the monitor has it open. A link is opened
    // as itself, never followed, and then refused below.
    const HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, art,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    // Only a file on a disk is a day file: no device, pipe, console or link.
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & KeinTagesdatei)) {
        CloseHandle(h);
        return std::nullopt;
    }
    return reinterpret_cast<DateiHandle>(h);
}

std::uint64_t Zahl(const FILETIME& f) { return (static_cast<std::uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime; }

std::pair<std::string, std::string> Teilen(const std::string& name) {
    const auto schnitt = name.find_last_of("/\\");
    if (schnitt == std::string::npos) return {"", name};
    return {name.substr(0, schnitt + 1), name.substr(schnitt + 1)};
}

class WindowsUhr final : public Uhr {
public:
    Zeitpunkt jetzt() const override {
        SYSTEMTIME s;
        GetLocalTime(&s);
        return AusSystemzeit(s);
    }
};

class WindowsDateisystem final : public Dateisystem {
public:
    bool istDatei(const std::string& name) override {
        const DWORD a = GetFileAttributesA(name.c_str());
        return a != INVALID_FILE_ATTRIBUTES && !(a & KeinTagesdatei);
    }
    // Windows runs what the shell is handed by its form, not by a run bit: an "MZ" program.
    // Who owns a file in the working folder is left to the folder's access rules.
    bool istProgramm(const std::string& name, Fundort) override {
        const HANDLE h =
            CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        BY_HANDLE_FILE_INFORMATION info;
        char kopf[2] = {};
        DWORD gelesen = 0;
        const bool ok = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
                        !(info.dwFileAttributes & KeinTagesdatei) && ReadFile(h, kopf, 2, &gelesen, nullptr) &&
                        gelesen == 2 && kopf[0] == 'M' && kopf[1] == 'Z';
        CloseHandle(h);
        return ok;
    }
    std::optional<DateiHandle> oeffnen(const std::string& name) override { return Oeffnen(name, OPEN_EXISTING); }
    // CREATE_NEW fails on anything of that name, a dangling link too.
    std::optional<DateiHandle> erstellen(const std::string& name) override { return Oeffnen(name, CREATE_NEW); }

    bool ersetzbarMachen(DateiHandle, const std::string& ziel) override {
        const DWORD a = GetFileAttributesA(ziel.c_str());
        if (a == INVALID_FILE_ATTRIBUTES) {
            const DWORD fehler = GetLastError();
            return fehler == ERROR_FILE_NOT_FOUND || fehler == ERROR_PATH_NOT_FOUND;
        }
        // The read-only attribute is the user's "do not change this"; MoveFileEx would
        // otherwise refuse only by chance of its access rules.
        return !(a & FILE_ATTRIBUTE_READONLY) || (a & KeinTagesdatei);
    }

    bool lesen(DateiHandle h, void* puffer, std::size_t n) override {
        auto* p = static_cast<char*>(puffer);
        while (n > 0) {
            DWORD gelesen = 0;
            const DWORD stueck = n > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n);
            if (!ReadFile(H(h), p, stueck, &gelesen, nullptr) || gelesen == 0) return false;
            p += gelesen;
            n -= gelesen;
        }
        return true;
    }

    bool schreiben(DateiHandle h, const void* daten, std::size_t n) override {
        const auto* p = static_cast<const char*>(daten);
        while (n > 0) {
            DWORD geschrieben = 0;
            const DWORD stueck = n > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n);
            if (!WriteFile(H(h), p, stueck, &geschrieben, nullptr) || geschrieben == 0) return false;
            p += geschrieben;
            n -= geschrieben;
        }
        return true;
    }

    bool flush(DateiHandle h) override { return FlushFileBuffers(H(h)) != 0; }
    bool schliessen(DateiHandle h) override { return CloseHandle(H(h)) != 0; }
    bool loeschen(const std::string& name) override { return DeleteFileA(name.c_str()) != 0; }

    bool umbenennen(const std::string& von, const std::string& ziel) override {
        // Windows will not replace a file that another process has open. The monitor holds
        // a day file only for the moment of one read, so a few short retries get past it.
        for (int versuch = 0;; ++versuch) {
            if (MoveFileExA(von.c_str(), ziel.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
            const DWORD fehler = GetLastError();
            if (versuch == 20 || (fehler != ERROR_SHARING_VIOLATION && fehler != ERROR_ACCESS_DENIED)) return false;
            Sleep(10);
        }
    }

    // MOVEFILE_WRITE_THROUGH and DeleteFile reach the disk with the folder's entry; Windows
    // has no separate flush of a folder.
    bool ordnerSichern(const std::string&) override { return true; }

    std::vector<std::string> verwaist(const std::string& praefix, std::chrono::seconds alter) override {
        const auto [ordner, anfang] = Teilen(praefix);
        std::vector<std::string> gefunden;
        WIN32_FIND_DATAA e;
        const HANDLE such = FindFirstFileA((praefix + "*").c_str(), &e);
        if (such == INVALID_HANDLE_VALUE) return gefunden;
        FILETIME jetzt;
        GetSystemTimeAsFileTime(&jetzt);
        const std::uint64_t grenze = static_cast<std::uint64_t>(alter.count()) * 10000000ULL;
        do {
            const std::string n = e.cFileName;
            // The wildcard also matches short 8.3 names; compare the long name itself.
            if (n.compare(0, anfang.size(), anfang) != 0 || (e.dwFileAttributes & KeinTagesdatei)) continue;
            // Last write, not creation: a save under way writes its file within milliseconds,
            // while its creation time may be a tunnelled older one.
            const std::uint64_t zuletzt = std::max(Zahl(e.ftCreationTime), Zahl(e.ftLastWriteTime));
            if (Zahl(jetzt) >= zuletzt + grenze) gefunden.push_back(ordner + n);
        } while (FindNextFileA(such, &e));
        FindClose(such);
        return gefunden;
    }

    std::uint64_t prozessKennung() override { return GetCurrentProcessId(); }

    // The rules of the file's own date, not today's: FileTimeToLocalFileTime would apply
    // today's offset and make a file saved in the other season fail its stamp check.
    std::optional<Zeitpunkt> zeitLesen(DateiHandle h) override {
        FILETIME ft;
        SYSTEMTIME utc, lokal;
        if (!GetFileTime(H(h), nullptr, nullptr, &ft) || !FileTimeToSystemTime(&ft, &utc) ||
            !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &lokal))
            return std::nullopt;
        return AusSystemzeit(lokal);
    }

    bool zeitSetzen(DateiHandle h, Zeitpunkt t) override {
        SYSTEMTIME lokal, utc;
        FILETIME ft;
        return NachSystemzeit(t, lokal) && TzSpecificLocalTimeToSystemTime(nullptr, &lokal, &utc) &&
               SystemTimeToFileTime(&utc, &ft) && SetFileTime(H(h), nullptr, nullptr, &ft);
    }
};

} // namespace

std::string Programmordner() {
    char pfad[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, pfad, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return Teilen(std::string(pfad, n)).first;
}

Uhr& systemUhr() {
    static WindowsUhr uhr;
    return uhr;
}

Dateisystem& systemDateisystem() {
    static WindowsDateisystem ds;
    return ds;
}

} // namespace plattform
