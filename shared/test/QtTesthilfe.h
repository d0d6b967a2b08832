#pragma once
// An application object for the window tests, and a way to act inside a modal loop.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testhilfe {

inline QApplication& Qt_App() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Test"));
        return a;
    }();
    return *app;
}

// Runs aktion on the next modal window that opens (checked every few milliseconds).
inline void Im_Naechsten_Modal(std::function<void(QWidget*)> aktion) {
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, aktion] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            t->stop();
            t->deleteLater();
            aktion(w);
        }
    });
    t->start();
}

} // namespace testhilfe
