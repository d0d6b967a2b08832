// The platform layer on Windows: files, their times and the clock. Names are UTF-8 text
// inside the suite; every call here takes and gives UTF-16 (Pfade.h).
#include "Ordnersperre.h"
#include "Pfade.h"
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

constexpr DWORD KeinTagesdatei = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
constexpr DWORD Teilen_Alles = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Only a file on a disk is a day file: no folder, device, pipe or console.
bool IstTagesdatei(HANDLE h, BY_HANDLE_FILE_INFORMATION& info) {
    return GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
           !(info.dwFileAttributes & KeinTagesdatei);
}

// Others may read and write the file meanwhile; nothing is locked. Sharing deletion too
// lets a save replace the day file while the monitor has it open. Reading follows a link
// to the file it names; the files of cloud-synced folders carry reparse points of their
// own and open as any other file.
std::optional<DateiHandle> Oeffnen(const std::string& name, DWORD art, DWORD zusatz,
                                   DWORD zugriff = GENERIC_READ | GENERIC_WRITE) {
    const HANDLE h = CreateFileW(Breit(name).c_str(), zugriff, Teilen_Alles, nullptr, art,
                                 FILE_ATTRIBUTE_NORMAL | zusatz, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    if (!IstTagesdatei(h, info)) {
        CloseHandle(h);
        return std::nullopt;
    }
    return reinterpret_cast<DateiHandle>(h);
}

// A symbolic link or a junction: a name that stands for another one. Other reparse points
// (cloud placeholders, deduplicated files) are files in their own right.
bool IstVerweis(const std::string& name) {
    WIN32_FIND_DATAW e;
    const HANDLE such = FindFirstFileW(Breit(name).c_str(), &e);
    if (such == INVALID_HANDLE_VALUE) return false;
    FindClose(such);
    return (e.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (e.dwReserved0 == IO_REPARSE_TAG_SYMLINK || e.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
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
    bool istDatei(const std::string& name) override { return ansehen(name).has_value(); }
    // Reading needs no more than the right to read; the right to set the time is asked for
    // too, where this user has it, for the time fix after a save.
    std::optional<DateiHandle> oeffnen(const std::string& name) override {
        if (auto h = Oeffnen(name, OPEN_EXISTING, 0, GENERIC_READ | FILE_WRITE_ATTRIBUTES)) return h;
        if (GetLastError() != ERROR_ACCESS_DENIED) return std::nullopt;
        return Oeffnen(name, OPEN_EXISTING, 0, GENERIC_READ);
    }
    // CREATE_NEW fails on anything of that name, a dangling link too; the reparse flag keeps
    // it from creating a file at a link's target.
    using Dateisystem::erstellen;
    // The user's profile keeps its files to the user by its own access rules.
    std::optional<DateiHandle> erstellen(const std::string& name, Rechte) override {
        return Oeffnen(name, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT);
    }
    // Windows runs what the shell is handed by its form, not by a run bit: an "MZ" program.
    // Who owns a file in the working folder is left to the folder's access rules.
    bool istProgramm(const std::string& name, Fundort) override {
        const HANDLE h =
            CreateFileW(Breit(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        BY_HANDLE_FILE_INFORMATION info;
        char kopf[2] = {};
        DWORD gelesen = 0;
        const bool ok = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
                        !(info.dwFileAttributes & (KeinTagesdatei | FILE_ATTRIBUTE_REPARSE_POINT)) &&
                        ReadFile(h, kopf, 2, &gelesen, nullptr) && gelesen == 2 && kopf[0] == 'M' && kopf[1] == 'Z';
        CloseHandle(h);
        return ok;
    }

    bool ersetzbarMachen(DateiHandle, const std::string& ziel) override {
        const DWORD a = GetFileAttributesW(Breit(ziel).c_str());
        if (a == INVALID_FILE_ATTRIBUTES) {
            const DWORD fehler = GetLastError();
            return fehler == ERROR_FILE_NOT_FOUND || fehler == ERROR_PATH_NOT_FOUND;
        }
        // The read-only attribute is the user's "do not change this"; MoveFileEx would
        // otherwise refuse only by chance of its access rules. A link is replaced as a name.
        return !(a & FILE_ATTRIBUTE_READONLY) || (a & FILE_ATTRIBUTE_DIRECTORY) || IstVerweis(ziel);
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

    std::optional<std::size_t> lesenHoechstens(DateiHandle h, void* puffer, std::size_t n) override {
        auto* p = static_cast<char*>(puffer);
        std::size_t gelesen = 0;
        while (gelesen < n) {
            DWORD stueck = 0;
            const DWORD wunsch = n - gelesen > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n - gelesen);
            if (!ReadFile(H(h), p + gelesen, wunsch, &stueck, nullptr)) return std::nullopt;
            if (stueck == 0) break;
            gelesen += stueck;
        }
        return gelesen;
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
    bool loeschen(const std::string& name) override { return DeleteFileW(Breit(name).c_str()) != 0; }

    bool umbenennen(const std::string& von, const std::string& ziel) override {
        // Windows will not replace a file that another process has open. The monitor holds
        // a day file only for the moment of one read, so a few short retries get past it.
        const std::wstring quelle = Breit(von), nach = Breit(ziel);
        for (int versuch = 0;; ++versuch) {
            if (MoveFileExW(quelle.c_str(), nach.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                return true;
            const DWORD fehler = GetLastError();
            if (versuch == 20 || (fehler != ERROR_SHARING_VIOLATION && fehler != ERROR_ACCESS_DENIED)) return false;
            Sleep(10);
        }
    }

    // MOVEFILE_WRITE_THROUGH and DeleteFile reach the disk with the folder's entry; Windows
    // has no separate flush of a folder.
    bool hinlegen(const std::string& von, const std::string& ziel) override {
        // Without MOVEFILE_REPLACE_EXISTING a file of that name stays.
        return MoveFileExW(Breit(von).c_str(), Breit(ziel).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    }

    bool sichern(const std::vector<std::string>& namen) override {
        bool ok = true;
        for (const auto& name : namen) {
            const HANDLE h = CreateFileW(Breit(name).c_str(), GENERIC_WRITE, Teilen_Alles, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            ok = h != INVALID_HANDLE_VALUE && FlushFileBuffers(h) && ok;
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        }
        return ok;
    }

    bool ordnerSichern(const std::string&) override { return true; }

    std::optional<DateiHandle> sperren(const std::string& name, std::chrono::milliseconds grenze) override {
        // Opened or made, hidden, never through a link (the reparse flag opens a link itself,
        // which is then refused); it holds nothing, so reading is enough where writing is not
        // allowed: LockFileEx takes either.
        const std::wstring datei = Breit(Sperrdatei_Name(name));
        HANDLE h = INVALID_HANDLE_VALUE;
        for (const DWORD zugriff : {GENERIC_READ | GENERIC_WRITE, DWORD{GENERIC_READ}}) {
            h = CreateFileW(datei.c_str(), zugriff, Teilen_Alles, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED) break;
        }
        if (h == INVALID_HANDLE_VALUE) return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info;
        if (!IstTagesdatei(h, info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            CloseHandle(h);
            return std::nullopt;
        }
        // The first byte, which a whole-file lock of a Linux computer on the same share covers.
        const bool genommen = Sperre_Abwarten(
            [&] {
                OVERLAPPED o{};
                if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o))
                    return Sperrversuch::Genommen;
                const DWORD fehler = GetLastError();
                return fehler == ERROR_LOCK_VIOLATION || fehler == ERROR_IO_PENDING ? Sperrversuch::Besetzt
                                                                                    : Sperrversuch::Unmoeglich;
            },
            grenze);
        if (!genommen) {
            CloseHandle(h);
            return std::nullopt;
        }
        return reinterpret_cast<DateiHandle>(h);
    }

    void entsperren(DateiHandle sperre) override {
        OVERLAPPED o{};
        UnlockFileEx(H(sperre), 0, 1, 0, &o);
        CloseHandle(H(sperre));
    }

    // Through a handle, as the times of an open file are read: the attributes by name may
    // come from a cache on a network drive.
    std::optional<Merkmale> ansehen(const std::string& name) override {
        const HANDLE h = CreateFileW(Breit(name).c_str(), FILE_READ_ATTRIBUTES, Teilen_Alles, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info;
        const bool datei = IstTagesdatei(h, info);
        CloseHandle(h);
        if (!datei) return std::nullopt;
        return Merkmale{(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                        Zahl(info.ftLastWriteTime),
                        ((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow) ^
                            (static_cast<std::uint64_t>(info.dwVolumeSerialNumber) << 17)};
    }

    std::vector<std::string> auflisten(const std::string& praefix) override {
        const auto [ordner, anfang] = Teilen(praefix);
        std::vector<std::string> gefunden;
        WIN32_FIND_DATAW e;
        const HANDLE such = FindFirstFileW(Breit(praefix + "*").c_str(), &e);
        if (such == INVALID_HANDLE_VALUE) return gefunden;
        do {
            const std::string n = Schmal(e.cFileName);
            // The wildcard also matches short 8.3 names; compare the long name itself.
            if (n.compare(0, anfang.size(), anfang) != 0 || (e.dwFileAttributes & KeinTagesdatei) ||
                ((e.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                 (e.dwReserved0 == IO_REPARSE_TAG_SYMLINK || e.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT)))
                continue;
            gefunden.push_back(ordner + n);
        } while (FindNextFileW(such, &e));
        FindClose(such);
        return gefunden;
    }

    std::uint64_t prozessKennung() override { return GetCurrentProcessId(); }

    bool prozessLebt(std::uint64_t kennung) override {
        if (kennung == 0 || kennung > 0xFFFFFFFFULL) return false;
        const HANDLE p =
            OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(kennung));
        // Refused access means that it runs, under another account.
        if (!p) return GetLastError() == ERROR_ACCESS_DENIED;
        const bool laeuft = WaitForSingleObject(p, 0) == WAIT_TIMEOUT;
        CloseHandle(p);
        return laeuft;
    }

    std::string rechnerName() override {
        wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
        DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
        if (!GetComputerNameW(name, &n)) return {};
        return Schmal(std::wstring(name, n));
    }

    bool schreibgeschuetzt(const std::string& name) override {
        const DWORD a = GetFileAttributesW(Breit(name).c_str());
        return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_READONLY);
    }

    std::string arbeitsordner() override {
        std::wstring pfad(MAX_PATH, L'\0');
        for (;;) {
            const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(pfad.size()), pfad.data());
            if (n == 0) return {};
            if (n < pfad.size()) {
                pfad.resize(n);
                return Schmal(pfad);
            }
            pfad.resize(n);
        }
    }

    // Windows keeps the folder a process works in from being renamed or removed; what goes
    // away is a network drive, and then the name no longer answers.
    bool istArbeitsordner(const std::string& pfad) override {
        const DWORD a = GetFileAttributesW(Breit(pfad).c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool arbeitsordnerBetreten(const std::string& pfad) override {
        return SetCurrentDirectoryW(Breit(pfad).c_str()) != 0;
    }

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
    // Long enough for any path Windows gives; MAX_PATH would cut a deep profile folder off.
    std::wstring pfad(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, pfad.data(), static_cast<DWORD>(pfad.size()));
    if (n == 0 || n >= pfad.size()) return {};
    pfad.resize(n);
    return Teilen(Schmal(pfad)).first;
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
