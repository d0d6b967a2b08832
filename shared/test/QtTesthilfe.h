#pragma once
// An application object for the window tests, and a way to act inside a modal loop.

#include <QApplication>
#include <gtest/gtest.h>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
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

// Types text of any characters, umlauts and the euro sign included.
inline void Tippen(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent druck(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &druck);
        QKeyEvent los(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &los);
    }
}

// The widget that has the keyboard focus, where a user's keys go.
inline QWidget* Fokus() { return QApplication::focusWidget(); }

// Keys as a user presses them, each to whatever has the focus at that moment. Letters and
// digits are typed; a few marks stand for keys: \t Tab, < Backspace, > Delete, ^ Home,
// $ End, ~ Ctrl+V, \n Enter, ! Escape.
inline void Tasten(const QString& folge) {
    for (QChar c : folge) {
        QWidget* w = Fokus();
        if (!w) {
            ADD_FAILURE() << "keine Taste ohne Fokus";
            return;
        }
        switch (c.unicode()) {
        case '\t': QTest::keyClick(w, Qt::Key_Tab); break;
        case '<': QTest::keyClick(w, Qt::Key_Backspace); break;
        case '>': QTest::keyClick(w, Qt::Key_Delete); break;
        case '^': QTest::keyClick(w, Qt::Key_Home); break;
        case '$': QTest::keyClick(w, Qt::Key_End); break;
        case '~': QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier); break;
        case '\n': QTest::keyClick(w, Qt::Key_Return); break;
        case '!': QTest::keyClick(w, Qt::Key_Escape); break;
        default: QTest::keyClick(w, c.toLatin1());
        }
    }
}

// Shows a window as the active one, so that its access keys (Alt+letter) work.
inline void Aktiv_Zeigen(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w, 1000);
}

// The three column texts of row r of a report list.
inline QStringList Zeile(QTreeWidget* liste, int r) {
    const QTreeWidgetItem* z = liste->topLevelItem(r);
    return {z->text(0), z->text(1), z->text(2)};
}

// Alt+letter; a button pressed by its access key clicks a moment later.
inline void Zugriffstaste(QWidget* w, Qt::Key taste) {
    QTest::keyClick(w, taste, Qt::AltModifier);
    QTest::qWait(150);
}

} // namespace testhilfe
