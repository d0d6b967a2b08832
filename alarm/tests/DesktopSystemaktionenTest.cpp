// The real Linux system actions, against two private buses that this test starts: one as
// the session bus, one standing in for the system bus. Fake services on them record every
// call. Nothing here can reach the machine's own buses.

#include "DesktopSystemaktionen.h"
#include "QtTesthilfe.h"
#include "Status_Unit.h"
#include "TestDialoge.h"
#include "ui_Status_Unit.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using plattform::Systemaktion;

namespace {

// A dbus-daemon of our own, ended with the test program.
class PrivaterBus {
public:
    PrivaterBus() {
        int rohr[2];
        if (::pipe(rohr) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(rohr[1], STDOUT_FILENO);
            ::close(rohr[0]);
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(rohr[1]);
        char zeile[512] = {};
        FILE* f = ::fdopen(rohr[0], "r");
        if (f && std::fgets(zeile, sizeof zeile, f)) adresse_ = zeile;
        if (f) std::fclose(f);
        while (!adresse_.empty() && (adresse_.back() == '\n' || adresse_.back() == '\r'))
            adresse_.pop_back();
    }
    ~PrivaterBus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::kill(pid_, SIGCONT); // a stopped daemon takes its signal only once it runs
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& adresse() const { return adresse_; }
    // Stops and resumes the daemon: a bus that answers nothing for a while.
    void anhalten() const { ::kill(pid_, SIGSTOP); }
    void fortsetzen() const { ::kill(pid_, SIGCONT); }

private:
    pid_t pid_ = -1;
    std::string adresse_;
};

PrivaterBus& Sitzungsbus() {
    static PrivaterBus bus;
    return bus;
}
PrivaterBus& Systembus() {
    static PrivaterBus bus;
    return bus;
}

// Answers every call on its paths as it is told, and writes each one down.
class FakeDienst final : public QDBusVirtualObject {
public:
    enum class Verhalten { Ja, Fehler, Spaeter };
    Verhalten verhalten = Verhalten::Ja;
    int verzoegerung_ms = 0;
    std::vector<std::string> aufrufe;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& verbindung) override {
        std::string a = (m.path() + " " + m.interface() + "." + m.member() + "(").toStdString();
        for (int i = 0; i < m.arguments().size(); ++i)
            a += (i ? "," : "") + m.arguments()[i].toString().toStdString();
        aufrufe.push_back(a + ")");
        QDBusMessage antwort = verhalten == Verhalten::Fehler
                                   ? m.createErrorReply(QStringLiteral("org.example.Abgelehnt"), QStringLiteral("Nein"))
                                   : m.createReply(m.member() == QLatin1String("GetSessionByPID")
                                                       ? QVariantList{QVariant::fromValue(QDBusObjectPath(
                                                             QStringLiteral("/org/freedesktop/login1/session/_31")))}
                                                       : QVariantList{});
        QDBusConnection c = verbindung;
        if (verzoegerung_ms > 0)
            QTimer::singleShot(verzoegerung_ms, [c, antwort]() mutable { c.send(antwort); });
        else
            c.send(antwort);
        return true;
    }
};

// A connection of its own to a bus that holds the given service names, with the fake on
// its paths; gone again at the end of the case.
class FakeVerbindung {
public:
    FakeVerbindung(const std::string& adresse, const std::vector<std::pair<QString, QString>>& dienste,
                   FakeDienst& fake)
        : name_(QStringLiteral("fake-%1").arg(++zaehler_)),
          c_(QDBusConnection::connectToBus(QString::fromStdString(adresse), name_)) {
        for (const auto& [dienst, pfad] : dienste) {
            EXPECT_TRUE(c_.registerService(dienst)) << dienst.toStdString();
            c_.registerVirtualObject(pfad, &fake, QDBusConnection::SubPath);
        }
    }
    ~FakeVerbindung() { QDBusConnection::disconnectFromBus(name_); }

private:
    static inline int zaehler_ = 0;
    QString name_;
    QDBusConnection c_;
};

class DesktopSystemaktionenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(Sitzungsbus().adresse().empty()) << "dbus-daemon fehlt";
        ASSERT_FALSE(Systembus().adresse().empty());
        // Whatever might still reach for the default buses finds the private ones.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", Sitzungsbus().adresse().c_str(), 1);
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", Systembus().adresse().c_str(), 1);
        testhilfe::Qt_App();
    }
    static QDBusConnection Verbindung(const std::string& adresse, const char* name) {
        return QDBusConnection::connectToBus(QString::fromStdString(adresse), QString::fromLatin1(name));
    }
    // Asks once and waits for the answer.
    static std::optional<bool> Anfordern(DesktopSystemaktionen& s, Systemaktion a) {
        std::optional<bool> antwort;
        s.anfordern(a, [&](bool ok) { antwort = ok; });
        (void)QTest::qWaitFor([&] { return antwort.has_value(); }, 5000);
        return antwort;
    }
};

struct Fall {
    const char* was;
    std::vector<std::pair<QString, QString>> sitzung; // services on the session bus
    bool logind;
    FakeDienst::Verhalten verhalten;
    Systemaktion aktion;
    std::vector<std::string> erwartet;
    bool angenommen;
};

const QString Gnome = QStringLiteral("org.gnome.SessionManager"),
              GnomePfad = QStringLiteral("/org/gnome/SessionManager");
const QString Kde = QStringLiteral("org.kde.Shutdown"), KdePfad = QStringLiteral("/Shutdown");
const QString Xfce = QStringLiteral("org.xfce.SessionManager"), XfcePfad = QStringLiteral("/org/xfce/SessionManager");
const QString Lxqt = QStringLiteral("org.lxqt.session"), LxqtPfad = QStringLiteral("/LXQtSession");
constexpr auto Ja = FakeDienst::Verhalten::Ja;
constexpr auto Nein = FakeDienst::Verhalten::Fehler;
constexpr auto Aus = Systemaktion::Herunterfahren;
constexpr auto Neu = Systemaktion::Neustarten;
constexpr auto Ab = Systemaktion::Abmelden;

TEST_F(DesktopSystemaktionenTest, JederSitzungsmanagerUndLogindAlsRueckfall) {
    const std::string pid = std::to_string(::getpid());
    const Fall faelle[] = {
        {"GNOME abmelden",
         {{Gnome, GnomePfad}},
         true,
         Ja,
         Ab,
         {"/org/gnome/SessionManager org.gnome.SessionManager.Logout(1)"},
         true},
        {"GNOME herunterfahren",
         {{Gnome, GnomePfad}},
         true,
         Ja,
         Aus,
         {"/org/gnome/SessionManager org.gnome.SessionManager.RequestShutdown()"},
         true},
        {"GNOME neu starten",
         {{Gnome, GnomePfad}},
         true,
         Ja,
         Neu,
         {"/org/gnome/SessionManager org.gnome.SessionManager.RequestReboot()"},
         true},
        {"KDE abmelden", {{Kde, KdePfad}}, true, Ja, Ab, {"/Shutdown org.kde.Shutdown.logout()"}, true},
        {"KDE herunterfahren",
         {{Kde, KdePfad}},
         true,
         Ja,
         Aus,
         {"/Shutdown org.kde.Shutdown.logoutAndShutdown()"},
         true},
        {"KDE neu starten", {{Kde, KdePfad}}, true, Ja, Neu, {"/Shutdown org.kde.Shutdown.logoutAndReboot()"}, true},
        {"Xfce abmelden",
         {{Xfce, XfcePfad}},
         true,
         Ja,
         Ab,
         {"/org/xfce/SessionManager org.xfce.Session.Manager.Logout(false,true)"},
         true},
        {"Xfce herunterfahren",
         {{Xfce, XfcePfad}},
         true,
         Ja,
         Aus,
         {"/org/xfce/SessionManager org.xfce.Session.Manager.Shutdown(true)"},
         true},
        {"Xfce neu starten",
         {{Xfce, XfcePfad}},
         true,
         Ja,
         Neu,
         {"/org/xfce/SessionManager org.xfce.Session.Manager.Restart(true)"},
         true},
        {"LXQt abmelden", {{Lxqt, LxqtPfad}}, true, Ja, Ab, {"/LXQtSession org.lxqt.session.logout()"}, true},
        {"LXQt herunterfahren", {{Lxqt, LxqtPfad}}, true, Ja, Aus, {"/LXQtSession org.lxqt.session.powerOff()"}, true},
        {"LXQt neu starten", {{Lxqt, LxqtPfad}}, true, Ja, Neu, {"/LXQtSession org.lxqt.session.reboot()"}, true},
        {"ohne Sitzungsmanager herunterfahren",
         {},
         true,
         Ja,
         Aus,
         {"/org/freedesktop/login1 org.freedesktop.login1.Manager.PowerOff(true)"},
         true},
        {"ohne Sitzungsmanager neu starten",
         {},
         true,
         Ja,
         Neu,
         {"/org/freedesktop/login1 org.freedesktop.login1.Manager.Reboot(true)"},
         true},
        {"ohne Sitzungsmanager abmelden",
         {},
         true,
         Ja,
         Ab,
         {"/org/freedesktop/login1 org.freedesktop.login1.Manager.GetSessionByPID(" + pid + ")",
          "/org/freedesktop/login1/session/_31 org.freedesktop.login1.Session.Terminate()"},
         true},
        {"GNOME lehnt ab",
         {{Gnome, GnomePfad}},
         true,
         Nein,
         Aus,
         {"/org/gnome/SessionManager org.gnome.SessionManager.RequestShutdown()"},
         false},
        {"logind lehnt ab",
         {},
         true,
         Nein,
         Ab,
         {"/org/freedesktop/login1 org.freedesktop.login1.Manager.GetSessionByPID(" + pid + ")"},
         false},
        // The name is there, but nothing answers on its path: an error.
        {"KDE ohne Objekt", {{Kde, QStringLiteral("/anderswo")}}, true, Ja, Ab, {}, false},
        {"gar kein Dienst", {}, false, Ja, Neu, {}, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        FakeDienst fake;
        fake.verhalten = f.verhalten;
        FakeVerbindung sitzung(Sitzungsbus().adresse(), f.sitzung, fake);
        std::vector<std::pair<QString, QString>> logind;
        if (f.logind)
            logind.push_back({QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1")});
        FakeVerbindung system(Systembus().adresse(), logind, fake);
        DesktopSystemaktionen s(Verbindung(Sitzungsbus().adresse(), "programm-sitzung"),
                                Verbindung(Systembus().adresse(), "programm-system"));
        EXPECT_EQ(Anfordern(s, f.aktion), f.angenommen);
        if (f.sitzung.size() == 1 && f.sitzung[0].first == Lxqt) {
            // Its methods send no reply; wait until the call has arrived.
            (void)QTest::qWaitFor([&] { return !fake.aufrufe.empty(); }, 2000);
        }
        EXPECT_EQ(fake.aufrufe, f.erwartet);
    }
}

TEST_F(DesktopSystemaktionenTest, OhneBusKommtDieAblehnungSofort) {
    const std::string nirgends = "unix:path=/nonexistent/wochora-bus";
    DesktopSystemaktionen s(Verbindung(nirgends, "kein-sitzungsbus"), Verbindung(nirgends, "kein-systembus"));
    for (Systemaktion a : {Aus, Neu, Ab}) {
        std::optional<bool> antwort;
        s.anfordern(a, [&](bool ok) { antwort = ok; });
        EXPECT_EQ(antwort, false);
    }
}

// While the session bus is slow to answer (here: stopped), the request returns at once and
// events go on flowing; the answer comes once the bus answers again.
TEST_F(DesktopSystemaktionenTest, SucheNachDemSitzungsmanagerBlockiertNicht) {
    PrivaterBus langsam;
    ASSERT_FALSE(langsam.adresse().empty());
    FakeDienst fake;
    FakeVerbindung sitzung(langsam.adresse(), {{Xfce, XfcePfad}}, fake);
    DesktopSystemaktionen s(Verbindung(langsam.adresse(), "langsame-sitzung"),
                            Verbindung(Systembus().adresse(), "programm-system"));
    langsam.anhalten();
    std::optional<bool> antwort;
    QElapsedTimer uhr;
    uhr.start();
    s.anfordern(Aus, [&](bool ok) { antwort = ok; });
    EXPECT_LT(uhr.elapsed(), 1000);
    int ticks = 0;
    QTimer zaehler;
    QObject::connect(&zaehler, &QTimer::timeout, [&] { ++ticks; });
    zaehler.start(50);
    QTest::qWait(500);
    EXPECT_GE(ticks, 5);
    EXPECT_FALSE(antwort.has_value());
    langsam.fortsetzen();
    // GNOME and KDE are not there; the bus says so, and Xfce is asked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return antwort.has_value(); }, 5000));
    EXPECT_EQ(antwort, true);
    EXPECT_EQ(fake.aufrufe,
              std::vector<std::string>{"/org/xfce/SessionManager org.xfce.Session.Manager.Shutdown(true)"});
    QDBusConnection::disconnectFromBus(QStringLiteral("langsame-sitzung"));
}

// The countdown window keeps answering while the session manager takes its time, and the
// message of a refusal comes with the answer, not before.
TEST_F(DesktopSystemaktionenTest, CountdownFensterBleibtBedienbarBisZurAntwort) {
    for (auto verhalten : {Ja, Nein}) {
        FakeDienst fake;
        fake.verhalten = verhalten;
        fake.verzoegerung_ms = 2000;
        FakeVerbindung sitzung(Sitzungsbus().adresse(), {{Gnome, GnomePfad}}, fake);
        DesktopSystemaktionen s(Verbindung(Sitzungsbus().adresse(), "programm-sitzung"),
                                Verbindung(Systembus().adresse(), "programm-system"));
        testhilfe::TestDialoge dialoge;
        TStatus_Fenster status(s, dialoge);
        status.SetAktion(1, 312, "Der Computer wird", "heruntergefahren...");
        status.show();
        status.StartAktion();
        int ticks = 0;
        QTimer zaehler;
        QObject::connect(&zaehler, &QTimer::timeout, [&] { ++ticks; });
        zaehler.start(50);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !fake.aufrufe.empty(); }, 2000));
        QTest::qWait(1000);
        // A second of the two: the window is still there, events flowed, nothing was said.
        EXPECT_TRUE(status.isVisible());
        EXPECT_GE(ticks, 10);
        EXPECT_TRUE(dialoge.protokoll.empty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !status.isVisible(); }, 5000));
        EXPECT_EQ(fake.aufrufe.size(), 1u);
        if (verhalten == Ja)
            EXPECT_TRUE(dialoge.protokoll.empty());
        else
            EXPECT_EQ(dialoge.texte(), std::vector<std::string>{"Der Computer konnte nicht heruntergefahren werden!"});
    }
}

} // namespace
