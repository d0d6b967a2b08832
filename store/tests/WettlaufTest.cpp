// Three programs change the same days at the same moment, each through the one guarded change
// that every writer uses: each adds an appointment of its own and takes it away again, round
// after round, so that days are replaced and, when the last appointment goes, deleted. Every
// change that a program was told is saved must be in the days at the end, and every removal
// told as saved must not have come back.
//
// Without the folder's lock a save that lands between another's last comparison and its
// rename or delete is lost while both are told "saved"; WOCHORA_WETTLAUF_OHNE_SPERRE=1 runs
// the same test without the lock, on a share that keeps none, to see that happen.

#include "Tagesregeln.h"
#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace dateistrg;
using namespace testhilfe;

namespace {

constexpr int Schreiber = 3;
const std::vector<std::string> Tage = {"02. 07. 03.dat", "03. 07. 03.dat"};

// What a writer knows of each of its appointments after its own changes: 0 not there,
// 1 there, 2 unknown (a change that failed may have been written or not).
enum : unsigned char { Weg = 0, Da = 1, Unbekannt = 2 };

std::string Text(int schreiber, int runde) { return "S" + std::to_string(schreiber) + " R" + std::to_string(runde); }

// Each writer has eight hours of its own, so no two writers' appointments overlap.
TTermin Termin(int schreiber, int runde) {
    TTermin t;
    t.Beschreibung.Setzen(Text(schreiber, runde));
    t.Anfang_Stunde = t.Ende_Stunde = static_cast<std::uint8_t>(schreiber * 8 + (runde / 2) % 8);
    t.Anfang_Minute = 0;
    t.Ende_Minute = 30;
    return t;
}

int Finden(const TTerminTag& tag, int schreiber, int runde) {
    for (int k = 0; k < TerminTag_Anzahl(tag); ++k)
        if (tag.Termine[k].Beschreibung.Text() == Text(schreiber, runde)) return k;
    return -1;
}

// One writer: in even rounds it adds its appointment to each day, in odd ones it takes that
// appointment away again. It waits on start until all are ready, and writes what it knows, one
// byte per day and round, to its pipe.
[[noreturn]] void Schreiben(int nummer, int runden, int start, int rohr, bool ohneSperre) {
    char los = 0;
    if (::read(start, &los, 1) < 0) ::_exit(3);
    AufzeichnenderMelder melder;
    plattform::FehlerDateisystem dateien;
    dateien.ohneSperre = ohneSperre;
    TerminSpeicher s{{dateien, plattform::systemUhr(), melder}};
    std::vector<unsigned char> wissen(Tage.size() * static_cast<std::size_t>(runden), Weg);
    for (int r = 0; r < runden; ++r) {
        for (std::size_t d = 0; d < Tage.size(); ++d) {
            const bool hinzu = r % 2 == 0;
            const int runde = hinzu ? r : r - 1;
            Tagesstand<TTerminTag> tag;
            s.Laden(Tage[d], tag.tag, tag.stand);
            std::string grund;
            const Aenderung e = s.Aendern(
                Tage[d], tag,
                [&](TTerminTag& t) -> std::optional<std::string> {
                    const int k = Finden(t, nummer, runde);
                    if (hinzu) {
                        if (k >= 0) return std::nullopt;
                        const int frei = TerminTag_Anzahl(t);
                        if (frei >= Max_Termine) return "voll";
                        t.Termine[frei] = Termin(nummer, runde);
                    } else {
                        if (k < 0) return "fehlt";
                        for (int i = k; i + 1 < Max_Termine; ++i)
                            t.Termine[i] = t.Termine[i + 1];
                        TerminSlot_Leeren(t.Termine[Max_Termine - 1]);
                    }
                    Termine_Sortieren(t);
                    return std::nullopt;
                },
                nullptr, grund);
            auto& w = wissen[d * static_cast<std::size_t>(runden) + static_cast<std::size_t>(runde)];
            if (e == Aenderung::Gespeichert)
                w = hinzu ? Da : Weg;
            else if (e == Aenderung::Fehler)
                w = Unbekannt;
            else if (hinzu)
                w = Unbekannt; // not added; a removal that found nothing leaves what was known
        }
    }
    const auto* p = wissen.data();
    std::size_t rest = wissen.size();
    while (rest > 0) {
        const ssize_t n = ::write(rohr, p, rest);
        if (n <= 0) ::_exit(2);
        p += n;
        rest -= static_cast<std::size_t>(n);
    }
    ::_exit(0);
}

struct Ausgang {
    long gespeichert = 0, unbekannt = 0, verloren = 0, zurueck = 0;
    std::string erster;
};

TEST(GemeinsamerOrdnerWettlauf, KeineGespeicherteAenderungGehtVerloren) {
    TempOrdner ordner;
    // Through FUSE each save takes a few round trips to the server: fewer rounds there.
    const int runden = std::getenv("WOCHORA_ORDNER_ART") ? 40 : 160;
    const bool ohneSperre = std::getenv("WOCHORA_WETTLAUF_OHNE_SPERRE") != nullptr;

    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<int> rohre;
    std::vector<pid_t> kinder;
    for (int i = 0; i < Schreiber; ++i) {
        int rohr[2];
        ASSERT_EQ(::pipe(rohr), 0);
        const pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            ::close(start[1]);
            ::close(rohr[0]);
            Schreiben(i, runden, start[0], rohr[1], ohneSperre);
        }
        ::close(rohr[1]);
        rohre.push_back(rohr[0]);
        kinder.push_back(kind);
    }
    ::close(start[0]);
    // All at once: closing the start pipe wakes every writer.
    ::close(start[1]);

    // What each writer knows, read while they run (a pipe holds less than all of it), each
    // read bounded in time: a writer that hangs fails the test instead of holding it up.
    const std::size_t groesse = Tage.size() * static_cast<std::size_t>(runden);
    std::vector<std::vector<unsigned char>> wissen(Schreiber);
    const auto schluss = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (int i = 0; i < Schreiber; ++i) {
        auto& w = wissen[static_cast<std::size_t>(i)];
        w.resize(groesse);
        std::size_t gelesen = 0;
        while (gelesen < groesse && std::chrono::steady_clock::now() < schluss) {
            pollfd p{rohre[static_cast<std::size_t>(i)], POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) continue;
            const ssize_t n = ::read(p.fd, w.data() + gelesen, groesse - gelesen);
            if (n <= 0) break;
            gelesen += static_cast<std::size_t>(n);
        }
        ::close(rohre[static_cast<std::size_t>(i)]);
        EXPECT_EQ(gelesen, groesse) << "Schreiber " << i;
    }
    for (const pid_t kind : kinder) {
        int status = -1;
        if (std::chrono::steady_clock::now() >= schluss) ::kill(kind, SIGKILL);
        ::waitpid(kind, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "Ende " << status;
    }

    AufzeichnenderMelder melder;
    TerminSpeicher leser{{plattform::systemDateisystem(), plattform::systemUhr(), melder}};
    Ausgang a;
    for (std::size_t d = 0; d < Tage.size(); ++d) {
        Tagesstand<TTerminTag> tag;
        leser.Laden(Tage[d], tag.tag, tag.stand);
        ASSERT_TRUE(melder.meldungen.empty()) << melder.meldungen.front().text;
        for (int i = 0; i < Schreiber; ++i)
            for (int r = 0; r < runden; r += 2) {
                const unsigned char w = wissen[static_cast<std::size_t>(i)]
                                              [d * static_cast<std::size_t>(runden) + static_cast<std::size_t>(r)];
                const bool da = Finden(tag.tag, i, r) >= 0;
                if (w == Unbekannt) {
                    ++a.unbekannt;
                    continue;
                }
                ++a.gespeichert;
                if (w == Da && !da) {
                    if (a.verloren++ == 0) a.erster = Tage[d] + ": " + Text(i, r) + " fehlt";
                } else if (w == Weg && da) {
                    if (a.zurueck++ == 0 && a.erster.empty()) a.erster = Tage[d] + ": " + Text(i, r) + " ist wieder da";
                }
            }
    }
    std::printf("%d Schreiber, %d Runden auf %zu Tagen%s: %ld Termine mit bekanntem Stand, %ld unbekannt, %ld "
                "verloren, %ld wiedergekommen\n",
                Schreiber, runden, Tage.size(), ohneSperre ? " ohne Sperre" : "", a.gespeichert, a.unbekannt,
                a.verloren, a.zurueck);
    EXPECT_EQ(a.verloren, 0) << a.erster;
    EXPECT_EQ(a.zurueck, 0) << a.erster;
    // Most changes got through, so that the test says something.
    EXPECT_GT(a.gespeichert, a.unbekannt);
    EXPECT_TRUE(TempReste(Tage[0]).empty());
    EXPECT_TRUE(TempReste(Tage[1]).empty());
}

} // namespace
