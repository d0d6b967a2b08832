#include "Symbol_Benachrichtiger.h"

#include <QApplication>

Symbol_Benachrichtiger::Symbol_Benachrichtiger(QSystemTrayIcon& symbol) : symbol_(symbol) {
    connect(&symbol_, &QSystemTrayIcon::messageClicked, this, [this] {
        if (angeklickt && letzte_ != 0) angeklickt(letzte_);
    });
}

std::uint32_t Symbol_Benachrichtiger::zeigen(const plattform::Benachrichtigung& n) {
    ++letzte_;
    // A reminder with nothing in it is not worth a toast of its own: the window says it.
    if (n.nebensaechlich) return letzte_;
    symbol_.showMessage(QString::fromStdString(n.titel), QString::fromStdString(n.text), QApplication::windowIcon());
    return letzte_;
}
