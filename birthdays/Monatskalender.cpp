#include "Monatskalender.h"

#include <QEvent>
#include <QHeaderView>
#include <QLocale>

TKalender::TKalender(QWidget* parent) : QCalendarWidget(parent) {
    setFirstDayOfWeek(Qt::Monday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // Month and year are chosen with the month list and the year field beside it.
    setNavigationBarVisible(false);
    // Six weeks and the day names must fit the calendar's 129 pixels.
    QFont klein = font();
    klein.setPixelSize(10);
    setFont(klein);
    setLocale(QLocale(QLocale::German, QLocale::Germany));
    setMinimumDate(QDate(1, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    gemeldet_ = selectedDate();
    connect(this, &QCalendarWidget::selectionChanged, this, &TKalender::Auswahl_Geaendert);
    // The page shown and the date chosen are one: a page that leaves the chosen date behind
    // takes the date along, the same day in the new month (or its last day).
    connect(this, &QCalendarWidget::currentPageChanged, this, [this](int jahr, int monat) {
        if (jahr != Jahr() || monat != Monat()) Datum_Setzen(jahr, monat, Tag());
    });
    // The wheel would turn the month; it does nothing here, as the month list and the year
    // field are the way to other months. It goes to whatever part of the calendar lies under
    // the mouse, so every part is watched.
    for (QWidget* teil : findChildren<QWidget*>()) teil->installEventFilter(this);
    // Seven columns and seven rows share the calendar's fixed size whatever the fonts: the
    // style's minimum section sizes (wider under Windows' fonts) would push Sunday out.
    for (QHeaderView* kopf : findChildren<QHeaderView*>()) kopf->setMinimumSectionSize(1);
}

bool TKalender::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Wheel) return true;
    return QCalendarWidget::eventFilter(o, e);
}

void TKalender::Auswahl_Geaendert() {
    if (selectedDate() == gemeldet_) return;
    gemeldet_ = selectedDate();
    emit Geaendert();
}

void TKalender::Datum_Setzen(int jahr, int monat, int tag) {
    tag = std::min(tag, QDate(jahr, monat, 1).daysInMonth());
    setSelectedDate(QDate(jahr, monat, tag));
    setCurrentPage(jahr, monat);
}

void TKalender::Tag_Setzen(int tag) {
    if (tag < 1 || tag == Tag() || tag > selectedDate().daysInMonth()) return;
    Datum_Setzen(Jahr(), Monat(), tag);
}

void TKalender::Monat_Setzen(int monat) {
    if (monat < 1 || monat > 12 || monat == Monat()) return;
    Datum_Setzen(Jahr(), monat, Tag());
}

void TKalender::Jahr_Setzen(int jahr) {
    if (jahr < 1 || jahr > 9999 || jahr == Jahr()) return;
    Datum_Setzen(jahr, Monat(), Tag());
}
