#pragma once
// Up/down arrows bound to a year field: they step the number in the field by 1 within a
// range, without wrap-around and without thousands separators; the arrow keys in the field
// step it too. The field itself takes any text of at most four characters; text that is not
// a number in the range leaves the value at the last number the field held.

#include <QWidget>

#include <optional>

class QLineEdit;
class QToolButton;

// The number that a year field's text stands for, if it is one within min..max.
std::optional<int> Jahrfeld_Wert(const QString& text, int min, int max);

class TAufAb : public QWidget {
    Q_OBJECT
public:
    explicit TAufAb(QWidget* parent = nullptr);

    void Verbinden(QLineEdit* feld, int min = 0, int max = 9999);
    int Position() const { return position_; }
    // Writes the value as text into the field (which announces the change).
    void Position_Setzen(int wert);
    void Schritt(int richtung);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void TextGeaendert();

    QLineEdit* feld_ = nullptr;
    QToolButton* auf_;
    QToolButton* ab_;
    int min_ = 0, max_ = 9999, position_ = 0;
};
