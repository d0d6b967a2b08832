#pragma once
// The month calendar of the birthday window: one month, weeks from Monday, a date that the
// program reads and sets as day, month and year, and one notification after every change
// of that date, whether the user or the program made it.
//
// Setting a part to the value it already has, to a value below 1, a month above 12 or a
// day beyond the month shown changes nothing and notifies nothing. When a new month or
// year has no such day (the 31st, 29 February), the day becomes the month's last. The page
// shown always holds the chosen date, whatever the user does in the calendar itself.

#include <QCalendarWidget>

class TKalender : public QCalendarWidget {
    Q_OBJECT
public:
    explicit TKalender(QWidget* parent = nullptr);

    int Tag() const { return selectedDate().day(); }
    int Monat() const { return selectedDate().month(); }
    int Jahr() const { return selectedDate().year(); }
    void Tag_Setzen(int tag);
    void Monat_Setzen(int monat);
    void Jahr_Setzen(int jahr);

signals:
    void Geaendert();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Datum_Setzen(int jahr, int monat, int tag);
    void Auswahl_Geaendert();

    QDate gemeldet_;
};
