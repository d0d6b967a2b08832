#pragma once
// Notifications through org.freedesktop.Notifications on a D-Bus session. Every call is
// asynchronous: a service that is slow to start, or missing, never holds up the program.

#include "Benachrichtigung.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <map>
#include <set>

namespace plattform {

class FreedesktopBenachrichtiger final : public QObject, public Benachrichtiger {
    Q_OBJECT
public:
    // programm: the sender's name as the desktop shows it; symbol: the icon's name in the icon
    // theme, also the desktop entry's name.
    FreedesktopBenachrichtiger(QDBusConnection bus, QString programm, QString symbol, QObject* eltern = nullptr);

    std::uint32_t zeigen(const Benachrichtigung& n) override;
    void schliessen(std::uint32_t nummer) override;

private slots:
    void Aktion(uint kennung, const QString& schluessel);
    void Geschlossen(uint kennung, uint grund);

private:
    void Schliessen_Senden(uint kennung);

    QDBusConnection bus_;
    QString programm_, symbol_;
    bool auszeichnung_ = true; // whether the service reads markup in the text
    std::uint32_t naechste_ = 0;
    std::map<uint, std::uint32_t> nummer_;  // the service's id → ours
    std::map<std::uint32_t, uint> kennung_; // ours → the service's id
    std::set<std::uint32_t> zuruecknehmen_; // closed before the service answered
};

} // namespace plattform
