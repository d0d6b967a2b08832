#pragma once
// The time field "hh:mm Uhr": four digit places, a fixed colon and a fixed " Uhr". Only
// digits can be typed; a place without a digit shows 0 and reads back as a space.

#include <QLineEdit>

#include <array>
#include <string>

class TZeitFeld : public QLineEdit {
    Q_OBJECT
public:
    explicit TZeitFeld(QWidget* parent = nullptr);

    // Always the 9-character form with colon and " Uhr".
    std::string Text() const;
    // Takes "hh:mm" or "hh:mm Uhr"; non-digits leave their place empty.
    void Text_Setzen(const std::string& text);
    void Leeren();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    static constexpr int Stellen[4] = {0, 1, 3, 4};
    int StelleAb(int cursor) const;
    // Clears the places under the selection and gives where it began; without a selection
    // nothing changes and the cursor's position comes back.
    int AuswahlLeeren();
    void Ziffer(char z, int cursor);
    void Ziffern_Einfuegen(const QString& text);
    void Zeigen(int cursor);

    std::array<char, 4> ziffern_{' ', ' ', ' ', ' '};
};
