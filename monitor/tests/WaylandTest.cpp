// Lunox's windows on a Wayland desktop, as weston shows them: run by scripts/wayland-pruefen.sh
// inside its private weston, with Qt's Wayland plugin. What the compositor has on screen is
// asked of the compositor itself (weston-debug's scene graph), not of Qt.

#include "Anwendung.h"
#include "Dialoge.h"
#include "QtTesthilfe.h"
#include "SiebenTage_Unit.h"
#include "TerminSpeicher.h"
#include "TestDialoge.h"
#include "Testhilfe.h"
#include "ui_SiebenTage_Unit.h"

#include <QDeadlineTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace dateistrg;
using namespace testhilfe;
using plattform::lokal;

namespace {

// Whether weston shows a top-level window of this process with this title, asked until it
// does or the limit has passed. The scene graph lists only mapped surfaces, each as
// "(role xdg_toplevel, PID n, surface ID m, top-level window 'Titel' of app, ...)".
::testing::AssertionResult Beim_Compositor(const QString& titel, int grenze_ms = 15000) {
    const QString programm = qEnvironmentVariable("WOCHORA_WESTON_DEBUG");
    if (programm.isEmpty()) return ::testing::AssertionFailure() << "WOCHORA_WESTON_DEBUG ist nicht gesetzt";
    const QString pid = QStringLiteral("PID %1,").arg(::getpid());
    const QString fenster = QStringLiteral("top-level window '%1' of ").arg(titel);
    QString zuletzt;
    for (QDeadlineTimer frist(grenze_ms); !frist.hasExpired(); QTest::qWait(100)) {
        QProcess p;
        p.start(programm, {QStringLiteral("scene-graph")});
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
            continue;
        }
        zuletzt = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString& zeile : zuletzt.split(u'\n'))
            if (zeile.contains(QLatin1String("role xdg_toplevel")) && zeile.contains(pid) && zeile.contains(fenster))
                return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "weston zeigt kein Fenster '" << titel.toStdString()
                                         << "' dieses Prozesses:\n"
                                         << zuletzt.toStdString();
}

class LunoxWayland : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            << "läuft nicht unter Wayland, sondern mit " << QGuiApplication::platformName().toStdString();
        Zeitzone("Europe/Berlin");
    }
    void Termine(Datum d, int anzahl, int ersteStunde) {
        AufzeichnenderMelder m;
        Ablegen(TerminSpeicher({dateien, uhr, m}), Stuendliche_Termine(anzahl, ersteStunde), TerminDateiName(d));
    }
    // The overview, shown and mapped by the compositor.
    std::unique_ptr<Lunox_Programm> Starten(gemeinsam::Dialoge& d) {
        auto p = std::make_unique<Lunox_Programm>(Dienste{dateien, uhr, starter, d});
        p->fenster.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&p->fenster, 15000));
        EXPECT_TRUE(Beim_Compositor(QStringLiteral("Die Termine der nächsten 7 Tage")));
        return p;
    }
    // Whether a window's parent, as the compositor is told it, is that window.
    static bool Gehoert_Zu(QWidget* dialog, QWidget* eltern) {
        return dialog->windowHandle() && eltern->windowHandle() &&
               dialog->windowHandle()->transientParent() == eltern->windowHandle();
    }

    TempOrdner ordner;
    plattform::TestUhr uhr{lokal(2003, 7, 1, 13, 50)};
    plattform::FehlerDateisystem dateien;
    plattform::AufzeichnenderStarter starter;
};

// Hidden and watching, at the next hour: the reminder with its appointments comes on screen.
TEST_F(LunoxWayland, ErinnerungErscheint) {
    Termine(MachDatum(2003, 7, 1), 3, 14);
    TestDialoge dialoge;
    auto p = Starten(dialoge);
    bool gesehen = false;
    Im_Naechsten_Modal(
        [&](QWidget* w) {
            ASSERT_EQ(w, &p->erinnerung);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w, 15000));
            EXPECT_EQ(p->erinnerung.windowTitle(), "Die Termine der nächsten 2 Stunden");
            EXPECT_TRUE(Beim_Compositor(p->erinnerung.windowTitle()));
            gesehen = true;
            p->erinnerung.reject();
        },
        {.mit_fokus = false});
    QTest::mouseClick(p->fenster.Ui().Hide_Button, Qt::LeftButton);
    uhr.stellen(lokal(2003, 7, 1, 14, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return gesehen; }, 40000));
    EXPECT_TRUE(dialoge.protokoll.empty()) << dialoge.protokoll.front().text;
}

// The desktop gives none of the windows the focus here, as a desktop does with a reminder
// that pops up while the user works elsewhere. The boxes and dialogs still belong to the
// window they are about, so that the compositor puts them over it: the question to end over
// the overview, the about dialog over the overview, an empty hour's message over its reminder.
TEST_F(LunoxWayland, DialogeGehoerenZuIhremFenster) {
    gemeinsam::QtDialoge dialoge;
    auto p = Starten(dialoge);
    auto box_mit_titel = [](const char* titel) {
        return [titel](QWidget* w) { return qobject_cast<QMessageBox*>(w) && w->windowTitle() == titel; };
    };

    bool gefragt = false;
    Im_Naechsten_Modal(
        [&](QWidget* w) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w, 15000));
            EXPECT_TRUE(Gehoert_Zu(w, &p->fenster));
            EXPECT_TRUE(Beim_Compositor(QStringLiteral("Bestätigen")));
            gefragt = true;
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("&Nein")) QTest::mouseClick(b, Qt::LeftButton);
        },
        {.mit_fokus = false, .passt = box_mit_titel("Bestätigen")});
    QTest::mouseClick(p->fenster.Ui().Ende_Button, Qt::LeftButton);
    EXPECT_TRUE(gefragt);
    EXPECT_TRUE(p->fenster.isVisible());

    bool info = false;
    Im_Naechsten_Modal(
        [&](QWidget* w) {
            ASSERT_EQ(w, &p->info);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w, 15000));
            EXPECT_TRUE(Gehoert_Zu(w, &p->fenster));
            EXPECT_TRUE(Beim_Compositor(w->windowTitle()));
            info = true;
            p->info.reject();
        },
        {.mit_fokus = false});
    QTest::mouseClick(p->fenster.Ui().Info_Button, Qt::LeftButton);
    EXPECT_TRUE(info);

    // No appointments in the next hours: the reminder stands, its message over it.
    bool gemeldet = false;
    Im_Naechsten_Modal(
        [&](QWidget* w) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w, 15000));
            EXPECT_EQ(static_cast<QMessageBox*>(w)->text(), "In den nächsten 2 Stunden haben Sie keine Termine!");
            EXPECT_TRUE(Gehoert_Zu(w, &p->erinnerung));
            EXPECT_TRUE(Beim_Compositor(QStringLiteral("Information")));
            gemeldet = true;
            static_cast<QDialog*>(w)->accept();
        },
        {.mit_fokus = false, .passt = box_mit_titel("Information")});
    QTest::mouseClick(p->fenster.Ui().Hide_Button, Qt::LeftButton);
    uhr.stellen(lokal(2003, 7, 1, 14, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return gemeldet; }, 40000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p->erinnerung.isVisible(); }, 5000));
}

} // namespace

int main(int argc, char** argv) {
    // The platform comes from the environment (the script sets wayland), not offscreen.
    QApplication app(argc, argv);
    gemeinsam::Anwendung_Einrichten(app, Programm::Lunox, QStringLiteral("Lunox"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
