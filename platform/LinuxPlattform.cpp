// The platform layer on Linux (and other POSIX systems).
#include "Ordnersperre.h"
#include "Plattform.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

#include <vector>

#include <algorithm>
#include <cstring>

namespace plattform {
namespace {

using namespace std::chrono;

std::optional<Zeitpunkt> ausTm(const std::tm& t, long millis) {
    // A file system may hold times far beyond any year a calendar date can name.
    const long long jahr = static_cast<long long>(t.tm_year) + 1900;
    if (jahr < static_cast<int>(year::min()) || jahr > static_cast<int>(year::max())) return std::nullopt;
    const auto tag = sys_days{year{static_cast<int>(jahr)} / month{static_cast<unsigned>(t.tm_mon + 1)} /
                              day{static_cast<unsigned>(t.tm_mday)}};
    return time_point_cast<milliseconds>(tag) + hours{t.tm_hour} + minutes{t.tm_min} + seconds{t.tm_sec} +
           milliseconds{millis};
}

std::optional<Zeitpunkt> lokalAusEpoche(std::time_t s, long nanos) {
    std::tm t{};
    if (!localtime_r(&s, &t)) return std::nullopt;
    return ausTm(t, nanos / 1000000);
}

// The folder part of a name, with its slash, and the name within it.
std::pair<std::string, std::string> Teilen(const std::string& name) {
    const auto schnitt = name.rfind('/');
    if (schnitt == std::string::npos) return {"", name};
    return {name.substr(0, schnitt + 1), name.substr(schnitt + 1)};
}

// Errors that say "this file system keeps no such thing" rather than "the data is at risk".
bool NichtUnterstuetzt(int fehler) {
    return fehler == EPERM || fehler == ENOSYS || fehler == EOPNOTSUPP || fehler == ENOTSUP || fehler == EINVAL ||
           fehler == EROFS;
}

bool OrdnerSichern(const std::string& name) {
    const auto ordner = Teilen(name).first;
    // A folder the user may write but not read (mode 0333) cannot be opened for its sync;
    // the rename or delete has happened all the same.
    const int fd = ::open(ordner.empty() ? "." : ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    // FAT through FUSE, SMB and SFTP mounts answer EINVAL or ENOTSUP: they have no folder
    // sync and write their entries through anyway. An I/O error still counts.
    const bool ok = ::fsync(fd) == 0 || (errno != EIO && errno != ENOSPC && errno != EDQUOT);
    ::close(fd);
    return ok;
}

// Checks and opens happen on the open file, never again by name, so that nothing
// swapped in meanwhile is taken for the file we looked at.
std::optional<DateiHandle> NurRegulaer(int fd) {
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

// Whether this user may run the file by its mode, as exec() judges: root needs any run bit.
bool DarfAusfuehren(const struct stat& st) {
    const uid_t ich = ::geteuid();
    if (ich == 0) return (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    if (st.st_uid == ich) return (st.st_mode & S_IXUSR) != 0;
    bool inGruppe = st.st_gid == ::getegid();
    std::vector<gid_t> gruppen(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int n = ::getgroups(static_cast<int>(gruppen.size()), gruppen.data());
    for (int i = 0; i < n && !inGruppe; ++i)
        inGruppe = gruppen[static_cast<std::size_t>(i)] == st.st_gid;
    return (st.st_mode & (inGruppe ? S_IXGRP : S_IXOTH)) != 0;
}

bool LaeuftHier(int fd, Fundort ort) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (ort == Fundort::Arbeitsordner) {
        if (st.st_uid != ::geteuid() && st.st_uid != 0) return false;
        if (st.st_mode & (S_IWGRP | S_IWOTH)) return false;
    }
    if (!DarfAusfuehren(st)) return false;
    // A folder on a file system mounted without the right to run programs (a network share,
    // often) would start nothing.
    struct statvfs fs {};
    if (::fstatvfs(fd, &fs) == 0 && (fs.f_flag & ST_NOEXEC)) return false;
    char kopf[4] = {};
    const ssize_t n = ::pread(fd, kopf, sizeof kopf, 0);
    return (n == 4 && std::memcmp(kopf, "\177ELF", 4) == 0) || (n >= 2 && kopf[0] == '#' && kopf[1] == '!');
}

class LinuxUhr final : public Uhr {
public:
    Zeitpunkt jetzt() const override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        // A local time that cannot be had is as good as none; the epoch keeps callers going.
        return lokalAusEpoche(ts.tv_sec, ts.tv_nsec).value_or(Zeitpunkt{});
    }
};

class LinuxDateisystem final : public Dateisystem {
public:
    bool istDatei(const std::string& name) override {
        struct stat st {};
        return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }

    bool istProgramm(const std::string& name, Fundort ort) override {
        const auto fd = Programm_Oeffnen(name, ort);
        if (fd) ::close(*fd);
        return fd.has_value();
    }

    std::optional<DateiHandle> oeffnen(const std::string& name) override {
        // A day kept as a link to a file elsewhere reads as that file; only writing never
        // goes through a link. O_NONBLOCK: a FIFO of a day file's name must never hang the
        // program. Read-only: setting the time of its own file needs ownership, not the mode.
        return NurRegulaer(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    }

    using Dateisystem::erstellen;
    std::optional<DateiHandle> erstellen(const std::string& name, Rechte rechte) override {
        // O_EXCL with O_NOFOLLOW makes a new regular file or nothing: no look at it is needed.
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                              rechte == Rechte::Privat ? 0600 : 0666);
        if (fd < 0) return std::nullopt;
        return static_cast<DateiHandle>(fd);
    }

    bool ersetzbarMachen(DateiHandle h, const std::string& ziel) override {
        struct stat st {};
        if (::lstat(ziel.c_str(), &st) != 0) return errno == ENOENT;
        // A link or anything else that is not a day file is replaced as a name, never written
        // through; only a regular file has rights worth keeping.
        if (!S_ISREG(st.st_mode)) return true;
        // A file that no one may write is the counterpart of Windows' read-only attribute.
        // Who else may write it does not matter: in a folder a group shares, the last saver
        // owns the day, and the folder's permission decides, as it does for the rename.
        if ((st.st_mode & 0222) == 0) return false;
        const int fd = static_cast<int>(h);
        // The group first (where the user belongs to it), then the mode, since changing the
        // group may clear set-id bits. Both are a courtesy: FAT, SMB and SFTP mounts refuse
        // them or keep no such thing, and a save must not fail for that. The permission
        // bits only: a save never makes a set-id file.
        if (::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0 && !NichtUnterstuetzt(errno)) return false;
        if (::fchmod(fd, st.st_mode & 0777) != 0 && !NichtUnterstuetzt(errno)) return false;
        return true;
    }

    bool lesen(DateiHandle h, void* puffer, std::size_t n) override {
        auto* p = static_cast<char*>(puffer);
        while (n > 0) {
            const ssize_t r = ::read(static_cast<int>(h), p, n);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            p += r;
            n -= static_cast<std::size_t>(r);
        }
        return true;
    }

    std::optional<std::size_t> lesenHoechstens(DateiHandle h, void* puffer, std::size_t n) override {
        auto* p = static_cast<char*>(puffer);
        std::size_t gelesen = 0;
        while (gelesen < n) {
            const ssize_t r = ::read(static_cast<int>(h), p + gelesen, n - gelesen);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return std::nullopt;
            if (r == 0) break;
            gelesen += static_cast<std::size_t>(r);
        }
        return gelesen;
    }

    bool schreiben(DateiHandle h, const void* daten, std::size_t n) override {
        const auto* p = static_cast<const char*>(daten);
        while (n > 0) {
            const ssize_t r = ::write(static_cast<int>(h), p, n);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            p += r;
            n -= static_cast<std::size_t>(r);
        }
        return true;
    }

    bool flush(DateiHandle h) override { return ::fsync(static_cast<int>(h)) == 0; }

    bool schliessen(DateiHandle h) override { return ::close(static_cast<int>(h)) == 0; }

    bool loeschen(const std::string& name) override {
        struct stat st {};
        // A folder of a day file's name is not a day file.
        if (::lstat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
        return ::unlink(name.c_str()) == 0;
    }

    bool umbenennen(const std::string& von, const std::string& ziel) override {
        return ::rename(von.c_str(), ziel.c_str()) == 0;
    }

    bool hinlegen(const std::string& von, const std::string& ziel) override {
        if (::renameat2(AT_FDCWD, von.c_str(), AT_FDCWD, ziel.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno != EINVAL && errno != ENOSYS) return false;
        // A file system without it (FUSE, SMB): a hard link never replaces either.
        if (::link(von.c_str(), ziel.c_str()) == 0) {
            ::unlink(von.c_str());
            return true;
        }
        if (errno == EEXIST) return false;
        // Nor links (FAT): asked first, then renamed; only the moment between stays open.
        struct stat st {};
        if (::lstat(ziel.c_str(), &st) == 0) {
            errno = EEXIST;
            return false;
        }
        return ::rename(von.c_str(), ziel.c_str()) == 0;
    }

    bool sichern(const std::vector<std::string>& namen) override {
        if (namen.empty()) return true;
        // One syncfs writes out the whole file system the folder is on, these files with it.
        const auto ordner = Teilen(namen.front()).first;
        const int fd = ::open(ordner.empty() ? "." : ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool gemeinsam = fd >= 0 && ::syncfs(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (gemeinsam) return true;
        // Where that is refused, each file on its own.
        bool ok = true;
        int fehler = 0;
        for (const auto& name : namen) {
            const int d = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
            if (d < 0 || (::fsync(d) != 0 && errno != EINVAL && errno != ENOTSUP)) {
                ok = false;
                fehler = errno;
            }
            if (d >= 0) ::close(d);
        }
        errno = fehler;
        return ok;
    }

    bool ordnerSichern(const std::string& name) override { return OrdnerSichern(name); }

    std::optional<DateiHandle> sperren(const std::string& name, std::chrono::milliseconds grenze) override {
        const std::string datei = Sperrdatei_Name(name);
        constexpr int art = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
        // Made new only where missing, never through a link. It holds nothing: readable for
        // whoever may enter the folder, so that each user of a shared folder can lock it, if
        // need be through a handle for reading, which flock takes as well.
        int fd = ::open(datei.c_str(), O_RDWR | O_CREAT | O_EXCL | art, 0666);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && (st.st_mode & 0444) != 0444) ::fchmod(fd, (st.st_mode & 0777) | 0444);
        } else if (errno == EEXIST) {
            fd = ::open(datei.c_str(), O_RDWR | art);
            if (fd < 0 && errno == EACCES) fd = ::open(datei.c_str(), O_RDONLY | art);
        }
        const auto h = NurRegulaer(fd);
        if (!h) return std::nullopt;
        // flock: on NFS and on SMB (cifs) the server holds it for every computer; through FUSE
        // the kernel holds it for the programs of this one.
        const bool genommen = Sperre_Abwarten(
            [&] {
                if (::flock(static_cast<int>(*h), LOCK_EX | LOCK_NB) == 0) return Sperrversuch::Genommen;
                return errno == EWOULDBLOCK || errno == EINTR ? Sperrversuch::Besetzt : Sperrversuch::Unmoeglich;
            },
            grenze);
        if (!genommen) {
            ::close(static_cast<int>(*h));
            return std::nullopt;
        }
        return h;
    }

    void entsperren(DateiHandle sperre) override {
        // Closing the only handle lets go of the lock.
        ::close(static_cast<int>(sperre));
    }

    std::optional<Merkmale> ansehen(const std::string& name) override {
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        const auto ns = [](const timespec& t) {
            return static_cast<std::uint64_t>(t.tv_sec) * 1000000000ULL + static_cast<std::uint64_t>(t.tv_nsec);
        };
        // The inode tells a replaced file, the change time a write that kept size and time.
        return Merkmale{static_cast<std::uint64_t>(st.st_size), ns(st.st_mtim),
                        (static_cast<std::uint64_t>(st.st_ino) * 0x9E3779B97F4A7C15ULL) ^ ns(st.st_ctim)};
    }

    std::vector<std::string> auflisten(const std::string& praefix) override {
        const auto [ordner, anfang] = Teilen(praefix);
        std::vector<std::string> gefunden;
        DIR* d = ::opendir(ordner.empty() ? "." : ordner.c_str());
        if (!d) return gefunden;
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n.compare(0, anfang.size(), anfang) != 0) continue;
            struct stat st {};
            if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
                gefunden.push_back(ordner + n);
        }
        ::closedir(d);
        return gefunden;
    }

    std::uint64_t prozessKennung() override { return static_cast<std::uint64_t>(::getpid()); }

    bool prozessLebt(std::uint64_t kennung) override {
        if (kennung == 0 || kennung > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) return false;
        // EPERM: it runs, under another user.
        return ::kill(static_cast<pid_t>(kennung), 0) == 0 || errno == EPERM;
    }

    std::string rechnerName() override {
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) != 0) return {};
        return name;
    }

    bool schreibgeschuetzt(const std::string& name) override {
        struct stat st{};
        return ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
    }

    std::string arbeitsordner() override {
        std::vector<char> pfad(4096);
        while (!::getcwd(pfad.data(), pfad.size())) {
            if (errno != ERANGE || pfad.size() > (1u << 20)) return {};
            pfad.resize(pfad.size() * 2);
        }
        return pfad.data();
    }

    bool istArbeitsordner(const std::string& pfad) override {
        // The process keeps its folder even when it is renamed or removed; only the name, and
        // the share behind it, tell whether others still find the days there.
        struct stat hier {
        }, dort{};
        return ::stat(".", &hier) == 0 && ::stat(pfad.c_str(), &dort) == 0 && S_ISDIR(dort.st_mode) &&
               hier.st_dev == dort.st_dev && hier.st_ino == dort.st_ino;
    }

    bool arbeitsordnerBetreten(const std::string& pfad) override { return ::chdir(pfad.c_str()) == 0; }

    std::optional<Zeitpunkt> zeitLesen(DateiHandle h) override {
        struct stat st {};
        if (::fstat(static_cast<int>(h), &st) != 0) return std::nullopt;
        return lokalAusEpoche(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    }

    bool zeitSetzen(DateiHandle h, Zeitpunkt lokal) override {
        const auto tag = floor<days>(lokal);
        const year_month_day ymd{tag};
        const hh_mm_ss<milliseconds> hms{lokal - tag};
        if (!ymd.ok()) return false;
        std::tm t{};
        t.tm_year = static_cast<int>(ymd.year()) - 1900;
        t.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
        t.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
        t.tm_hour = static_cast<int>(hms.hours().count());
        t.tm_min = static_cast<int>(hms.minutes().count());
        t.tm_sec = static_cast<int>(hms.seconds().count());
        t.tm_isdst = -1; // the rules in force at that date, not today's
        const std::time_t s = std::mktime(&t);
        if (s == static_cast<std::time_t>(-1)) return false;
        // Both times: FAT and SMB through FUSE ignore a modification time set alone.
        const timespec zeit{s, hms.subseconds().count() * 1000000L};
        const timespec zeiten[2] = {zeit, zeit};
        return ::futimens(static_cast<int>(h), zeiten) == 0;
    }
};

} // namespace

std::optional<int> Programm_Oeffnen(const std::string& name, Fundort ort) {
    // O_NONBLOCK: a FIFO of that name must not hang the program; it is refused below.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    if (!LaeuftHier(fd, ort)) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

std::string Programmordner() {
    char pfad[4096];
    const ssize_t n = ::readlink("/proc/self/exe", pfad, sizeof pfad - 1);
    if (n <= 0) return {};
    const std::string p(pfad, static_cast<std::size_t>(n));
    return Teilen(p).first;
}

Uhr& systemUhr() {
    static LinuxUhr uhr;
    return uhr;
}

Dateisystem& systemDateisystem() {
    static LinuxDateisystem ds;
    return ds;
}

} // namespace plattform
