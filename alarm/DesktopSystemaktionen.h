#pragma once
// Shut-down, restart and log-off on a Linux desktop. The desktop's session manager comes
// first, because it asks the running programs whether the session may end, as Windows
// does; only without one, or when every one refused, does the request go to systemd-logind,
// which asks no program.
// Every call is asynchronous: the countdown window answers the user while an authorisation
// prompt is open.

#include "Plattform.h"

#include <QDBusConnection>
#include <QObject>

#include <cstddef>

class DesktopSystemaktionen final : public QObject, public plattform::Systemaktionen {
    Q_OBJECT
public:
    // The buses to ask; the program passes the user's session bus and the system bus.
    DesktopSystemaktionen(QDBusConnection sitzungsbus, QDBusConnection systembus, QObject* parent = nullptr);
    DesktopSystemaktionen();

    void anfordern(plattform::Systemaktion aktion, Antwort antwort) override;
    // How long a request may stay unanswered before it counts as under way; shorter in tests.
    void setWartezeit(int ms) { wartezeit_ms_ = ms; }

private:
    // Sends m and hands the outcome to antwort once the reply or the error arrives.
    void Rufen(const QDBusConnection& bus, const QDBusMessage& m, std::function<void(const QDBusMessage&)> weiter);
    // Tries the desktops' session managers from the i-th on, one after the other, and falls
    // back to logind when none runs.
    void Sitzungsmanager(plattform::Systemaktion aktion, Antwort antwort, std::size_t i);
    // Asks the i-th service whether it can shut down, where it has such a question.
    void Vorfragen(plattform::Systemaktion aktion, Antwort antwort, std::size_t i);
    // The request itself; a refusal goes on to the next service, then to logind.
    void Bitten(plattform::Systemaktion aktion, Antwort antwort, std::size_t i, bool starten);
    void Logind(plattform::Systemaktion aktion, Antwort antwort);

    QDBusConnection sitzung_, system_;
    // A request may wait for the user to authorise it, or for the programs to be asked.
    int wartezeit_ms_ = 120000;
};
