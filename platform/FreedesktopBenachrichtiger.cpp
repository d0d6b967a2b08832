/*
 * Shows desktop notifications over D-Bus and ties the service's ids to this program's own running
 * numbers. zeigen hands out a number at once and sends Notify without waiting. When the reply
 * comes, nummer_ and kennung_ link the two ids. A schliessen before that reply parks the number in
 * zuruecknehmen_, so the reply closes the notification instead of recording it. ActionInvoked
 * reaches angeklickt with our number, and NotificationClosed drops the pair.
 */
#include "FreedesktopBenachrichtiger.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace plattform {

namespace {
const QString Dienst = QStringLiteral("org.freedesktop.Notifications");
const QString Pfad = QStringLiteral("/org/freedesktop/Notifications");
const QString Schnittstelle = QStringLiteral("org.freedesktop.Notifications");
} // namespace

FreedesktopBenachrichtiger::FreedesktopBenachrichtiger(QDBusConnection bus, QString programm, QString symbol,
                                                       QObject* eltern)
    : QObject(eltern), bus_(std::move(bus)), programm_(std::move(programm)), symbol_(std::move(symbol)) {
    // Without a connection nothing is subscribed or asked, yet zeigen still hands out numbers.
    if (!bus_.isConnected()) return;
    bus_.connect(Dienst, Pfad, Schnittstelle, QStringLiteral("ActionInvoked"), this, SLOT(Aktion(uint, QString)));
    bus_.connect(Dienst, Pfad, Schnittstelle, QStringLiteral("NotificationClosed"), this,
                 SLOT(Geschlossen(uint, uint)));
    // Whether "&" and "<" in a text must be written as markup: until the service has said, we
    // assume it reads markup, as the common ones do.
    auto* antwort = new QDBusPendingCallWatcher(
        bus_.asyncCall(QDBusMessage::createMethodCall(Dienst, Pfad, Schnittstelle, QStringLiteral("GetCapabilities"))),
        this);
    connect(antwort, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<QStringList> r = *w;
        // A failed or invalid reply keeps the default assumption that the text is markup.
        if (r.isValid()) auszeichnung_ = r.value().contains(QStringLiteral("body-markup"));
        w->deleteLater();
    });
}

std::uint32_t FreedesktopBenachrichtiger::zeigen(const Benachrichtigung& n) {
    // The pre-increment starts numbering at 1, so 0 never names a notification; schliessen relies
    // on that range.
    const std::uint32_t nummer = ++naechste_;
    if (!bus_.isConnected()) return nummer;
    QString text = QString::fromStdString(n.text);
    if (auszeichnung_) text = text.toHtmlEscaped();
    QVariantMap hinweise;
    hinweise.insert(QStringLiteral("desktop-entry"), symbol_);
    // Urgency is a byte: 0 (low) for minor notifications, 1 (normal) otherwise.
    hinweise.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(n.nebensaechlich ? 0 : 1));
    if (n.nebensaechlich) hinweise.insert(QStringLiteral("transient"), true);
    // "default" is what a click on the notification itself invokes; the other is its button.
    const QStringList aktionen{QStringLiteral("default"), QStringLiteral("Anzeigen"), QStringLiteral("anzeigen"),
                               QStringLiteral("Anzeigen")};
    QDBusMessage m = QDBusMessage::createMethodCall(Dienst, Pfad, Schnittstelle, QStringLiteral("Notify"));
    // Notify's arguments in order: app name, replaces-id 0 (always a new notification), icon,
    // summary, body, actions, hints, and timeout -1 (the service's default).
    m << programm_ << uint(0) << symbol_ << QString::fromStdString(n.titel) << text << aktionen << hinweise << int(-1);
    auto* antwort = new QDBusPendingCallWatcher(bus_.asyncCall(m), this);
    connect(antwort, &QDBusPendingCallWatcher::finished, this, [this, nummer](QDBusPendingCallWatcher* w) {
        // No service (or an error): the program's window reminds alone.
        QDBusPendingReply<uint> r = *w;
        w->deleteLater();
        // The erase comes before the validity check, so a failed call still clears any pending
        // close of its number.
        const bool zuruecknehmen = zuruecknehmen_.erase(nummer) > 0;
        if (!r.isValid()) return;
        const uint kennung = r.value();
        if (zuruecknehmen) {
            Schliessen_Senden(kennung);
            return;
        }
        nummer_[kennung] = nummer;
        kennung_[nummer] = kennung;
    });
    return nummer;
}

void FreedesktopBenachrichtiger::schliessen(std::uint32_t nummer) {
    const auto k = kennung_.find(nummer);
    if (k == kennung_.end()) {
        // Only a number already handed out waits for its reply: with naechste_ at 3, number 3 is
        // parked, while 0 or 4 are ignored.
        if (nummer > 0 && nummer <= naechste_) zuruecknehmen_.insert(nummer);
        return;
    }
    Schliessen_Senden(k->second);
}

void FreedesktopBenachrichtiger::Schliessen_Senden(uint kennung) {
    QDBusMessage m = QDBusMessage::createMethodCall(Dienst, Pfad, Schnittstelle, QStringLiteral("CloseNotification"));
    m << kennung;
    bus_.asyncCall(m);
}

void FreedesktopBenachrichtiger::Aktion(uint kennung, const QString& schluessel) {
    const auto n = nummer_.find(kennung);
    if (n == nummer_.end()) return; // another program's
    // "anzeigen" is the button's key in the action list; "default" is a click on the notification
    // itself.
    if ((schluessel == QLatin1String("default") || schluessel == QLatin1String("anzeigen")) && angeklickt)
        angeklickt(n->second);
}

void FreedesktopBenachrichtiger::Geschlossen(uint kennung, uint) {
    const auto n = nummer_.find(kennung);
    if (n == nummer_.end()) return;
    // Both directions are removed, so the service's id can be reused for another notification
    // without confusion.
    kennung_.erase(n->second);
    nummer_.erase(n);
}

} // namespace plattform
