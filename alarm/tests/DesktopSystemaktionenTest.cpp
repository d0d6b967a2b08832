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
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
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
    // Nie: takes the call and never answers, as GNOME does with a shutdown until the session ends.
    enum class Verhalten { Ja, Fehler, Spaeter, Nie };
    Verhalten verhalten = Verhalten::Ja;
    // Its answer to "CanShutdown".
    bool kann = true;
    int verzoegerung_ms = 0;
    std::vector<std::string> aufrufe;

    QString introspect(const QString&) const override { return {}; }
    QVariantList Antwortwerte(const QString& methode) const {
        if (methode == QLatin1String("GetSessionByPID"))
            return {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/_31")))};
        if (methode == QLatin1String("CanShutdown")) return {kann};
        return {};
    }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& verbindung) override {
        std::string a = (m.path() + " " + m.interface() + "." + m.member() + "(").toStdString();
        for (int i = 0; i < m.arguments().size(); ++i)
            a += (i ? "," : "") + m.arguments()[i].toString().toStdString();
        aufrufe.push_back(a + ")");
        QDBusMessage antwort = verhalten == Verhalten::Fehler
                                   ? m.createErrorReply(QStringLiteral("org.example.Abgelehnt"), QStringLiteral("Nein"))
                                   : m.createReply(Antwortwerte(m.member()));
        QDBusConnection c = verbindung;
        if (verhalten == Verhalten::Nie) return true;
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
    static std::optional<bool> Anfordern(DesktopSystemaktionen& s, Systemaktion a, int wartezeit_ms = 120000) {
        s.setWartezeit(wartezeit_ms);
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
    // How the system bus's logind answers, where it differs from the session's services.
    std::optional<FakeDienst::Verhalten> logind_verhalten = std::nullopt;
    bool kann = true;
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
         {"/org/gnome/SessionManager org.gnome.SessionManager.CanShutdown()",
          "/org/gnome/SessionManager org.gnome.SessionManager.Shutdown()"},
         true},
        {"GNOME neu starten",
         {{Gnome, GnomePfad}},
         true,
         Ja,
         Neu,
         {"/org/gnome/SessionManager org.gnome.SessionManager.CanShutdown()",
          "/org/gnome/SessionManager org.gnome.SessionManager.Reboot()"},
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
        // A refusal lets the next way try; logind comes last.
        {"GNOME lehnt ab, logind nimmt an",
         {{Gnome, GnomePfad}},
         true,
         Nein,
         Aus,
         {"/org/gnome/SessionManager org.gnome.SessionManager.CanShutdown()",
          "/org/freedesktop/login1 org.freedesktop.login1.Manager.PowerOff(true)"},
         true,
         Ja},
        {"GNOME kann nicht herunterfahren",
         {{Gnome, GnomePfad}},
         true,
         Ja,
         Neu,
         {"/org/gnome/SessionManager org.gnome.SessionManager.CanShutdown()",
          "/org/freedesktop/login1 org.freedesktop.login1.Manager.Reboot(true)"},
         true,
         std::nullopt,
         false},
        {"alle lehnen ab",
         {{Gnome, GnomePfad}},
         true,
         Nein,
         Ab,
         {"/org/gnome/SessionManager org.gnome.SessionManager.Logout(1)",
          "/org/freedesktop/login1 org.freedesktop.login1.Manager.GetSessionByPID(" + pid + ")"},
         false},
        // GNOME answers a shutdown only when the session has ended: while it asks the
        // programs, nothing else is tried, and the request counts as under way.
        {"GNOME antwortet nicht",
         {{Gnome, GnomePfad}},
         true,
         FakeDienst::Verhalten::Nie,
         Ab,
         {"/org/gnome/SessionManager org.gnome.SessionManager.Logout(1)"},
         true,
         Ja},
        // Plasma's ksmserver runs, its logout service is not started and cannot be here: ksmserver
        // itself is asked.
        {"KDE ohne Abmeldedienst",
         {{QStringLiteral("org.kde.ksmserver"), QStringLiteral("/KSMServer")}},
         true,
         Ja,
         Aus,
         {"/KSMServer org.kde.KSMServerInterface.logout(0,2,-1)"},
         true},
        {"logind lehnt ab",
         {},
         true,
         Nein,
         Ab,
         {"/org/freedesktop/login1 org.freedesktop.login1.Manager.GetSessionByPID(" + pid + ")"},
         false},
        // The name is there, but nothing answers on its path: an error, and logind is next.
        {"KDE ohne Objekt",
         {{Kde, QStringLiteral("/anderswo")}},
         true,
         Ja,
         Ab,
         {"/org/freedesktop/login1 org.freedesktop.login1.Manager.GetSessionByPID(" + pid + ")",
          "/org/freedesktop/login1/session/_31 org.freedesktop.login1.Session.Terminate()"},
         true},
        {"gar kein Dienst", {}, false, Ja, Neu, {}, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        FakeDienst fake, logind_fake;
        fake.verhalten = f.verhalten;
        fake.kann = f.kann;
        logind_fake.verhalten = f.logind_verhalten.value_or(f.verhalten);
        FakeVerbindung sitzung(Sitzungsbus().adresse(), f.sitzung, fake);
        std::vector<std::pair<QString, QString>> logind;
        if (f.logind)
            logind.push_back({QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1")});
        FakeVerbindung system(Systembus().adresse(), logind, logind_fake);
        DesktopSystemaktionen s(Verbindung(Sitzungsbus().adresse(), "programm-sitzung"),
                                Verbindung(Systembus().adresse(), "programm-system"));
        EXPECT_EQ(Anfordern(s, f.aktion, f.verhalten == FakeDienst::Verhalten::Nie ? 1000 : 120000), f.angenommen);
        if (f.sitzung.size() == 1 && f.sitzung[0].first == Lxqt) {
            // Its methods send no reply; wait until the call has arrived.
            (void)QTest::qWaitFor([&] { return !fake.aufrufe.empty(); }, 2000);
        }
        std::vector<std::string> aufrufe = fake.aufrufe;
        aufrufe.insert(aufrufe.end(), logind_fake.aufrufe.begin(), logind_fake.aufrufe.end());
        EXPECT_EQ(aufrufe, f.erwartet);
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
        // GNOME is asked whether it can shut down, then to do it; a refusal ends at the first.
        EXPECT_EQ(fake.aufrufe.size(), verhalten == Ja ? 2u : 1u);
        if (verhalten == Ja)
            EXPECT_TRUE(dialoge.protokoll.empty());
        else
            EXPECT_EQ(dialoge.texte(), std::vector<std::string>{"Der Computer konnte nicht heruntergefahren werden!"});
    }
}

} // namespace

namespace {

// A program of the desktop, started with its own environment; ended with the case.
class Fremdprogramm {
public:
    Fremdprogramm(std::vector<std::string> aufruf, const std::vector<std::pair<std::string, std::string>>& umgebung,
                  const std::string& ausgabe) {
        pid_ = ::fork();
        if (pid_ == 0) {
            for (const auto& [name, wert] : umgebung)
                ::setenv(name.c_str(), wert.c_str(), 1);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            if (FILE* f = std::fopen(ausgabe.c_str(), "w")) {
                ::dup2(::fileno(f), STDOUT_FILENO);
                ::dup2(::fileno(f), STDERR_FILENO);
            }
            std::vector<char*> argv;
            for (auto& a : aufruf)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Fremdprogramm() {
        if (pid_ <= 0 || beendet_) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    void signal(int s) const { ::kill(pid_, s); }
    // Whether it ended by itself within ms.
    bool endet(int ms) {
        QElapsedTimer uhr;
        uhr.start();
        while (uhr.elapsed() < ms) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return beendet_ = true;
            QTest::qWait(50);
        }
        return false;
    }

private:
    pid_t pid_ = -1;
    bool beendet_ = false;
};

std::string Lesen(const std::string& pfad) {
    std::string inhalt;
    if (FILE* f = std::fopen(pfad.c_str(), "r")) {
        char puffer[4096];
        std::size_t n;
        while ((n = std::fread(puffer, 1, sizeof puffer, f)) > 0)
            inhalt.append(puffer, n);
        std::fclose(f);
    }
    return inhalt;
}

bool Schreiben(const std::string& pfad, const std::string& inhalt) {
    FILE* f = std::fopen(pfad.c_str(), "w");
    if (!f) return false;
    const bool ok = std::fwrite(inhalt.data(), 1, inhalt.size(), f) == inhalt.size();
    return std::fclose(f) == 0 && ok;
}

bool Dbusmock_da() { return std::system("/usr/bin/python3 -c 'import dbusmock' >/dev/null 2>&1") == 0; }

// The session manager of GNOME itself (Debian's gnome-session-bin), on a private session bus,
// with an empty session and a mocked logind on a bus of its own: what our request reaches is
// the interface gnome-session really has, and the shutdown that follows is its own. Our
// program's system bus holds a logind of its own that must hear nothing.
class EchteSitzungTest : public DesktopSystemaktionenTest {
protected:
    static constexpr const char* Gnome_Sitzung = "/usr/libexec/gnome-session-binary";

    void SetUp() override {
        if (::access(Gnome_Sitzung, X_OK) != 0 || !Dbusmock_da())
            GTEST_SKIP() << "ÜBERSPRUNGEN: gnome-session-bin oder python3-dbusmock fehlt (apt-get install "
                            "gnome-session-bin python3-dbusmock)";
        char muster[] = "/tmp/wochora-gnome-XXXXXX";
        ASSERT_NE(::mkdtemp(muster), nullptr);
        ordner_ = muster;
        ASSERT_EQ(::mkdir((ordner_ + "/konfig").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((ordner_ + "/konfig/gnome-session").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((ordner_ + "/konfig/gnome-session/sessions").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((ordner_ + "/leer").c_str(), 0700), 0);
        // A session of no programs: nothing from the machine's autostart is started.
        ASSERT_TRUE(Schreiben(ordner_ + "/konfig/gnome-session/sessions/leer.session",
                              "[GNOME Session]\nName=Leer\nRequiredComponents=\n"));
    }
    void TearDown() override {
        if (!ordner_.empty()) std::filesystem::remove_all(ordner_);
    }

    // Starts logind's mock and gnome-session on fresh buses and waits until the session runs.
    void Starten() {
        sitzung_ = std::make_unique<PrivaterBus>();
        system_ = std::make_unique<PrivaterBus>();
        ASSERT_FALSE(sitzung_->adresse().empty());
        ASSERT_FALSE(system_->adresse().empty());
        logind_log_ = ordner_ + "/logind.log";
        logind_ = std::make_unique<Fremdprogramm>(
            std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind", "-l",
                                     logind_log_},
            std::vector<std::pair<std::string, std::string>>{{"DBUS_SYSTEM_BUS_ADDRESS", system_->adresse()}},
            ordner_ + "/logind.out");
        verbindung_ = QStringLiteral("gnome-%1").arg(++zaehler_);
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(sitzung_->adresse()), verbindung_));
        auto system = QDBusConnection::connectToBus(QString::fromStdString(system_->adresse()), verbindung_ + "-s");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return system.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1")).value(); },
            15000))
            << Lesen(ordner_ + "/logind.out");
        QDBusConnection::disconnectFromBus(verbindung_ + "-s");
        gnome_ = std::make_unique<Fremdprogramm>(
            std::vector<std::string>{Gnome_Sitzung, "--builtin", "--session=leer", "--debug"},
            std::vector<std::pair<std::string, std::string>>{{"DBUS_SESSION_BUS_ADDRESS", sitzung_->adresse()},
                                                             {"DBUS_SYSTEM_BUS_ADDRESS", system_->adresse()},
                                                             {"XDG_CONFIG_HOME", ordner_ + "/konfig"},
                                                             {"XDG_CONFIG_DIRS", ordner_ + "/leer"},
                                                             {"XDG_DATA_DIRS", "/usr/share"},
                                                             {"HOME", ordner_}},
            ordner_ + "/gnome.out");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Laeuft(); }, 20000)) << Lesen(ordner_ + "/gnome.out");
    }
    bool Laeuft() {
        QDBusMessage m = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/org/gnome/SessionManager"),
            QStringLiteral("org.gnome.SessionManager"), QStringLiteral("IsSessionRunning"));
        m.setAutoStartService(false);
        const QDBusMessage r = bus_->call(m, QDBus::Block, 2000);
        return r.type() == QDBusMessage::ReplyMessage && r.arguments().value(0).toBool();
    }
    void Beenden() {
        gnome_.reset();
        logind_.reset();
        bus_.reset();
        QDBusConnection::disconnectFromBus(verbindung_);
        sitzung_.reset();
        system_.reset();
    }

    static inline int zaehler_ = 0;
    std::string ordner_, logind_log_;
    QString verbindung_;
    std::unique_ptr<PrivaterBus> sitzung_, system_;
    std::unique_ptr<Fremdprogramm> logind_, gnome_;
    std::unique_ptr<QDBusConnection> bus_;
};

TEST_F(EchteSitzungTest, GnomeSitzungEndetUeberIhrenEigenenWeg) {
    struct GFall {
        const char* was;
        Systemaktion aktion;
        const char* logind_erwartet; // what gnome-session itself asks of logind in the end
    };
    const GFall faelle[] = {
        {"herunterfahren", Aus, "PowerOff True"},
        {"neu starten", Neu, "Reboot True"},
        {"abmelden", Ab, nullptr},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        Starten();
        if (HasFatalFailure()) return;
        FakeDienst falle;
        FakeVerbindung system(Systembus().adresse(),
                              {{QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1")}},
                              falle);
        DesktopSystemaktionen s(*bus_, Verbindung(Systembus().adresse(), "programm-system"));
        s.setWartezeit(3000);
        std::optional<bool> antwort;
        s.anfordern(f.aktion, [&](bool ok) { antwort = ok; });
        // The session leaves its running phase: it is ending, and asks its programs first.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Laeuft(); }, 10000)) << Lesen(ordner_ + "/gnome.out");
        // Still asking its programs, it gives no answer; after the wait the request counts as
        // under way, and nothing went to logind meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([&] { return antwort.has_value(); }, 10000));
        EXPECT_EQ(antwort, true);
        EXPECT_TRUE(falle.aufrufe.empty());
        if (f.logind_erwartet) {
            // Without a shell to show its dialog, gnome-session finishes the end of the session
            // when it is told to end; then it asks logind, its own.
            gnome_->signal(SIGTERM);
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return Lesen(logind_log_).find(f.logind_erwartet) != std::string::npos; }, 15000))
                << Lesen(logind_log_) << Lesen(ordner_ + "/gnome.out");
        } else {
            EXPECT_EQ(Lesen(logind_log_).find("PowerOff"), std::string::npos);
            EXPECT_EQ(Lesen(logind_log_).find("Reboot"), std::string::npos);
        }
        EXPECT_TRUE(falle.aufrufe.empty());
        Beenden();
    }
}

// Plasma's logout service is not running until asked: the bus starts it on demand, where a
// Plasma session (ksmserver) runs. The service here is a mock built from the interface that
// Plasma 5.27's plasma-shutdown exposes (three methods without arguments).
TEST_F(EchteSitzungTest, PlasmasAbmeldedienstWirdBeiBedarfGestartet) {
    const std::string vorlage = ordner_ + "/kde_shutdown.py";
    const std::string dienste = ordner_ + "/dienste";
    const std::string log = ordner_ + "/kde.log";
    ASSERT_EQ(::mkdir(dienste.c_str(), 0700), 0);
    ASSERT_TRUE(Schreiben(vorlage, "BUS_NAME = 'org.kde.Shutdown'\n"
                                   "MAIN_OBJ = '/Shutdown'\n"
                                   "MAIN_IFACE = 'org.kde.Shutdown'\n"
                                   "SYSTEM_BUS = False\n"
                                   "def load(mock, parameters):\n"
                                   "    mock.AddMethods(MAIN_IFACE, [(m, '', '', '') for m in\n"
                                   "        ('logout', 'logoutAndShutdown', 'logoutAndReboot')])\n"));
    ASSERT_TRUE(Schreiben(dienste + "/org.kde.Shutdown.service",
                          "[D-BUS Service]\nName=org.kde.Shutdown\nExec=/usr/bin/python3 -m dbusmock --template " +
                              vorlage + " -l " + log + "\n"));
    const std::string konfig = ordner_ + "/bus.conf";
    ASSERT_TRUE(Schreiben(konfig, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                                  "<servicedir>" +
                                      dienste +
                                      "</servicedir><policy context=\"default\">"
                                      "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                      "<allow own=\"*\"/></policy></busconfig>\n"));
    int rohr[2];
    ASSERT_EQ(::pipe(rohr), 0);
    const pid_t bus = ::fork();
    if (bus == 0) {
        ::dup2(rohr[1], STDOUT_FILENO);
        ::close(rohr[0]);
        ::execlp("dbus-daemon", "dbus-daemon", ("--config-file=" + konfig).c_str(), "--nofork", "--print-address",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(rohr[1]);
    char zeile[512] = {};
    FILE* aus = ::fdopen(rohr[0], "r");
    ASSERT_NE(aus, nullptr);
    ASSERT_NE(std::fgets(zeile, sizeof zeile, aus), nullptr);
    std::fclose(aus);
    std::string adresse = zeile;
    while (!adresse.empty() && adresse.back() == '\n')
        adresse.pop_back();
    uint mock = 0;
    {
        FakeDienst ksmserver, falle;
        FakeVerbindung plasma(adresse, {{QStringLiteral("org.kde.ksmserver"), QStringLiteral("/KSMServer")}},
                              ksmserver);
        FakeVerbindung system(Systembus().adresse(),
                              {{QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1")}},
                              falle);
        DesktopSystemaktionen s(Verbindung(adresse, "plasma-sitzung"),
                                Verbindung(Systembus().adresse(), "programm-system"));
        EXPECT_EQ(Anfordern(s, Aus, 15000), true);
        EXPECT_NE(Lesen(log).find("logoutAndShutdown"), std::string::npos) << Lesen(log);
        EXPECT_TRUE(ksmserver.aufrufe.empty());
        EXPECT_TRUE(falle.aufrufe.empty());
        mock =
            Verbindung(adresse, "plasma-sitzung").interface()->servicePid(QStringLiteral("org.kde.Shutdown")).value();
        QDBusConnection::disconnectFromBus(QStringLiteral("plasma-sitzung"));
    }
    ::kill(bus, SIGTERM);
    ::waitpid(bus, nullptr, 0);
    // The bus started the mock; it does not end with the bus.
    if (mock > 0) ::kill(static_cast<pid_t>(mock), SIGTERM);
}

} // namespace
