#include "DesktopSystemaktionen.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <iterator>

namespace {

using plattform::Systemaktion;

// A request may wait for the user to authorise it; give it the time that takes.
constexpr int Wartezeit_ms = 120000;

struct Aufruf {
    const char* methode;
    QVariantList argumente;
};

struct Sitzungsdienst {
    const char* dienst;
    const char* pfad;
    const char* schnittstelle;
    Aufruf abmelden, herunterfahren, neustarten;
    // Its methods send no reply: a request that went out counts as accepted.
    bool ohneAntwort;
};

// In the order they are tried. GNOME: log out without its confirmation (mode 1), shut down
// and restart through the requests that show no dialog.
const Sitzungsdienst Dienste[] = {
    {"org.gnome.SessionManager",
     "/org/gnome/SessionManager",
     "org.gnome.SessionManager",
     {"Logout", {QVariant::fromValue(1u)}},
     {"RequestShutdown", {}},
     {"RequestReboot", {}},
     false},
    {"org.kde.Shutdown",
     "/Shutdown",
     "org.kde.Shutdown",
     {"logout", {}},
     {"logoutAndShutdown", {}},
     {"logoutAndReboot", {}},
     false},
    // Xfce: no dialog, and the programs may save.
    {"org.xfce.SessionManager",
     "/org/xfce/SessionManager",
     "org.xfce.Session.Manager",
     {"Logout", {false, true}},
     {"Shutdown", {true}},
     {"Restart", {true}},
     false},
    {"org.lxqt.session", "/LXQtSession", "org.lxqt.session", {"logout", {}}, {"powerOff", {}}, {"reboot", {}}, true},
};

const Aufruf& Fuer(const Sitzungsdienst& d, Systemaktion a) {
    switch (a) {
    case Systemaktion::Herunterfahren:
        return d.herunterfahren;
    case Systemaktion::Neustarten:
        return d.neustarten;
    case Systemaktion::Abmelden:
        break;
    }
    return d.abmelden;
}

const QString Login1 = QStringLiteral("org.freedesktop.login1");

} // namespace

DesktopSystemaktionen::DesktopSystemaktionen(QDBusConnection sitzungsbus, QDBusConnection systembus, QObject* parent)
    : QObject(parent), sitzung_(std::move(sitzungsbus)), system_(std::move(systembus)) {}

DesktopSystemaktionen::DesktopSystemaktionen()
    : DesktopSystemaktionen(QDBusConnection::sessionBus(), QDBusConnection::systemBus()) {}

void DesktopSystemaktionen::Rufen(const QDBusConnection& bus, const QDBusMessage& m,
                                  std::function<void(const QDBusMessage&)> weiter) {
    auto* wache = new QDBusPendingCallWatcher(bus.asyncCall(m, Wartezeit_ms), this);
    connect(wache, &QDBusPendingCallWatcher::finished, this, [wache, weiter = std::move(weiter)] {
        wache->deleteLater();
        weiter(wache->reply());
    });
}

void DesktopSystemaktionen::anfordern(Systemaktion aktion, Antwort antwort) {
    if (!sitzung_.isConnected()) {
        Logind(aktion, std::move(antwort));
        return;
    }
    Sitzungsmanager(aktion, std::move(antwort), 0);
}

void DesktopSystemaktionen::Sitzungsmanager(Systemaktion aktion, Antwort antwort, std::size_t i) {
    if (i == std::size(Dienste)) {
        Logind(aktion, std::move(antwort));
        return;
    }
    // Whether the service runs, asked of the bus without waiting for it: the countdown window
    // must go on answering meanwhile. No answer, or "no", goes on to the next service.
    const Sitzungsdienst& d = Dienste[i];
    QDBusMessage frage =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    frage.setArguments({QString::fromLatin1(d.dienst)});
    Rufen(sitzung_, frage, [this, aktion, antwort = std::move(antwort), i, &d](const QDBusMessage& r) mutable {
        if (r.type() != QDBusMessage::ReplyMessage || !r.arguments().value(0).toBool()) {
            Sitzungsmanager(aktion, std::move(antwort), i + 1);
            return;
        }
        const Aufruf& a = Fuer(d, aktion);
        QDBusMessage m =
            QDBusMessage::createMethodCall(QString::fromLatin1(d.dienst), QString::fromLatin1(d.pfad),
                                           QString::fromLatin1(d.schnittstelle), QString::fromLatin1(a.methode));
        m.setArguments(a.argumente);
        // Only a session manager that runs is asked; none is started for the request.
        m.setAutoStartService(false);
        if (d.ohneAntwort) {
            antwort(sitzung_.send(m));
            return;
        }
        Rufen(sitzung_, m, [antwort = std::move(antwort)](const QDBusMessage& r) {
            antwort(r.type() == QDBusMessage::ReplyMessage);
        });
    });
}

void DesktopSystemaktionen::Logind(Systemaktion aktion, Antwort antwort) {
    if (!system_.isConnected()) {
        antwort(false);
        return;
    }
    const QString pfad = QStringLiteral("/org/freedesktop/login1");
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    auto angenommen = [antwort](const QDBusMessage& r) { antwort(r.type() == QDBusMessage::ReplyMessage); };
    if (aktion != Systemaktion::Abmelden) {
        // "interactive": the login manager may ask the user to authorise; never forced.
        QDBusMessage m = QDBusMessage::createMethodCall(
            Login1, pfad, manager,
            aktion == Systemaktion::Herunterfahren ? QStringLiteral("PowerOff") : QStringLiteral("Reboot"));
        m.setArguments({true});
        Rufen(system_, m, angenommen);
        return;
    }
    // Ends the session this program runs in, and that one only.
    QDBusMessage m = QDBusMessage::createMethodCall(Login1, pfad, manager, QStringLiteral("GetSessionByPID"));
    m.setArguments({static_cast<quint32>(QCoreApplication::applicationPid())});
    Rufen(system_, m, [this, antwort, angenommen](const QDBusMessage& r) {
        const QDBusPendingReply<QDBusObjectPath> sitzung(r);
        if (r.type() != QDBusMessage::ReplyMessage || sitzung.isError() || sitzung.value().path().isEmpty()) {
            antwort(false);
            return;
        }
        Rufen(system_,
              QDBusMessage::createMethodCall(Login1, sitzung.value().path(),
                                             QStringLiteral("org.freedesktop.login1.Session"),
                                             QStringLiteral("Terminate")),
              angenommen);
    });
}
