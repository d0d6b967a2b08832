#pragma once
// The keys of a list whose rows are made, changed and deleted through its context menu:
// Insert and Ctrl+N make a new one, Enter and F2 change the marked one, Delete deletes it,
// Shift+F10 opens the menu. A key does exactly what its menu entry does: the entries are
// first set as the menu would show them, and a greyed entry's key does nothing.

#include <functional>

class QAbstractItemView;
class QAction;

namespace gemeinsam {

struct Listenmenue {
    QAction* neu = nullptr;
    QAction* bearbeiten = nullptr;
    QAction* loeschen = nullptr;
    // Enables the entries as the menu shows them for this list (the marked row, the limit).
    std::function<void()> vorbereiten;
};

// The list keeps the keys for as long as it lives. Shift+F10 asks the list for its context
// menu the way a right click does, at the marked row (or the list's top left).
void Listentasten_Einrichten(QAbstractItemView* liste, Listenmenue menue);

} // namespace gemeinsam
