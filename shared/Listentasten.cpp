/*
 * Installs a key filter on a list that maps keys onto the list's context-menu actions.
 * Tastenfilter watches key presses sent to the list. Insert or Ctrl+N picks the neu entry, Enter
 * or F2 picks bearbeiten, and Delete picks loeschen. vorbereiten runs first, and then the entry is
 * triggered only if it is enabled. Shift+F10 instead sends a keyboard context-menu request to the
 * viewport.
 */
#include "Listentasten.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>

namespace gemeinsam {

namespace {

class Tastenfilter final : public QObject {
public:
    // As a child of the list, the filter is deleted with it, so the keys last exactly as long as
    // the list.
    Tastenfilter(QAbstractItemView* liste, Listenmenue m) : QObject(liste), liste_(liste), m_(std::move(m)) {}

    bool eventFilter(QObject* o, QEvent* e) override {
        // Events for other objects and anything but a key press pass through untouched.
        if (o != liste_ || e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // The keypad's modifier comes with its Enter and its Insert and Delete; it changes nothing.
        const Qt::KeyboardModifiers mod = k->modifiers() & ~Qt::KeypadModifier;
        QAction* eintrag = nullptr;
        if (mod == Qt::NoModifier) {
            switch (k->key()) {
            case Qt::Key_Insert: eintrag = m_.neu; break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_F2: eintrag = m_.bearbeiten; break;
            case Qt::Key_Delete: eintrag = m_.loeschen; break;
            default: return false;
            }
        } else if (mod == Qt::ControlModifier && k->key() == Qt::Key_N) {
            eintrag = m_.neu;
        } else if (mod == Qt::ShiftModifier && k->key() == Qt::Key_F10) {
            Menue_Oeffnen();
            return true;
        } else {
            return false;
        }
        // vorbereiten runs before isEnabled is read, so the key sees the state the menu would
        // show. A handled key is consumed even when its entry is null or greyed.
        if (m_.vorbereiten) m_.vorbereiten();
        if (eintrag && eintrag->isEnabled()) eintrag->trigger();
        return true;
    }

private:
    void Menue_Oeffnen() {
        // Through the viewport, as a click of the right mouse button comes: the list's own
        // handling of its context menu does the rest.
        QWidget* flaeche = liste_->viewport();
        const QModelIndex zeile = liste_->currentIndex();
        // The menu opens at the bottom-left of a current row that is also selected, in viewport
        // coordinates; otherwise it opens at (0, 0).
        const QPoint ort = zeile.isValid() && liste_->selectionModel()->isSelected(zeile)
                               ? liste_->visualRect(zeile).bottomLeft()
                               : QPoint(0, 0);
        QContextMenuEvent anfrage(QContextMenuEvent::Keyboard, ort, flaeche->mapToGlobal(ort));
        QApplication::sendEvent(flaeche, &anfrage);
    }

    QAbstractItemView* liste_;
    Listenmenue m_;
};

} // namespace

void Listentasten_Einrichten(QAbstractItemView* liste, Listenmenue menue) {
    // No owner is kept here; the filter's parent is the list.
    liste->installEventFilter(new Tastenfilter(liste, std::move(menue)));
}

} // namespace gemeinsam
