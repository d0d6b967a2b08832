#pragma once
// Notifications as the tray icon's message: what Windows shows as a notification of the
// program that owns the icon. There is one message at a time; a click on it belongs to the
// last one shown.

#include "Benachrichtigung.h"

#include <QObject>
#include <QSystemTrayIcon>

class Symbol_Benachrichtiger final : public QObject, public plattform::Benachrichtiger {
    Q_OBJECT
public:
    explicit Symbol_Benachrichtiger(QSystemTrayIcon& symbol);
    std::uint32_t zeigen(const plattform::Benachrichtigung& n) override;
    // The system takes the message away by itself; a later one replaces it.
    void schliessen(std::uint32_t) override {}

private:
    QSystemTrayIcon& symbol_;
    std::uint32_t letzte_ = 0;
};
