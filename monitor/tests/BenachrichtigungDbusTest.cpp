// Lunox against a real notification service on a private D-Bus session: the mock notification
// daemon of python3-dbusmock, which records every call. The clock is the test's.

#include "FreedesktopBenachrichtiger.h"
#include "QtTesthilfe.h"
#include "SiebenTage_Unit.h"
#include "TerminSpeicher.h"
#include "TestDialoge.h"
#include "Testhilfe.h"
#include "ui_EinTag_Unit.h"
#include "ui_SiebenTage_Unit.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace dateistrg;
using namespace testhilfe;
using plattform::lokal;

namespace {

const QString Dienst = QStringLiteral("org.freedesktop.Notifications");
const QString Pfad = QStringLiteral("/org/freedesktop/Notifications");

// One call as recorded by the mock service: the D-Bus method name and its arguments, each unpacked
// from its variant. The call's timestamp is read but not kept.
struct Aufruf {
    QString name;
    QVariantList args;
};

// A private session bus, and on it, when asked, the notification daemon.
class PrivaterBus {
public:
    // Starts a private dbus-daemon that prints its address. When mitDienst is set, it also starts
    // the dbusmock notification daemon on that bus. It then connects and waits for the service
    // name. Any failed step sets fehler and returns early, so bus may stay null. The tests check
    // fehler through BUS_ODER_LAUT_UEBERSPRINGEN before they touch bus.
    explicit PrivaterBus(bool mitDienst) {
        daemon_.setProgram(QStringLiteral("dbus-daemon"));
        daemon_.setArguments(
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        daemon_.start();
        // The address arrives as the first line on the daemon's stdout, so the code must wait for
        // output, not only for the start.
        if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000)) {
            fehler = "dbus-daemon startet nicht";
            return;
        }
        adresse = QString::fromUtf8(daemon_.readLine()).trimmed();
        if (mitDienst) {
            // The mock learns the private bus's address only through DBUS_SESSION_BUS_ADDRESS, so
            // it registers there and not on the user's session.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), adresse);
            mock_.setProcessEnvironment(env);
            // The mock's stderr goes to the test's own output, which keeps its errors visible when
            // the service never appears.
            mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            mock_.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                         QStringLiteral("notification_daemon")});
            if (!mock_.waitForStarted(5000)) {
                fehler = "python3 -m dbusmock startet nicht";
                return;
            }
        }
        // connectToBus hands back an already existing connection of the same name, so each
        // instance needs a fresh name to reach its own daemon.
        static int nummer = 0;
        name_ = QStringLiteral("lunox-test-%1").arg(++nummer);
        bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(adresse, name_));
        if (!bus->isConnected()) {
            fehler = "keine Verbindung zum privaten Bus";
            return;
        }
        if (mitDienst) {
            QDeadlineTimer frist(15000);
            // Polls for up to 15 s until the mock has taken the service name. It stops early once
            // the mock process has exited, because the name can then never appear.
            while (!bus->interface()->isServiceRegistered(Dienst) && !frist.hasExpired()) {
                if (mock_.state() == QProcess::NotRunning) break;
                QTest::qWait(50);
            }
            if (!bus->interface()->isServiceRegistered(Dienst))
                fehler = "der Benachrichtigungsdienst meldet sich nicht";
        }
    }
    // The connection is released and disconnected before the processes end. The mock is stopped
    // before the daemon it is attached to. Each process gets a polite terminate, then a kill after
    // 3 s.
    ~PrivaterBus() {
        bus.reset();
        QDBusConnection::disconnectFromBus(name_);
        for (QProcess* p : {&mock_, &daemon_}) {
            // Covers the mock when mitDienst was false, or any process that never started or
            // already exited.
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    // Every call that the service has seen, in order.
    std::vector<Aufruf> Aufrufe(const QString& nur = {}) {
        // Asks the mock through its org.freedesktop.DBus.Mock interface for its call log. An empty
        // nur keeps every call; otherwise only calls of that method name are kept. On error, a
        // non-fatal failure is recorded and an empty list is returned, so the qWaitFor loops below
        // keep polling until their deadline.
        std::vector<Aufruf> alle;
        const QDBusMessage antwort =
            bus->call(QDBusMessage::createMethodCall(Dienst, Pfad, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                     QStringLiteral("GetCalls")),
                      QDBus::Block, 5000);
        if (antwort.type() != QDBusMessage::ReplyMessage) {
            ADD_FAILURE() << "GetCalls: " << antwort.errorMessage().toStdString();
            return alle;
        }
        // The log is an array of structures (timestamp, method name, array of variants). Qt leaves
        // it as a QDBusArgument that is walked by hand, opening and closing each array and
        // structure in step.
        const QDBusArgument a = antwort.arguments().value(0).value<QDBusArgument>();
        a.beginArray();
        while (!a.atEnd()) {
            Aufruf c;
            qulonglong zeit = 0;
            a.beginStructure();
            a >> zeit >> c.name;
            a.beginArray();
            while (!a.atEnd()) {
                QDBusVariant v;
                a >> v;
                c.args << v.variant();
            }
            a.endArray();
            a.endStructure();
            if (nur.isEmpty() || c.name == nur) alle.push_back(c);
        }
        a.endArray();
        return alle;
    }
    // What the service does when the user clicks a notification's action.
    void Klicken(uint kennung, const QString& aktion) {
        // Has the mock emit ActionInvoked on the notification interface with signature "us": the
        // notification id and the action key. The program under test receives it like a real
        // click.
        QDBusMessage m = QDBusMessage::createMethodCall(Dienst, Pfad, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                        QStringLiteral("EmitSignal"));
        m << QString(Dienst) << QStringLiteral("ActionInvoked") << QStringLiteral("us")
          << QVariantList{QVariant::fromValue(kennung), aktion};
        const QDBusMessage antwort = bus->call(m, QDBus::Block, 5000);
        // EXPECT rather than ASSERT: a failed emit is reported, but the enclosing modal callback
        // still runs on to close its window.
        EXPECT_EQ(antwort.type(), QDBusMessage::ReplyMessage) << antwort.errorMessage().toStdString();
    }

    // Empty once the constructor got through every step; otherwise it holds the reason that the
    // skip macro prints.
    std::string fehler;
    QString adresse;
    // Held by pointer so the destructor can drop the connection before disconnectFromBus.
    std::unique_ptr<QDBusConnection> bus;

private:
    QProcess daemon_, mock_;
    QString name_;
};

// The actions argument (type "as") may arrive already as a QStringList or still as a
// QDBusArgument. The type check keeps the QDBusArgument case on the streaming path.
QStringList Liste(const QVariant& v) {
    if (v.canConvert<QStringList>() && v.typeId() != qMetaTypeId<QDBusArgument>()) return v.toStringList();
    QStringList l;
    v.value<QDBusArgument>() >> l;
    return l;
}

class LunoxDbus : public ::testing::Test {
protected:
    void SetUp() override {
        Qt_App();
        Zeitzone("Europe/Berlin");
    }
    // Reads the day's file if it exists, otherwise starts from an empty day. The text and times go
    // into the first slot whose description is empty. Repeated calls for one day therefore fill
    // slots 0, 1, … in call order; the second test relies on this when it clears slot 1.
    void Termin(Datum d, int h, int m, int eh, int em, const char* text) {
        TTerminTag t;
        AufzeichnenderMelder melder;
        TerminSpeicher s({dateien, uhr, melder});
        if (s.DateiVorhanden(TerminDateiName(d)))
            s.TerminTag_Lesen(t, TerminDateiName(d));
        else
            TerminTag_Leeren(t);
        int k = 0;
        while (!t.Termine[k].Beschreibung.Leer())
            ++k;
        t.Termine[k].Beschreibung.Setzen(text);
        t.Termine[k].Anfang_Stunde = static_cast<std::uint8_t>(h);
        t.Termine[k].Anfang_Minute = static_cast<std::uint8_t>(m);
        t.Termine[k].Ende_Stunde = static_cast<std::uint8_t>(eh);
        t.Termine[k].Ende_Minute = static_cast<std::uint8_t>(em);
        testhilfe::Ablegen(s, t, TerminDateiName(d));
    }
    // Only the notifier is set among the Erinnerungswege; every other way keeps its default.
    std::unique_ptr<Lunox_Programm> Starten(plattform::Benachrichtiger& b) {
        Erinnerungswege w;
        w.benachrichtiger = &b;
        auto p = std::make_unique<Lunox_Programm>(Dienste{dateien, uhr, starter, dialoge}, w);
        Aktiv_Zeigen(&p->fenster);
        return p;
    }

    TempOrdner ordner;
    // 13:50 lies in the hour before the appointments. Moving the clock into the 14 o'clock hour is
    // what makes the hidden monitor remind.
    plattform::TestUhr uhr{lokal(2003, 7, 1, 13, 50)};
    plattform::FehlerDateisystem dateien;
    plattform::AufzeichnenderStarter starter;
    TestDialoge dialoge;
};

// Skips the test, with the reason and the packages to install, when the private bus or the mock
// could not be set up.
#define BUS_ODER_LAUT_UEBERSPRINGEN(bus)                                                                               \
    if (!(bus).fehler.empty())                                                                                         \
    GTEST_SKIP() << "ÜBERSPRUNGEN: " << (bus).fehler                                                                   \
                 << " (apt-get install dbus-daemon python3-dbusmock); die Benachrichtigungen bleiben ungeprüft"

// The hourly reminder sends one notification with the window's lines and the suite's icon;
// the action "Anzeigen" brings the open reminder forward; closing the reminder takes the
// notification back.
TEST_F(LunoxDbus, ErinnerungAlsBenachrichtigung) {
    PrivaterBus privat(true);
    BUS_ODER_LAUT_UEBERSPRINGEN(privat);
    plattform::FreedesktopBenachrichtiger meldungen(*privat.bus, QStringLiteral("Lunox"), QStringLiteral("lunox"));
    // The &, < and > check that the body is escaped for a service that reads markup.
    Termin(MachDatum(2003, 7, 1), 14, 5, 14, 50, "Zahnarzt & <Co>");
    // The literal is split so the hex escape ends after two digits instead of swallowing the
    // following "che".
    Termin(MachDatum(2003, 7, 1), 15, 30, 16, 0,
           "K\xFC"
           "che");
    auto p = Starten(meldungen);
    // The clock moves into the next hour while the overview is shown; hiding it below lets the
    // watch show the reminder.
    uhr.stellen(lokal(2003, 7, 1, 14, 10));
    QTest::mouseClick(p->fenster.Ui().Hide_Button, Qt::LeftButton);

    bool gesehen = false;
    std::vector<Aufruf> notify;
    // The reminder is modal, so every check on it runs inside the callback, while its nested event
    // loop still runs.
    Im_Naechsten_Modal([&](QWidget* w) {
        gesehen = w == &p->erinnerung;
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !(notify = privat.Aufrufe(QStringLiteral("Notify"))).empty(); }, 5000));
        ASSERT_EQ(notify.size(), 1u);
        const QVariantList& a = notify[0].args;
        // A Notify call carries eight arguments: application name, replaced id, icon, summary,
        // body, actions, hints and expiry.
        ASSERT_EQ(a.size(), 8);
        EXPECT_EQ(a[0].toString(), "Lunox");
        EXPECT_EQ(a[2].toString(), "lunox");
        EXPECT_EQ(a[3].toString(), p->erinnerung.windowTitle());
        // The window's two rows, with the text escaped for a service that reads markup.
        EXPECT_EQ(a[4].toString(), "14:05–14:50 Uhr Zahnarzt &amp; &lt;Co&gt;\n15:30–16:00 Uhr Küche");
        EXPECT_EQ(p->erinnerung.Ui().Tag1_ListView->topLevelItemCount(), 2);
        // The actions list pairs a key ("anzeigen") with its label ("Anzeigen").
        EXPECT_TRUE(Liste(a[5]).contains(QStringLiteral("anzeigen")));
        EXPECT_TRUE(Liste(a[5]).contains(QStringLiteral("Anzeigen")));

        // The user clicks "Anzeigen": the reminder stays open, in front.
        privat.Klicken(1, QStringLiteral("anzeigen"));
        // Gives the signal time to arrive and be handled before the window state is checked.
        QTest::qWait(300);
        EXPECT_TRUE(p->erinnerung.isVisible());
        EXPECT_TRUE(p->erinnerung.isActiveWindow());
        QTest::keyClick(w, Qt::Key_Escape);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return gesehen; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !privat.Aufrufe(QStringLiteral("CloseNotification")).empty(); }, 5000));
    const auto schliessen = privat.Aufrufe(QStringLiteral("CloseNotification"));
    ASSERT_EQ(schliessen.size(), 1u);
    // CloseNotification's only argument is the id of the notification being taken back.
    EXPECT_EQ(schliessen[0].args.value(0).toUInt(), 1u);
    EXPECT_EQ(privat.Aufrufe(QStringLiteral("Notify")).size(), 1u) << "one notification per reminder";
    EXPECT_TRUE(dialoge.protokoll.empty());
}

// The warning comes once, fifteen minutes before, with the clock stepping over it; not for an
// appointment deleted meanwhile; and goes once its appointment has ended. The overview stays
// shown, so that no hourly reminder comes.
TEST_F(LunoxDbus, VorwarnungEinmalUndNichtFuerGeloeschte) {
    PrivaterBus privat(true);
    BUS_ODER_LAUT_UEBERSPRINGEN(privat);
    plattform::FreedesktopBenachrichtiger meldungen(*privat.bus, QStringLiteral("Lunox"), QStringLiteral("lunox"));
    Termin(MachDatum(2003, 7, 1), 15, 0, 15, 45, "Zug");
    Termin(MachDatum(2003, 7, 1), 16, 0, 16, 30, "Abgesagt");
    // Two seconds before 14:45, which is fifteen minutes before "Zug" at 15:00.
    uhr.stellen(lokal(2003, 7, 1, 14, 44, 58));
    auto p = Starten(meldungen);
    const auto warnungen = [&] {
        std::vector<QString> t;
        for (const auto& a : privat.Aufrufe(QStringLiteral("Notify")))
            t.push_back(a.args.value(3).toString() + "|" + a.args.value(4).toString());
        return t;
    };
    // Waits over a second, so at least one tick passes before the warning time without a warning.
    QTest::qWait(1300);
    EXPECT_TRUE(warnungen().empty());
    uhr.stellen(lokal(2003, 7, 1, 14, 45, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !warnungen().empty(); }, 5000));
    // One minute past the warning time, the same appointment must not be warned of again.
    uhr.stellen(lokal(2003, 7, 1, 14, 46, 0));
    QTest::qWait(1300);
    EXPECT_EQ(warnungen(), std::vector<QString>{"Termin in 15 Minuten|15:00–15:45 Uhr Zug"});

    // A click on the warning, with the overview out of sight, shows the overview. (Hidden
    // without "S&chließen": the watch would show the reminder of the new hour first.)
    p->fenster.hide();
    // "default" is the action key that a click on the notification itself sends.
    privat.Klicken(1, QStringLiteral("default"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->fenster.isVisible(); }, 5000));

    // "Abgesagt" is deleted before its warning time.
    AufzeichnenderMelder melder;
    TTerminTag nur_zug;
    TerminSpeicher s({dateien, uhr, melder});
    s.TerminTag_Lesen(nur_zug, TerminDateiName(MachDatum(2003, 7, 1)));
    // Slot 1 holds "Abgesagt", since Termin filled the slots in call order.
    TerminSlot_Leeren(nur_zug.Termine[1]);
    testhilfe::Ablegen(s, nur_zug, TerminDateiName(MachDatum(2003, 7, 1)));
    // 15:45 is both the warning time of "Abgesagt" (16:00) and the end of "Zug".
    uhr.stellen(lokal(2003, 7, 1, 15, 45, 0));
    QTest::qWait(1300);
    uhr.stellen(lokal(2003, 7, 1, 15, 46, 0));
    QTest::qWait(1300);
    EXPECT_EQ(warnungen().size(), 1u);
    EXPECT_TRUE(dialoge.protokoll.empty());

    // Once "Zug" has ended, its warning leaves the desktop's list.
    EXPECT_EQ(privat.Aufrufe(QStringLiteral("CloseNotification")).size(), 1u);
}

// A session without a notification service: the reminder window alone, and no error.
TEST_F(LunoxDbus, OhneDienstDasFensterAllein) {
    // A bus without the mock: nobody owns the notification name, so the notifier's calls get no
    // service.
    PrivaterBus privat(false);
    BUS_ODER_LAUT_UEBERSPRINGEN(privat);
    plattform::FreedesktopBenachrichtiger meldungen(*privat.bus, QStringLiteral("Lunox"), QStringLiteral("lunox"));
    Termin(MachDatum(2003, 7, 1), 14, 5, 14, 50, "Zahnarzt");
    auto p = Starten(meldungen);
    uhr.stellen(lokal(2003, 7, 1, 14, 10));
    int zeilen = -1;
    Im_Naechsten_Modal([&](QWidget* w) {
        QTest::qWait(300); // the service's missing answer comes meanwhile
        zeilen = p->erinnerung.Ui().Tag1_ListView->topLevelItemCount();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(p->fenster.Ui().Hide_Button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return zeilen >= 0; }, 5000));
    EXPECT_EQ(zeilen, 1);
    QTest::qWait(100);
    EXPECT_FALSE(p->erinnerung.isVisible());
    EXPECT_TRUE(dialoge.protokoll.empty());
    // The watch keeps running after the failed notification.
    EXPECT_TRUE(p->fenster.Timer.isActive());
}

} // namespace
