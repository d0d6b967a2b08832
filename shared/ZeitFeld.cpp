#include "ZeitFeld.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <algorithm>

TZeitFeld::TZeitFeld(QWidget* parent) : QLineEdit(parent) {
    // The edit's own menu and drops would write around the fixed places.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setMaxLength(9);
    // Its name comes from the label beside it. Who cannot see the fixed colon and " Uhr"
    // is told how a time is typed; the value read out is the text shown ("08:05 Uhr"), and
    // each change is announced as by any line edit.
    setAccessibleDescription(QStringLiteral("Vier Ziffern eingeben, zwei für die Stunde und zwei für die Minute, "
                                            "zum Beispiel 0805 für 08:05 Uhr"));
    Zeigen(0);
}

std::string TZeitFeld::Text() const {
    return std::string{ziffern_[0], ziffern_[1], ':', ziffern_[2], ziffern_[3], ' ', 'U', 'h', 'r'};
}

void TZeitFeld::Text_Setzen(const std::string& text) {
    for (int i = 0; i < 4; ++i) {
        const std::size_t k = static_cast<std::size_t>(Stellen[i]);
        const char c = k < text.size() ? text[k] : ' ';
        ziffern_[i] = c >= '0' && c <= '9' ? c : ' ';
    }
    Zeigen(0);
}

void TZeitFeld::Leeren() { Text_Setzen(""); }

int TZeitFeld::StelleAb(int cursor) const {
    for (int i = 0; i < 4; ++i)
        if (Stellen[i] >= cursor) return i;
    return 4;
}

void TZeitFeld::Zeigen(int cursor) {
    QString s;
    for (int i = 0; i < 4; ++i) {
        s += QChar(ziffern_[i] == ' ' ? '0' : ziffern_[i]);
        if (i == 1) s += ':';
    }
    QLineEdit::setText(s + QStringLiteral(" Uhr"));
    setCursorPosition(cursor);
}

int TZeitFeld::AuswahlLeeren() {
    if (!hasSelectedText()) return cursorPosition();
    const int anfang = selectionStart(), ende = anfang + static_cast<int>(selectedText().size());
    for (int i = 0; i < 4; ++i)
        if (Stellen[i] >= anfang && Stellen[i] < ende) ziffern_[i] = ' ';
    Zeigen(anfang);
    return anfang;
}

void TZeitFeld::Ziffer(char z, int cursor) {
    const int i = StelleAb(cursor);
    if (i > 3) return;
    ziffern_[i] = z;
    Zeigen(i + 1 < 4 ? Stellen[i + 1] : Stellen[3] + 1);
}

// Typing or pasting over a selection fills the cleared places from the first one on, as a
// masked edit does: Tab into the field and 0805 gives 08:05.
void TZeitFeld::Ziffern_Einfuegen(const QString& text) {
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; })) return;
    AuswahlLeeren();
    for (QChar c : text)
        if (c >= '0' && c <= '9') Ziffer(static_cast<char>(c.unicode()), cursorPosition());
}

void TZeitFeld::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Backspace) {
        if (hasSelectedText()) {
            AuswahlLeeren();
            return;
        }
        const int cursor = cursorPosition();
        for (int i = 3; i >= 0; --i)
            if (Stellen[i] < cursor) {
                ziffern_[i] = ' ';
                Zeigen(Stellen[i]);
                break;
            }
        return;
    }
    if (e->key() == Qt::Key_Delete) {
        if (hasSelectedText()) {
            AuswahlLeeren();
            return;
        }
        // The place under the cursor is cleared; the cursor stays where it is.
        const int cursor = cursorPosition();
        const int i = StelleAb(cursor);
        if (i < 4) {
            ziffern_[i] = ' ';
            Zeigen(cursor);
        }
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        Ziffern_Einfuegen(QApplication::clipboard()->text());
        return;
    }
    if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) ||
        e->matches(QKeySequence::DeleteEndOfWord) || e->matches(QKeySequence::DeleteStartOfWord) ||
        e->matches(QKeySequence::DeleteEndOfLine) || e->matches(QKeySequence::DeleteCompleteLine))
        return;
    const QString t = e->text();
    if (!t.isEmpty() && t[0].isPrint()) {
        if (t[0] >= '0' && t[0] <= '9') Ziffern_Einfuegen(t.left(1));
        return;
    }
    // Navigation, Tab, Enter and Escape behave as in any edit, so the dialog's buttons work.
    QLineEdit::keyPressEvent(e);
}

void TZeitFeld::inputMethodEvent(QInputMethodEvent* e) {
    Ziffern_Einfuegen(e->commitString());
    e->accept();
}
