/*
 * Drives the alarm window and its countdown dialog through real Qt events, with the clock, program
 * starter, message dialogs and system actions replaced by test doubles passed in through Dienste.
 * Each test builds a Rozova_Programm, types keys or clicks, moves the clock, then spins the event
 * loop until the window emits Beendet, a dialog is shown or a modal hook runs. The checks cover
 * input validation, how close to the wake moment the message appears when the clock jumps, the
 * restart countdown, cancelling with Escape, a refused system request, and the names a screen
 * reader gets.
 */
#include "QtTesthilfe.h"
#include "Rozova_Unit.h"
#include "TestDialoge.h"
#include "TestPlattform.h"
#include "Vorlesen.h"
#include "ui_Rozova_Unit.h"
#include "ui_Status_Unit.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace testhilfe;
using plattform::lokal;

namespace {

class RozovaFenster : public ::testing::Test {
protected:
    // A Qt application must exist before any widget is built, so each test gets one first.
    void SetUp() override { Qt_App(); }
    // Shows the window active so that keyboard input from Tasten and the Fokus checks reach it;
    // the fixture's doubles stay reachable, so tests can set the clock or the system's answer
    // after starting.
    std::unique_ptr<Rozova_Programm> Starten() {
        auto p =
            std::make_unique<Rozova_Programm>(Dienste{plattform::systemDateisystem(), uhr, starter, dialoge}, system);
        Aktiv_Zeigen(&p->fenster);
        return p;
    }

    // The clock stands still at 07:00:30 on 1 July 2003 until a test calls stellen.
    plattform::TestUhr uhr{lokal(2003, 7, 1, 7, 0, 30)};
    plattform::AufzeichnenderStarter starter;
    plattform::FakeSystemaktionen system;
    TestDialoge dialoge;
};

TEST_F(RozovaFenster, MeldungNachDemWeckzeitpunktDannEnde) {
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    EXPECT_EQ(ui.Aktion_ComboBox->currentText(), "Meldung anzeigen");
    EXPECT_EQ(ui.Weckzeit_MaskEdit->Text(), "  :   Uhr");
    QSignalSpy beendet(&p->fenster, &TRozova_Fenster::Beendet);

    // The window opens with the focus in the wake time; Enter goes to the default button.
    ASSERT_EQ(Fokus(), ui.Weckzeit_MaskEdit);
    // Hour 25 fails validation, and Enter presses the default button, so the only effect is the
    // error dialog: the window stays visible and no timer runs.
    Tasten("2575\n");
    EXPECT_EQ(dialoge.texte(), std::vector<std::string>{"Der Wert für die Stunde muss zwischen 0 und 23 liegen!"});
    EXPECT_TRUE(p->fenster.isVisible());
    EXPECT_FALSE(p->fenster.Timer.isActive());

    // Round the Tab order back into the field, which comes selected, and type over it.
    Tasten("\t\t\t\t\t");
    ASSERT_EQ(Fokus(), ui.Weckzeit_MaskEdit);
    Tasten("0701");
    EXPECT_EQ(ui.Weckzeit_MaskEdit->Text(), "07:01 Uhr");
    // The access key starts the alarm, which hides the window and arms Timer.
    Zugriffstaste(&p->fenster, Qt::Key_S);
    EXPECT_FALSE(p->fenster.isVisible());
    EXPECT_TRUE(p->fenster.Timer.isActive());
    QTest::qWait(20);
    // With the clock still at 07:00:30, waiting 20 ms adds nothing: only the earlier error is
    // logged.
    EXPECT_EQ(dialoge.protokoll.size(), 1u);
    // One millisecond past 07:01 is enough for the alarm to fire on the next check.
    uhr.stellen(lokal(2003, 7, 1, 7, 1, 0, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return beendet.count() > 0; }, 2000));
    EXPECT_EQ(dialoge.texte().back(), "Die Zeit ist abgelaufen!");
    EXPECT_FALSE(p->fenster.Timer.isActive());
    // The message action never asks the system for anything.
    EXPECT_TRUE(system.anforderungen.empty());
}

// A clock that runs as time goes by, and that can be set like the system's.
class LaufendeUhr final : public plattform::Uhr {
public:
    explicit LaufendeUhr(plattform::Zeitpunkt start) { stellen(start); }
    // Returns the last set time plus the steady time since then, so a call to stellen acts like a
    // wall clock jump while the time keeps running at its real rate.
    plattform::Zeitpunkt jetzt() const override {
        return start_ + std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - ab_);
    }
    void stellen(plattform::Zeitpunkt t) {
        start_ = t;
        ab_ = std::chrono::steady_clock::now();
    }

private:
    plattform::Zeitpunkt start_;
    std::chrono::steady_clock::time_point ab_;
};

// Armed for 07:00 with a clock that runs, the message comes within 50 ms after the moment:
// undisturbed, after the clock was set back an hour and then forward again, after it was set
// forward by half a minute; and when the machine slept through the moment (the clock jumps
// past it), within the second after it wakes.
TEST_F(RozovaFenster, KlingeltPuenktlichWieDieUhrAuchGeht) {
    using std::chrono::milliseconds;
    struct Stellen {
        int nachMs; // after arming, in real time
        plattform::Zeitpunkt auf;
    };
    const struct Fall {
        const char* was;
        plattform::Zeitpunkt start;
        std::vector<Stellen> stellen;
        // For the sleep case, the clock jumps to 07:00:07, which is 7 s past the moment, then
        // allows the one second after waking plus 100 ms: 7000 + 1000 + 100 = 8100 ms.
        milliseconds spaetestens; // after the wake moment, by the clock
    } faelle[] = {
        {"ruhig", lokal(2003, 7, 1, 6, 59, 59, 300), {}, milliseconds(50)},
        {"zurück und wieder vor",
         lokal(2003, 7, 1, 6, 59, 59, 300),
         {{200, lokal(2003, 7, 1, 5, 59, 59, 500)}, {1500, lokal(2003, 7, 1, 6, 59, 58)}},
         milliseconds(50)},
        {"vorgestellt", lokal(2003, 7, 1, 6, 59, 30), {{200, lokal(2003, 7, 1, 6, 59, 58, 500)}}, milliseconds(50)},
        {"Ruhezustand", lokal(2003, 7, 1, 6, 59, 30), {{200, lokal(2003, 7, 1, 7, 0, 7)}}, milliseconds(8100)},
    };
    // Each case gets its own clock and dialog double, so beimZeigen records the clock's time at
    // the moment the message is shown.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        LaufendeUhr laufend(f.start);
        TestDialoge meldungen;
        auto p = std::make_unique<Rozova_Programm>(Dienste{plattform::systemDateisystem(), laufend, starter, meldungen},
                                                   system);
        Aktiv_Zeigen(&p->fenster);
        std::optional<plattform::Zeitpunkt> geklingelt;
        meldungen.beimZeigen = [&](const TestDialoge::Eintrag&) { geklingelt = laufend.jetzt(); };
        ASSERT_EQ(Fokus(), p->fenster.Ui().Weckzeit_MaskEdit);
        Tasten("0700\n");
        ASSERT_TRUE(p->fenster.Weckzeitpunkt.has_value());
        const auto weck = *p->fenster.Weckzeitpunkt;
        ASSERT_EQ(weck, lokal(2003, 7, 1, 7));
        QElapsedTimer seit;
        seit.start();
        for (const auto& s : f.stellen) {
            // Spins the event loop in slices of up to 5 ms until the real time reaches nachMs, and
            // stops early if the message already came, so the next assertion can catch an early
            // ring. In the back-and-forward case the clock reads 06:59:59.5 at 200 ms and is set
            // back to 05:59:59.5, then at 1500 ms it is set to 06:59:58, so by the clock about 2 s
            // remain.
            while (seit.elapsed() < s.nachMs && !geklingelt)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            ASSERT_FALSE(geklingelt.has_value()) << "rang before the clock said so";
            laufend.stellen(s.auf);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return geklingelt.has_value(); }, 5000));
        EXPECT_EQ(meldungen.texte(), std::vector<std::string>{"Die Zeit ist abgelaufen!"});
        EXPECT_GT(*geklingelt, weck);
        // The message must come strictly after the wake moment and no later than the case's limit,
        // both measured by the clock.
        EXPECT_LE(*geklingelt - weck, f.spaetestens);
        // After ringing, neither timer may keep running.
        EXPECT_FALSE(p->fenster.Timer.isActive() || p->fenster.Weck_Timer.isActive());
    }
}

TEST_F(RozovaFenster, NeustartZaehltHerunterUndFordertGenauEinmalAn) {
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    // Index 2 is the entry this test expects to request Neustarten.
    ui.Aktion_ComboBox->setCurrentIndex(2);
    // The countdown lead puts the moment at 06:59:50, which is before the fixture's 07:00:30, so
    // it moves to the next day.
    ui.Weckzeit_MaskEdit->Text_Setzen("07:00"); // already passed: tomorrow 06:59:50
    QTest::mouseClick(ui.Start_Button, Qt::LeftButton);
    ASSERT_TRUE(p->fenster.Weckzeitpunkt.has_value());
    EXPECT_EQ(*p->fenster.Weckzeitpunkt, lokal(2003, 7, 2, 6, 59, 50));

    // With a 10 ms tick the ten-second countdown ends in about 0.1 s.
    p->status.Timer.setInterval(10); // the test's seconds are short
    std::vector<QString> zeilen;
    // Runs once the status dialog opens modally, and records its label at the start and after
    // every tick.
    Im_Naechsten_Modal([&](QWidget* w) {
        EXPECT_EQ(w, &p->status);
        EXPECT_EQ(p->status.windowTitle(), "Bitte warten...");
        EXPECT_EQ(p->status.width(), 320);
        EXPECT_EQ(p->status.Ui().Abbrechen_Button->x(), 122);
        zeilen.push_back(p->status.Ui().Status_Label->text());
        QObject::connect(&p->status.Timer, &QTimer::timeout,
                         [&] { zeilen.push_back(p->status.Ui().Status_Label->text()); });
    });
    QSignalSpy beendet(&p->fenster, &TRozova_Fenster::Beendet);
    // One second past the moment fires the alarm and opens the countdown.
    uhr.stellen(lokal(2003, 7, 2, 6, 59, 51));
    EXPECT_TRUE(QTest::qWaitFor([&] { return beendet.count() > 0; }, 5000));
    EXPECT_EQ(system.anforderungen, std::vector<plattform::Systemaktion>{plattform::Systemaktion::Neustarten});
    // There must be at least the first line, one line from a tick, and the final line.
    ASSERT_GE(zeilen.size(), 3u);
    EXPECT_EQ(zeilen.front(), "Der Computer wird in 10 Sekunden neu gestartet...");
    EXPECT_EQ(zeilen.back(), "Der Computer wird neu gestartet...");
    EXPECT_TRUE(dialoge.protokoll.empty());
}

TEST_F(RozovaFenster, EscapeBrichtAuchInDerLetztenSekundeAb) {
    auto p = Starten();
    p->status.Timer.setInterval(10);
    Im_Naechsten_Modal([&](QWidget* w) {
        // Escape is pressed only after the countdown has reached zero, so even the last second can
        // be cancelled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return p->status.Countdown.Restsekunden == 0; }, 2000));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    p->status.SetAktion(1, 344, "Der Computer wird", "heruntergefahren...");
    // The button stays centred: a width of 320 puts it at 122, and 344 moves it by half the
    // difference, 12, to 134.
    EXPECT_EQ(p->status.Ui().Abbrechen_Button->x(), 134);
    p->status.exec();
    QTest::qWait(50);
    EXPECT_TRUE(system.anforderungen.empty());
    EXPECT_FALSE(p->status.Timer.isActive());
}

TEST_F(RozovaFenster, AbgelehnteAnfrageZeigtIhreMeldung) {
    // The fake system refuses, so the countdown's request must lead to the error message.
    system.antwort = false;
    auto p = Starten();
    p->status.Timer.setInterval(1);
    p->status.SetAktion(3, 312, "Der Benutzer wird", "abgemeldet...");
    p->status.exec();
    EXPECT_EQ(system.anforderungen, std::vector<plattform::Systemaktion>{plattform::Systemaktion::Abmelden});
    EXPECT_EQ(dialoge.texte(), std::vector<std::string>{"Das System konnte Sie nicht abmelden!"});
}

// A screen reader finds a name for every control of the alarm window and of the countdown;
// the wake time says how it is typed and reads as the time shown.
TEST_F(RozovaFenster, JedesBedienelementHatEinenNamen) {
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    // An empty list means every control has an accessible name.
    EXPECT_EQ(Unbenannte_Bedienelemente(&p->fenster), std::vector<std::string>{});
    EXPECT_EQ(Name(ui.Weckzeit_MaskEdit), "Weckzeit");
    EXPECT_EQ(Beschriftet_Von(ui.Weckzeit_MaskEdit), ui.Weckzeit_Label);
    EXPECT_EQ(Beschriftet_Von(ui.Aktion_ComboBox), ui.Aktion_Label);
    // The description gives an example of typing, which must contain the digits 0805.
    EXPECT_NE(Beschreibung_Vorgelesen(ui.Weckzeit_MaskEdit).find("0805"), std::string::npos);
    ASSERT_EQ(Fokus(), ui.Weckzeit_MaskEdit);
    Tasten("0805");
    EXPECT_EQ(Wert(ui.Weckzeit_MaskEdit), "08:05 Uhr");
    // The action list speaks its item where the platform says so (Linux), else its label.
    auto namen = Namen_Beim_Tabben(&p->fenster);
    ASSERT_EQ(namen.size(), 5u);
    // How the action list is read depends on the platform, so only a non-empty name is checked
    // before it is replaced for the comparison.
    EXPECT_FALSE(namen[1].empty());
    namen[1] = "Aktion";
    EXPECT_EQ(namen, (std::vector<std::string>{"Weckzeit", "Aktion", "Rozova starten", "Info", "Ende"}));

    p->status.Timer.setInterval(10);
    bool gesehen = false;
    // The countdown dialog must have named controls too; Escape then closes it before any request
    // is made.
    Im_Naechsten_Modal([&](QWidget* w) {
        gesehen = w == &p->status;
        EXPECT_EQ(Unbenannte_Bedienelemente(w), std::vector<std::string>{});
        EXPECT_EQ(Name(p->status.Ui().Abbrechen_Button), "Abbrechen");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    p->status.SetAktion(1, 344, "Der Computer wird", "heruntergefahren...");
    p->status.exec();
    EXPECT_TRUE(gesehen);
    EXPECT_TRUE(system.anforderungen.empty());
}

} // namespace
