/*
 * Tests the alarm clock's logic against fixed local moments. It covers computing the wake moment
 * from the mask field and the chosen action, when an alarm counts as due, how long to sleep before
 * the next look at the clock, and the countdown before a system action. The countdown is driven
 * tick by tick through TimerTimer. Its system request goes through a fake whose answer the test
 * releases by hand, so the order of request, answer and completion callback can be checked.
 */
#include "Wecker.h"
#include "TestPlattform.h"

#include <gtest/gtest.h>

using namespace rozova;
using plattform::lokal;

namespace {

// An hour out of range is reported before a bad minute. A moment already reached moves to the next
// day, but one equal to the current moment stays. With an action, the wake moment is ten seconds
// before the entered time, so 00:00 with action 3 at 23:59:55 gives 23:59:50 of the same day,
// already behind. A blank field counts as midnight.
TEST(Weckzeit, ScharfschaltenNachDerTabelle) {
    struct Fall {
        const char* feld;
        int aktion;
        plattform::Zeitpunkt jetzt;
        std::optional<plattform::Zeitpunkt> weck;
        const char* meldung;
    } faelle[] = {
        {"25:00 Uhr", 0, lokal(2003, 7, 1, 7), std::nullopt, "Der Wert für die Stunde muss zwischen 0 und 23 liegen!"},
        {"07:75 Uhr", 0, lokal(2003, 7, 1, 7), std::nullopt, "Der Wert für die Minute muss zwischen 0 und 59 liegen!"},
        {"25:75 Uhr", 0, lokal(2003, 7, 1, 7), std::nullopt, "Der Wert für die Stunde muss zwischen 0 und 23 liegen!"},
        {"07:00 Uhr", 0, lokal(2003, 7, 1, 7, 0, 30), lokal(2003, 7, 2, 7), nullptr},
        {"07:01 Uhr", 0, lokal(2003, 7, 1, 7, 0, 30), lokal(2003, 7, 1, 7, 1), nullptr},
        {"08:00 Uhr", 1, lokal(2003, 7, 1, 7, 59, 45), lokal(2003, 7, 1, 7, 59, 50), nullptr},
        {"08:00 Uhr", 2, lokal(2003, 7, 1, 7, 59, 55), lokal(2003, 7, 2, 7, 59, 50), nullptr},
        {"00:00 Uhr", 3, lokal(2003, 7, 1, 23, 59, 55), lokal(2003, 7, 1, 23, 59, 50), nullptr},
        {"  :   Uhr", 0, lokal(2003, 7, 1, 12), lokal(2003, 7, 2, 0), nullptr},
        {"12:00 Uhr", 0, lokal(2003, 7, 1, 12), lokal(2003, 7, 1, 12), nullptr}, // equal is not later
    };
    for (const auto& f : faelle) {
        const auto s = Weckzeit_Berechnen(f.feld, f.aktion, f.jetzt);
        EXPECT_EQ(s.Weckzeitpunkt, f.weck) << f.feld;
        EXPECT_EQ(s.Meldung, f.meldung ? f.meldung : "") << f.feld;
    }
    // 23:59:55 with a system action: already passed, so the first check goes off.
    EXPECT_TRUE(Alarm_Faellig(lokal(2003, 7, 1, 23, 59, 55, 1), lokal(2003, 7, 1, 23, 59, 50)));
    // Due only strictly after the wake moment: the equal moment is not due, one millisecond later
    // is.
    EXPECT_FALSE(Alarm_Faellig(lokal(2003, 7, 1, 12), lokal(2003, 7, 1, 12)));
    EXPECT_TRUE(Alarm_Faellig(lokal(2003, 7, 1, 12, 0, 0, 1), lokal(2003, 7, 1, 12)));
}

// The sleep reaches the first due millisecond and stays within a timer's range, whichever
// way the clock stands against the wake moment.
TEST(Wecker, SchlafenBisZumErstenFaelligenAugenblick) {
    using std::chrono::milliseconds;
    const auto weck = lokal(2003, 7, 1, 7);
    const struct {
        Zeitpunkt jetzt;
        milliseconds bis;
    } faelle[] = {
        {lokal(2003, 7, 1, 6, 59, 59, 500), milliseconds(501)},
        {lokal(2003, 7, 1, 7), milliseconds(1)},           // equal is not due yet
        {lokal(2003, 7, 1, 7, 0, 0, 1), milliseconds(1)},  // due: at once
        {lokal(2003, 7, 1, 8), milliseconds(1)},           // slept through it
        {lokal(2003, 7, 1, 6, 30), milliseconds(1800001)}, // half an hour
        {lokal(2003, 6, 30, 7), milliseconds(3600000)},    // a day back: an hour, then anew
        {lokal(1970, 1, 1, 1), milliseconds(3600000)},     // a clock lost to 1970
    };
    // The sleep lasts until the millisecond after the wake moment, at least 1 ms and at most one
    // hour: 06:59:59.500 gives 501 ms, and 06:30 gives 1800001 ms.
    for (const auto& f : faelle) {
        const auto bis = Schlafen_Bis(f.jetzt, weck);
        EXPECT_EQ(bis, f.bis);
        // Only a sleep below the one-hour cap ends at a due moment; a capped sleep just wakes to
        // look again.
        if (bis < std::chrono::hours(1)) {
            EXPECT_TRUE(Alarm_Faellig(f.jetzt + bis, weck));
        }
    }
}

// SetAktion leaves Restsekunden at 9 while the first line already reads 10 seconds. TimerTimer
// returns true on the tenth tick, whose line drops the count.
TEST(Countdown, ZeilenAllerDreiAktionen) {
    for (int i = 1; i <= 3; ++i) {
        const auto& a = Aktion_Fuer(i);
        TCountdown c;
        c.SetAktion(a.Aktion, a.Breite, a.Text_Anfang, a.Text_Ende);
        EXPECT_EQ(c.Button_Links, i == 1 ? 134 : i == 2 ? 122 : 118);
        EXPECT_EQ(c.Restsekunden, 9);
        std::vector<std::string> zeilen{c.Status};
        int ticks = 0;
        bool faellig = false;
        while (!faellig) {
            faellig = c.TimerTimer();
            zeilen.push_back(c.Status);
            ++ticks;
        }
        EXPECT_EQ(ticks, 10);
        const std::string anfang = a.Text_Anfang, ende = a.Text_Ende;
        EXPECT_EQ(zeilen[0], anfang + " in 10 Sekunden " + ende);
        EXPECT_EQ(zeilen[1], anfang + " in 9 Sekunden " + ende);
        EXPECT_EQ(zeilen[8], anfang + " in 2 Sekunden " + ende);
        // One second takes the singular.
        EXPECT_EQ(zeilen[9], anfang + " in 1 Sekunde " + ende);
        EXPECT_EQ(zeilen[10], anfang + " " + ende);
    }
    EXPECT_EQ(std::string(Aktion_Fuer(2).Text_Ende), "neu gestartet...");
    EXPECT_EQ(std::string(Aktion_Fuer(3).Text_Anfang) + " " + Aktion_Fuer(3).Text_Ende,
              "Der Benutzer wird abgemeldet...");
}

TEST(Countdown, GenauEineAnfrageUndDieMeldungErstMitDerAntwort) {
    for (bool antwort : {true, false}) {
        plattform::FakeSystemaktionen system(antwort);
        system.spaeter = true;
        TCountdown c;
        c.SetAktion(3, 312, "Der Benutzer wird", "abgemeldet...");
        std::vector<std::optional<std::string>> fertig;
        // The callback stays pending until the fake answers. It receives nullopt on success and
        // the failure message otherwise.
        c.StartAktion(system, [&](std::optional<std::string> m) { fertig.push_back(m); });
        // While the answer is outstanding, no second request goes out.
        c.StartAktion(system, [&](std::optional<std::string> m) { fertig.push_back(m); });
        EXPECT_EQ(system.anforderungen, std::vector<plattform::Systemaktion>{plattform::Systemaktion::Abmelden});
        EXPECT_TRUE(fertig.empty());
        // Releases the deferred answer; only now does the callback run, once despite two starts.
        system.beantworten();
        ASSERT_EQ(fertig.size(), 1u);
        EXPECT_EQ(fertig[0],
                  antwort ? std::nullopt : std::optional<std::string>("Das System konnte Sie nicht abmelden!"));
    }
}

} // namespace
