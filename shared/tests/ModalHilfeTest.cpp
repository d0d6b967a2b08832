// The test helper that acts inside modal windows must never hang a test: it waits until
// the window is active and holds the focus, and a failure inside it, or a window that does
// not come or does not close, ends the window and fails the test.

#include "QtTesthilfe.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace testhilfe;

namespace {

// A dialog with a field and a button, the field first in the focus chain.
struct Dialog {
    QDialog fenster;
    QLineEdit* feld = new QLineEdit(&fenster);
    QPushButton* knopf = new QPushButton(QStringLiteral("OK"), &fenster);
    Dialog() {
        auto* l = new QVBoxLayout(&fenster);
        l->addWidget(feld);
        l->addWidget(knopf);
        QObject::connect(knopf, &QPushButton::clicked, &fenster, &QDialog::accept);
    }
    // Shows the dialog modally; a helper that left it open is stopped after a while, so
    // that this test fails instead of hanging.
    int exec() {
        QTimer notbremse;
        notbremse.setSingleShot(true);
        QObject::connect(&notbremse, &QTimer::timeout, [this] {
            ADD_FAILURE() << "der Dialog hing";
            fenster.reject();
        });
        notbremse.start(8000);
        return fenster.exec();
    }
};

// What the cases below saw; the gtest-spi checks take no local variables.
struct Gesehen {
    qint64 ms = -1;
    bool offen = true;
} gesehen;

// Puts a shorter limit in place for the cases that wait for it.
struct KurzeGrenze {
    int vorher = detail::Modal_Grenze_ms;
    KurzeGrenze() { detail::Modal_Grenze_ms = 300; }
    ~KurzeGrenze() { detail::Modal_Grenze_ms = vorher; }
};

void ScheiterndeAssertionImDialog() {
    Dialog d;
    Im_Naechsten_Modal([](QWidget*) {
        ASSERT_TRUE(false) << "Prüfung im Dialog";
        ADD_FAILURE() << "nach ASSERT";
    });
    QElapsedTimer uhr;
    uhr.start();
    d.exec();
    gesehen = {uhr.elapsed(), d.fenster.isVisible()};
}

TEST(ModalHilfe, GescheiterteAssertionSchliesstDenDialogUndScheitert) {
    Qt_App();
    EXPECT_FATAL_FAILURE(ScheiterndeAssertionImDialog(), "Prüfung im Dialog");
    EXPECT_FALSE(gesehen.offen);
    EXPECT_LT(gesehen.ms, 5000); // at once, not by the limit
}

void ScheiterndeErwartungImDialog() {
    Dialog d;
    Im_Naechsten_Modal([](QWidget*) { EXPECT_EQ(1, 2) << "Erwartung im Dialog"; });
    d.exec();
    gesehen = {0, d.fenster.isVisible()};
}

TEST(ModalHilfe, GescheiterteErwartungSchliesstDenDialogUndScheitert) {
    Qt_App();
    EXPECT_NONFATAL_FAILURE(ScheiterndeErwartungImDialog(), "Erwartung im Dialog");
    EXPECT_FALSE(gesehen.offen);
}

// The window comes up first and its field takes the focus only a moment later, as on a busy
// machine: the helper waits for the focus before it acts.
TEST(ModalHilfe, WartetBisDerDialogDenFokusHat) {
    Qt_App();
    Dialog d;
    for (QWidget* w : {static_cast<QWidget*>(d.feld), static_cast<QWidget*>(d.knopf)}) w->setFocusPolicy(Qt::NoFocus);
    QTimer::singleShot(300, &d.fenster, [&] {
        for (QWidget* w : {static_cast<QWidget*>(d.feld), static_cast<QWidget*>(d.knopf)})
            w->setFocusPolicy(Qt::StrongFocus);
        d.feld->setFocus();
    });
    bool gelaufen = false;
    Im_Naechsten_Modal([&](QWidget* w) {
        gelaufen = true;
        EXPECT_EQ(w, &d.fenster);
        ASSERT_EQ(Fokus(), d.feld);
        Tasten("abc\t\n");
    });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_TRUE(gelaufen);
    EXPECT_EQ(d.feld->text(), "abc");
}

void DialogBleibtOffen() {
    KurzeGrenze grenze;
    Dialog d;
    Im_Naechsten_Modal([](QWidget*) {});
    d.exec();
    gesehen = {0, d.fenster.isVisible()};
}

TEST(ModalHilfe, OffenGebliebenerDialogWirdGeschlossen) {
    Qt_App();
    EXPECT_NONFATAL_FAILURE(DialogBleibtOffen(), "blieb offen");
    EXPECT_FALSE(gesehen.offen);
}

void KeinDialogKommt() {
    KurzeGrenze grenze;
    Im_Naechsten_Modal([](QWidget*) { ADD_FAILURE() << "ohne Dialog gelaufen"; });
    QTest::qWait(600);
}

TEST(ModalHilfe, AusbleibenderDialogScheitert) {
    Qt_App();
    EXPECT_NONFATAL_FAILURE(KeinDialogKommt(), "nicht erschienen");
}

} // namespace
