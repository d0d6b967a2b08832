#pragma once
// An application object for the window tests, and a way to act inside a modal loop.

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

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

namespace detail {

// How long a modal window may take to come, to take the focus, and to close after aktion.
inline int Modal_Grenze_ms = 30000;

// Closes every modal window, innermost first, so that each exec() returns.
inline void Modale_Schliessen() {
    for (int i = 0; i < 16; ++i) {
        QWidget* m = QApplication::activeModalWidget();
        if (!m) return;
        if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        if (m->isVisible()) m->hide();
    }
}

// Hands a check's outcome on to the test, as if it had been made there.
inline void Weitermelden(const ::testing::TestPartResult& r) {
    const char* datei = r.file_name() ? r.file_name() : "";
    if (r.fatally_failed())
        [&] { GTEST_FAIL_AT(datei, r.line_number()) << r.message(); }();
    else if (r.nonfatally_failed())
        ADD_FAILURE_AT(datei, r.line_number()) << r.message();
}

struct ModalWache {
    std::function<void(QWidget*)> aktion;
    bool mit_fokus = true;
    std::function<bool(QWidget*)> passt;
    QTimer takt;
    QElapsedTimer seit;
    QPointer<QWidget> dialog; // once aktion has run
    bool gelaufen = false;
    bool fertig = false;
};

inline std::vector<std::unique_ptr<ModalWache>>& Wachen() {
    static std::vector<std::unique_ptr<ModalWache>> w;
    return w;
}

// At the end of each test: a modal window that was waited for and never came fails the
// test, and no waiting reaches into the next test.
class WachenAufraeumen final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (auto& w : Wachen())
            if (!w->gelaufen) ADD_FAILURE() << "Der erwartete modale Dialog ist nicht erschienen.";
        Wachen().clear();
    }
};

inline bool Hat_Fokus(QWidget* w) {
    QWidget* f = QApplication::focusWidget();
    return w->isActiveWindow() && f && (f == w || w->isAncestorOf(f));
}

inline void Takt(ModalWache& w) {
    if (w.gelaufen) {
        // aktion has run; the window must close soon after, or the test would wait forever.
        if (!w.dialog || !w.dialog->isVisible()) {
            w.fertig = true;
        } else if (w.seit.elapsed() > Modal_Grenze_ms) {
            w.fertig = true;
            ADD_FAILURE() << "Der modale Dialog blieb offen; er wurde geschlossen.";
            Modale_Schliessen();
        }
        if (w.fertig) w.takt.stop();
        return;
    }
    QWidget* m = QApplication::activeModalWidget();
    if (m && (!w.mit_fokus || Hat_Fokus(m)) && (!w.passt || w.passt(m))) {
        w.takt.stop();
        w.gelaufen = true;
        // A failed check inside aktion ends it (ASSERT returns from it) with the window still
        // open: the window is closed then, and the failure goes on to the test.
        ::testing::TestPartResultArray ergebnisse;
        {
            ::testing::ScopedFakeTestPartResultReporter abfangen(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &ergebnisse);
            w.aktion(m);
        }
        bool gescheitert = false;
        for (int i = 0; i < ergebnisse.size(); ++i) {
            gescheitert = gescheitert || ergebnisse.GetTestPartResult(i).failed();
            Weitermelden(ergebnisse.GetTestPartResult(i));
        }
        if (gescheitert) {
            Modale_Schliessen();
            w.fertig = true;
            return;
        }
        w.dialog = m;
        w.seit.restart();
        w.takt.start();
    } else if (w.seit.elapsed() > Modal_Grenze_ms) {
        w.takt.stop();
        w.gelaufen = w.fertig = true;
        if (m) {
            ADD_FAILURE() << "Der modale Dialog bekam nicht den Fokus; er wurde geschlossen.";
            Modale_Schliessen();
        } else {
            ADD_FAILURE() << "Der erwartete modale Dialog ist nicht erschienen.";
        }
    }
}

} // namespace detail

// Which modal window Im_Naechsten_Modal waits for.
struct Modal_Wahl {
    // Only once it holds the focus, as a user finds it. A desktop that gives no window the
    // focus (a compositor without a keyboard) needs false.
    bool mit_fokus = true;
    // Only one for which this holds (one box over another modal window); empty: the next.
    std::function<bool(QWidget*)> passt{};
};

// Runs aktion on the next modal window, once it is the active window and holds the keyboard
// focus, as a user would find it (checked every few milliseconds). Nothing can hang the
// test: a failed check inside aktion closes the window, and so does a window that does not
// come, take the focus or close in time; each such case fails the test.
inline void Im_Naechsten_Modal(std::function<void(QWidget*)> aktion, Modal_Wahl wahl = {}) {
    static const bool eingerichtet = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new detail::WachenAufraeumen);
        return true;
    }();
    (void)eingerichtet;
    auto& w = *detail::Wachen().emplace_back(std::make_unique<detail::ModalWache>());
    w.aktion = std::move(aktion);
    w.mit_fokus = wahl.mit_fokus;
    w.passt = std::move(wahl.passt);
    w.takt.setInterval(5);
    QObject::connect(&w.takt, &QTimer::timeout, [&w] { detail::Takt(w); });
    w.seit.start();
    w.takt.start();
}

// Runs tat and gives whether a modal window opened meanwhile; one that does is closed at
// once, so that a window that should not have come cannot hold the test.
inline bool Oeffnet_Modal(const std::function<void()>& tat) {
    bool offen = false;
    QTimer wache;
    wache.setInterval(5);
    QObject::connect(&wache, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget()) {
            offen = true;
            detail::Modale_Schliessen();
        }
    });
    wache.start();
    tat();
    QTest::qWait(20);
    return offen || QApplication::activeModalWidget() != nullptr;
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

// Tab from the focused widget until ziel (or a widget inside it) has the focus, as a user
// gets there; gives whether it did within one round of any window of the suite.
inline bool Tab_Bis(QWidget* ziel) {
    for (int i = 0; i < 40; ++i) {
        QWidget* f = Fokus();
        if (!f) return false;
        if (f == ziel || ziel->isAncestorOf(f)) return true;
        QTest::keyClick(f, Qt::Key_Tab);
    }
    return false;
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

namespace detail {

// Opens a context menu with oeffnen and presses the entry's access key on it. Gives whether
// a menu opened; one that opens and is not closed by the key is closed after a while, with a
// failure, so that nothing waits forever.
inline bool Menue_Waehlen(const std::function<void()>& oeffnen, Qt::Key taste) {
    bool offen = false;
    QElapsedTimer seit;
    seit.start();
    QTimer takt;
    takt.setInterval(5);
    QObject::connect(&takt, &QTimer::timeout, [&] {
        QWidget* menue = QApplication::activePopupWidget();
        if (menue && !offen) {
            offen = true;
            seit.restart();
            QTest::keyClick(menue, taste);
        } else if (menue && seit.elapsed() > detail::Modal_Grenze_ms) {
            ADD_FAILURE() << "Das Kontextmenü blieb offen; es wurde geschlossen.";
            menue->close();
        } else if (!menue && (offen || seit.elapsed() > 500)) {
            takt.stop();
        }
    });
    takt.start();
    oeffnen();
    // A menu that did not open has had its chance once the look is over.
    while (takt.isActive()) QTest::qWait(5);
    return offen;
}

} // namespace detail

// The user's way into a context menu: the right mouse button on w at pos (the press a desktop
// turns into a context-menu request), then the entry's access key on the menu. Gives whether
// a menu opened; one that opens and is not closed by the key is closed after a while, with a
// failure, so that nothing waits forever.
inline bool Kontextmenue_Waehlen(QWidget* w, QPoint pos, Qt::Key taste) {
    return detail::Menue_Waehlen(
        [&] {
            QContextMenuEvent e(QContextMenuEvent::Mouse, pos, w->mapToGlobal(pos));
            QApplication::sendEvent(w, &e);
        },
        taste);
}

// The same from the keyboard: Shift+F10 to the focused widget, then the entry's access key.
inline bool Kontextmenue_Per_Tastatur(Qt::Key taste) {
    return detail::Menue_Waehlen(
        [] {
            if (QWidget* w = QApplication::focusWidget())
                QTest::keyClick(w, Qt::Key_F10, Qt::ShiftModifier);
            else
                ADD_FAILURE() << "keine Taste ohne Fokus";
        },
        taste);
}

} // namespace testhilfe
