// A save may be cut off at any moment (a crash, a power cut), and the monitor may read
// while the planner writes. The day file must always read as a whole record.

#include "MonitorLeser.h"
#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace dateistrg;
using namespace testhilfe;

namespace {

TTerminTag Muster(char zeichen) {
    TTerminTag t;
    TerminTag_Leeren(t);
    for (int k = 0; k < 20; ++k) {
        t.Termine[k].Beschreibung.Setzen(std::string(200, zeichen));
        t.Termine[k].Anfang_Stunde = static_cast<std::uint8_t>(k);
        t.Termine[k].Ende_Stunde = static_cast<std::uint8_t>(k);
        t.Termine[k].Ende_Minute = 30;
    }
    return t;
}

struct Bilanz {
    long speicherungen = 0, fehler = 0;
};

// Saves A and B by turns until killed, or for the given time; then writes its figures to
// the pipe.
[[noreturn]] void Speichern_Bis_Zum_Ende(const std::string& name, std::chrono::milliseconds dauer, int rohr) {
    AufzeichnenderMelder stumm;
    TerminSpeicher s{{plattform::systemDateisystem(), plattform::systemUhr(), stumm}};
    const TTerminTag a = Muster('a'), b = Muster('b');
    Bilanz bilanz;
    const auto ende = std::chrono::steady_clock::now() + dauer;
    for (unsigned i = 0; dauer.count() == 0 || std::chrono::steady_clock::now() < ende; ++i) {
        // Two writers in a tight loop change the day under each other's save again and again;
        // a save that gives up after its rounds of reading anew says so (code 3) and writes
        // nothing, which is no failure of the store.
        const auto e = Ablegen(s, i % 2 ? b : a, name);
        if (e == Aenderung::Gespeichert) ++bilanz.speicherungen;
        if (s.DateiFehler() != 0 && s.DateiFehler() != code::Speichern) ++bilanz.fehler;
    }
    if (rohr >= 0 && ::write(rohr, &bilanz, sizeof bilanz) != static_cast<ssize_t>(sizeof bilanz)) ::_exit(2);
    ::_exit(0);
}

pid_t Schreiber_Starten(const std::string& name, std::chrono::milliseconds dauer = {}, int rohr = -1) {
    const pid_t kind = ::fork();
    if (kind == 0) Speichern_Bis_Zum_Ende(name, dauer, rohr);
    return kind;
}

::testing::AssertionResult Ganz(MonitorLeser& leser, AufzeichnenderMelder& melder, const std::string& name) {
    TTerminTag t;
    TerminTag_Leeren(t);
    melder.meldungen.clear();
    leser.TerminTag_Lesen(t, name);
    if (!melder.meldungen.empty()) return ::testing::AssertionFailure() << melder.meldungen.front().text;
    if (t.Termine != Muster('a').Termine && t.Termine != Muster('b').Termine)
        return ::testing::AssertionFailure() << "weder alt noch neu";
    return ::testing::AssertionSuccess();
}

// A working folder with one day holding pattern A, and the monitor's reader beside it.
struct Tag_Mit_Leser {
    TempOrdner ordner;
    std::string name = "02. 07. 03.dat";
    AufzeichnenderMelder melder;
    MonitorLeser leser{{plattform::systemDateisystem(), plattform::systemUhr(), melder}};
    Tag_Mit_Leser() {
        Ablegen(TerminSpeicher(Umgebung{plattform::systemDateisystem(), plattform::systemUhr(), melder}), Muster('a'), name);
    }
};

TEST(Absturz, AbgebrochenesSpeichernHinterlaesstAltenOderNeuenTag) {
    Tag_Mit_Leser t;
    auto& [ordner, name, melder, leser] = t;
    (void)ordner;

    std::mt19937 zufall(4711);
    std::uniform_int_distribution<int> mikrosekunden(0, 3000);
    // Two planners on one folder, both cut off at random moments.
    for (int runde = 0; runde < 300; ++runde) {
        const pid_t erster = Schreiber_Starten(name), zweiter = Schreiber_Starten(name);
        ASSERT_GT(erster, 0);
        ASSERT_GT(zweiter, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(mikrosekunden(zufall)));
        ::kill(erster, SIGKILL);
        std::this_thread::sleep_for(std::chrono::microseconds(mikrosekunden(zufall) / 4));
        ::kill(zweiter, SIGKILL);
        ::waitpid(erster, nullptr, 0);
        ::waitpid(zweiter, nullptr, 0);
        ASSERT_TRUE(Ganz(leser, melder, name)) << "Runde " << runde;
    }
}

// Two planners save the same day at the same time while the monitor reads it. The reader
// takes no lock: whichever rename came last, it always finds a whole record whose time
// matches its stamp.
TEST(Absturz, ZweiSchreiberUndEinLeser) {
    Tag_Mit_Leser t;
    auto& [ordner, name, melder, leser] = t;
    (void)ordner;

    int rohr[2];
    ASSERT_EQ(::pipe(rohr), 0);
    const auto dauer = std::chrono::seconds(3);
    const pid_t erster = Schreiber_Starten(name, dauer, rohr[1]), zweiter = Schreiber_Starten(name, dauer, rohr[1]);
    ::close(rohr[1]);
    long lesungen = 0, schlecht = 0;
    std::string ersterFehler;
    const auto ende = std::chrono::steady_clock::now() + dauer;
    while (std::chrono::steady_clock::now() < ende) {
        const auto r = Ganz(leser, melder, name);
        ++lesungen;
        if (!r) {
            if (schlecht++ == 0) ersterFehler = r.message();
        }
    }
    Bilanz summe;
    for (int i = 0; i < 2; ++i) {
        Bilanz b;
        ASSERT_EQ(::read(rohr[0], &b, sizeof b), static_cast<ssize_t>(sizeof b));
        summe.speicherungen += b.speicherungen;
        summe.fehler += b.fehler;
    }
    ::close(rohr[0]);
    int status = 0;
    ::waitpid(erster, &status, 0);
    EXPECT_EQ(status, 0);
    ::waitpid(zweiter, &status, 0);
    EXPECT_EQ(status, 0);
    std::printf("%ld Speicherungen (%ld gemeldet), %ld Lesungen (%ld nicht ganz)\n", summe.speicherungen,
                summe.fehler, lesungen, schlecht);
    EXPECT_EQ(summe.fehler, 0);
    EXPECT_EQ(schlecht, 0) << ersterFehler;
    EXPECT_GT(summe.speicherungen, 100);
    EXPECT_GT(lesungen, 100);
    EXPECT_TRUE(Ganz(leser, melder, name));
    EXPECT_TRUE(TempReste(name).empty());
}

TEST(Absturz, LeserNebenSchreiberSiehtNieEinenHalbenTag) {
    Tag_Mit_Leser t;
    auto& [ordner, name, melder, leser] = t;
    (void)ordner;

    const pid_t kind = Schreiber_Starten(name);
    ASSERT_GT(kind, 0);
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int lesungen = 0;
    bool gut = true;
    while (gut && std::chrono::steady_clock::now() < ende) {
        gut = static_cast<bool>(Ganz(leser, melder, name));
        ++lesungen;
    }
    ::kill(kind, SIGKILL);
    ::waitpid(kind, nullptr, 0);
    EXPECT_TRUE(gut) << "nach " << lesungen << " Lesungen: " << Ganz(leser, melder, name).message();
    EXPECT_GT(lesungen, 100);
}

} // namespace
