// A save may be cut off at any moment (a crash, a power cut), and the monitor may read
// while the planner writes. The day file must always read as a whole record.

#include "MonitorLeser.h"
#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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

// Saves A and B by turns until killed.
[[noreturn]] void Speichern_Bis_Zum_Ende(const std::string& name) {
    AufzeichnenderMelder stumm;
    TerminSpeicher s{{plattform::systemDateisystem(), plattform::systemUhr(), stumm}};
    const TTerminTag a = Muster('a'), b = Muster('b');
    for (unsigned i = 0;; ++i) s.TerminTag_Schreiben(i % 2 ? b : a, name);
}

pid_t Schreiber_Starten(const std::string& name) {
    const pid_t kind = ::fork();
    if (kind == 0) Speichern_Bis_Zum_Ende(name);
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

TEST(Absturz, AbgebrochenesSpeichernHinterlaesstAltenOderNeuenTag) {
    TempOrdner ordner;
    const std::string name = "02. 07. 03.dat";
    AufzeichnenderMelder melder;
    TerminSpeicher(Umgebung{plattform::systemDateisystem(), plattform::systemUhr(), melder})
        .TerminTag_Schreiben(Muster('a'), name);
    MonitorLeser leser{{plattform::systemDateisystem(), plattform::systemUhr(), melder}};

    std::mt19937 zufall(4711);
    std::uniform_int_distribution<int> mikrosekunden(0, 3000);
    for (int runde = 0; runde < 300; ++runde) {
        const pid_t kind = Schreiber_Starten(name);
        ASSERT_GT(kind, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(mikrosekunden(zufall)));
        ::kill(kind, SIGKILL);
        int status = 0;
        ::waitpid(kind, &status, 0);
        ASSERT_TRUE(Ganz(leser, melder, name)) << "Runde " << runde;
    }
}

TEST(Absturz, LeserNebenSchreiberSiehtNieEinenHalbenTag) {
    TempOrdner ordner;
    const std::string name = "02. 07. 03.dat";
    AufzeichnenderMelder melder;
    TerminSpeicher(Umgebung{plattform::systemDateisystem(), plattform::systemUhr(), melder})
        .TerminTag_Schreiben(Muster('a'), name);
    MonitorLeser leser{{plattform::systemDateisystem(), plattform::systemUhr(), melder}};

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
