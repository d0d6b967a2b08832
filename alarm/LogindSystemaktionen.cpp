#include "LogindSystemaktionen.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QCoreApplication>

namespace {
const QString Dienst = QStringLiteral("org.freedesktop.login1");
const QString Pfad = QStringLiteral("/org/freedesktop/login1");
const QString Manager = QStringLiteral("org.freedesktop.login1.Manager");
} // namespace

bool LogindSystemaktionen::anfordern(plattform::Systemaktion aktion) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return false;
    QDBusInterface manager(Dienst, Pfad, Manager, bus);
    if (!manager.isValid()) return false;
    // A request may ask the user for a password; give it the time that takes.
    manager.setTimeout(120000);
    switch (aktion) {
    case plattform::Systemaktion::Herunterfahren:
    case plattform::Systemaktion::Neustarten: {
        // "interactive": the login manager may ask the user to authorise; never forced.
        const QString methode = aktion == plattform::Systemaktion::Herunterfahren ? QStringLiteral("PowerOff")
                                                                                   : QStringLiteral("Reboot");
        const QDBusMessage antwort = manager.call(methode, true);
        return antwort.type() == QDBusMessage::ReplyMessage;
    }
    case plattform::Systemaktion::Abmelden: {
        // Ends the graphical session this program runs in.
        const QDBusReply<QDBusObjectPath> sitzung =
            manager.call(QStringLiteral("GetSessionByPID"), static_cast<quint32>(QCoreApplication::applicationPid()));
        if (!sitzung.isValid()) return false;
        QDBusInterface s(Dienst, sitzung.value().path(), QStringLiteral("org.freedesktop.login1.Session"), bus);
        if (!s.isValid()) return false;
        return s.call(QStringLiteral("Terminate")).type() == QDBusMessage::ReplyMessage;
    }
    }
    return false;
}
