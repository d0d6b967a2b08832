#include "DesktopSystemaktionen.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <iterator>

namespace {

using plattform::Systemaktion;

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
    // Asked before shutting down or restarting; a "no" goes on to the next way.
    const char* kannHerunterfahren;
    // A service that the bus starts on demand, but only where this name runs: Plasma's
    // logout service is not running until someone asks for it.
    const char* startbarWenn;
};

// In the order they are tried. GNOME: log out without its confirmation (mode 1); shutting
// down and restarting show no dialog of their own, but the session still asks its programs.
const Sitzungsdienst Dienste[] = {
    {"org.gnome.SessionManager",
     "/org/gnome/SessionManager",
     "org.gnome.SessionManager",
     {"Logout", {QVariant::fromValue(1u)}},
     {"Shutdown", {}},
     {"Reboot", {}},
     false,
     "CanShutdown",
     nullptr},
    {"org.kde.Shutdown",
     "/Shutdown",
     "org.kde.Shutdown",
     {"logout", {}},
     {"logoutAndShutdown", {}},
     {"logoutAndReboot", {}},
     false,
     nullptr,
     "org.kde.ksmserver"},
    // Older Plasma, or one whose logout service cannot be started: ksmserver itself, without
    // its confirmation (0), logging out (0), halting (2) or rebooting (1) in its default mode (-1).
    {"org.kde.ksmserver",
     "/KSMServer",
     "org.kde.KSMServerInterface",
     {"logout", {0, 0, -1}},
     {"logout", {0, 2, -1}},
     {"logout", {0, 1, -1}},
     false,
     nullptr,
     nullptr},
    // Xfce: no dialog, and the programs may save.
    {"org.xfce.SessionManager",
     "/org/xfce/SessionManager",
     "org.xfce.Session.Manager",
     {"Logout", {false, true}},
     {"Shutdown", {true}},
     {"Restart", {true}},
     false,
     nullptr,
     nullptr},
    {"org.lxqt.session",
     "/LXQtSession",
     "org.lxqt.session",
     {"logout", {}},
     {"powerOff", {}},
     {"reboot", {}},
     true,
     nullptr,
     nullptr},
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

enum class Ausgang { Angenommen, Abgebrochen, Weiter };

// What a session manager's answer means. GNOME answers a shutdown only once the session has
// ended, or with an error when the user stopped it in its dialog: a request still open when
// the wait runs out, or whose service went away without answering, is under way. Only a
// refusal (no such method, no rights, not now) lets the next way try.
Ausgang Deuten(const QDBusMessage& r) {
    if (r.type() == QDBusMessage::ReplyMessage) return Ausgang::Angenommen;
    const QDBusError fehler(r);
    if (fehler.type() == QDBusError::NoReply || fehler.type() == QDBusError::Timeout ||
        fehler.type() == QDBusError::TimedOut)
        return Ausgang::Angenommen;
    // GLib's "cancelled" (G_IO_ERROR_CANCELLED, 19), as gnome-session sends it when the user
    // chose "Abbrechen" in the desktop's own dialog: the user has decided, nothing else asks.
    if (fehler.name().endsWith(QLatin1String("_g_2dio_2derror_2dquark.Code19"))) return Ausgang::Abgebrochen;
    return Ausgang::Weiter;
}

QDBusMessage BusFrage(const char* methode, const QString& name) {
    QDBusMessage m =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(methode));
    m.setArguments({name});
    return m;
}

bool Ja(const QDBusMessage& r) { return r.type() == QDBusMessage::ReplyMessage && r.arguments().value(0).toBool(); }

} // namespace

DesktopSystemaktionen::DesktopSystemaktionen(QDBusConnection sitzungsbus, QDBusConnection systembus, QObject* parent)
    : QObject(parent), sitzung_(std::move(sitzungsbus)), system_(std::move(systembus)) {}

DesktopSystemaktionen::DesktopSystemaktionen()
    : DesktopSystemaktionen(QDBusConnection::sessionBus(), QDBusConnection::systemBus()) {}

void DesktopSystemaktionen::Rufen(const QDBusConnection& bus, const QDBusMessage& m,
                                  std::function<void(const QDBusMessage&)> weiter) {
    auto* wache = new QDBusPendingCallWatcher(bus.asyncCall(m, wartezeit_ms_), this);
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
    Rufen(sitzung_, BusFrage("NameHasOwner", QString::fromLatin1(d.dienst)),
          [this, aktion, antwort = std::move(antwort), i, &d](const QDBusMessage& r) mutable {
              if (Ja(r)) {
                  Vorfragen(aktion, std::move(antwort), i);
                  return;
              }
              if (!d.startbarWenn) {
                  Sitzungsmanager(aktion, std::move(antwort), i + 1);
                  return;
              }
              Rufen(sitzung_, BusFrage("NameHasOwner", QString::fromLatin1(d.startbarWenn)),
                    [this, aktion, antwort = std::move(antwort), i](const QDBusMessage& r) mutable {
                        if (Ja(r))
                            Bitten(aktion, std::move(antwort), i, true);
                        else
                            Sitzungsmanager(aktion, std::move(antwort), i + 1);
                    });
          });
}

void DesktopSystemaktionen::Vorfragen(Systemaktion aktion, Antwort antwort, std::size_t i) {
    const Sitzungsdienst& d = Dienste[i];
    if (aktion == Systemaktion::Abmelden || !d.kannHerunterfahren) {
        Bitten(aktion, std::move(antwort), i, false);
        return;
    }
    QDBusMessage frage =
        QDBusMessage::createMethodCall(QString::fromLatin1(d.dienst), QString::fromLatin1(d.pfad),
                                       QString::fromLatin1(d.schnittstelle), QString::fromLatin1(d.kannHerunterfahren));
    frage.setAutoStartService(false);
    Rufen(sitzung_, frage, [this, aktion, antwort = std::move(antwort), i](const QDBusMessage& r) mutable {
        if (Ja(r))
            Bitten(aktion, std::move(antwort), i, false);
        else
            Sitzungsmanager(aktion, std::move(antwort), i + 1);
    });
}

void DesktopSystemaktionen::Bitten(Systemaktion aktion, Antwort antwort, std::size_t i, bool starten) {
    const Sitzungsdienst& d = Dienste[i];
    const Aufruf& a = Fuer(d, aktion);
    QDBusMessage m =
        QDBusMessage::createMethodCall(QString::fromLatin1(d.dienst), QString::fromLatin1(d.pfad),
                                       QString::fromLatin1(d.schnittstelle), QString::fromLatin1(a.methode));
    m.setArguments(a.argumente);
    // A session manager is only started where its session runs; otherwise only one that
    // runs is asked.
    m.setAutoStartService(starten);
    if (d.ohneAntwort) {
        if (sitzung_.send(m))
            antwort(true);
        else
            Sitzungsmanager(aktion, std::move(antwort), i + 1);
        return;
    }
    Rufen(sitzung_, m, [this, aktion, antwort = std::move(antwort), i](const QDBusMessage& r) mutable {
        switch (Deuten(r)) {
        case Ausgang::Angenommen:
            antwort(true);
            break;
        case Ausgang::Abgebrochen:
            antwort(false);
            break;
        case Ausgang::Weiter:
            Sitzungsmanager(aktion, std::move(antwort), i + 1);
            break;
        }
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
