// The platform layer on Linux (and other POSIX systems).
#include "Plattform.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>


namespace plattform {
namespace {

using namespace std::chrono;

Zeitpunkt ausTm(const std::tm& t, long millis) {
    const auto tag = sys_days{year{t.tm_year + 1900} / month{static_cast<unsigned>(t.tm_mon + 1)} /
                              day{static_cast<unsigned>(t.tm_mday)}};
    return time_point_cast<milliseconds>(tag) + hours{t.tm_hour} + minutes{t.tm_min} +
           seconds{t.tm_sec} + milliseconds{millis};
}

std::optional<Zeitpunkt> lokalAusEpoche(std::time_t s, long nanos) {
    std::tm t{};
    if (!localtime_r(&s, &t)) return std::nullopt;
    return ausTm(t, nanos / 1000000);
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
        struct stat st{};
        return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }

    std::optional<DateiHandle> oeffnen(const std::string& name) override {
        // O_NONBLOCK: a FIFO of a day file's name must never hang the program.
        const int fd = ::open(name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return std::nullopt;
        struct stat st{};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return std::nullopt;
        }
        return fd;
    }

    std::optional<DateiHandle> erstellen(const std::string& name) override {
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                              0666);
        if (fd < 0) return std::nullopt;
        struct stat st{};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return std::nullopt;
        }
        return fd;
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
        struct stat st{};
        // A folder of a day file's name is not a day file.
        if (::lstat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
        return ::unlink(name.c_str()) == 0;
    }

    bool umbenennen(const std::string& von, const std::string& ziel) override {
        if (::rename(von.c_str(), ziel.c_str()) != 0) return false;
        // The new name is on disk only once the folder is: the old record stays readable
        // until then, so a failure here changes nothing that the user could lose.
        const auto schnitt = ziel.rfind('/');
        const std::string ordner = schnitt == std::string::npos ? "." : ziel.substr(0, schnitt + 1);
        const int fd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        return true;
    }

    std::optional<Zeitpunkt> zeitLesen(DateiHandle h) override {
        struct stat st{};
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
        const timespec zeiten[2] = {{0, UTIME_OMIT}, {s, hms.subseconds().count() * 1000000L}};
        return ::futimens(static_cast<int>(h), zeiten) == 0;
    }
};

} // namespace

Uhr& systemUhr() {
    static LinuxUhr uhr;
    return uhr;
}

Dateisystem& systemDateisystem() {
    static LinuxDateisystem ds;
    return ds;
}

} // namespace plattform
