/*
 * Arrow buttons stacked in one widget that step a bound year field. Verbinden must come before any
 * step changes the field: it records the range and filters the field's keys. It also follows the
 * field's text so that position_ keeps the last valid number. Buttons and arrow keys both go
 * through Schritt, which writes the clamped value back into the field.
 */
#include "AufAb.h"

#include <QKeyEvent>

#include <algorithm>
#include <QLineEdit>
#include <QToolButton>

TAufAb::TAufAb(QWidget* parent) : QWidget(parent), auf_(new QToolButton(this)), ab_(new QToolButton(this)) {
    auf_->setArrowType(Qt::UpArrow);
    ab_->setArrowType(Qt::DownArrow);
    // Arrows without text: the name says which way they move the year.
    auf_->setAccessibleName(QStringLiteral("Jahr erhöhen"));
    ab_->setAccessibleName(QStringLiteral("Jahr verringern"));
    for (QToolButton* b : {auf_, ab_}) {
        // Holding a button repeats its click, so the year runs on.
        b->setAutoRepeat(true);
        // Clicking an arrow leaves the focus in the year field.
        b->setFocusPolicy(Qt::NoFocus);
    }
    setFocusPolicy(Qt::NoFocus);
    connect(auf_, &QToolButton::clicked, this, [this] { Schritt(+1); });
    connect(ab_, &QToolButton::clicked, this, [this] { Schritt(-1); });
}

void TAufAb::resizeEvent(QResizeEvent*) {
    // An odd height gives the lower button the extra pixel: 21 gives 10 and 11.
    const int h = height() / 2;
    auf_->setGeometry(0, 0, width(), h);
    ab_->setGeometry(0, h, width(), height() - h);
}

void TAufAb::Verbinden(QLineEdit* feld, int min, int max) {
    feld_ = feld;
    min_ = min;
    max_ = max;
    feld_->installEventFilter(this);
    connect(feld_, &QLineEdit::textChanged, this, &TAufAb::TextGeaendert);
    TextGeaendert();
}

std::optional<int> Jahrfeld_Wert(const QString& text, int min, int max) {
    bool ok = false;
    const int wert = text.trimmed().toInt(&ok);
    // " 2024 " is trimmed to 2024; "20a4" or 10000 against a maximum of 9999 gives nothing.
    if (ok && wert >= min && wert <= max) return wert;
    return std::nullopt;
}

void TAufAb::TextGeaendert() {
    if (const auto wert = Jahrfeld_Wert(feld_->text(), min_, max_)) position_ = *wert;
}

void TAufAb::Position_Setzen(int wert) {
    position_ = std::clamp(wert, min_, max_);
    // setText fires textChanged, which sets position_ again to the same number.
    if (feld_) feld_->setText(QString::number(position_));
}

void TAufAb::Schritt(int richtung) {
    // Starts from the number the field shows now.
    if (feld_) TextGeaendert();
    Position_Setzen(position_ + richtung);
}

bool TAufAb::eventFilter(QObject* o, QEvent* e) {
    if (o == feld_ && e->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(e)->key();
        if (taste == Qt::Key_Up || taste == Qt::Key_Down) {
            Schritt(taste == Qt::Key_Up ? +1 : -1);
            // The key is consumed, so the field does not also handle it.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
