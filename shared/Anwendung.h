#pragma once
// What every program does first: German texts and dates, its title and its picture.

#include "Info_Unit.h"

class QApplication;
class QAbstractItemView;
class QTreeWidget;
class QLabel;
class QWidget;
class QDialog;

namespace gemeinsam {

void Anwendung_Einrichten(QApplication& app, Programm p, const QString& titel);

// A report list: header, whole-row selection one row at a time, no editing in place,
// header clicks do nothing.
// Its cells cut short with "…" show their whole text as a tooltip (Gekuerzte_Zellen_Zeigen).
void Liste_Einrichten(QTreeWidget* liste);
// A cell that the list cannot show whole (cut with "…" or running out of the list) shows
// its whole text as a tooltip; a cell shown whole shows none.
void Gekuerzte_Zellen_Zeigen(QAbstractItemView* liste);
void Spalten_Setzen(QTreeWidget* liste, const QString (&titel)[3], const int (&breiten)[3]);
void Zeile_Hinzufuegen(QTreeWidget* liste, const QString& a, const QString& b, const QString& c);
// A bold caption 13 pixels high that grows with its text.
void Tageslabel_Einrichten(QLabel* label);
// Gives a control the name that a screen reader speaks for it, taken from the label that a
// sighted user reads beside or above it; the label becomes its buddy, which also passes on
// an access key where the label has one. Called again whenever the label's text changes.
void Beschriften(QLabel* beschriftung, QWidget* feld);
// The name spoken for a label's text: without access-key marks and a closing colon.
QString Name_Aus_Beschriftung(const QString& text);
// A window of fixed size with system menu and minimise box, no maximise box.
void Festes_Fenster(QWidget* w, bool minimieren);
// Whether the desktop places the windows itself and tells a program no screen positions
// (Wayland): a move() is ignored there, and a dialog appears where the desktop puts it,
// over its parent when it has one.
bool Desktop_Platziert();
// Centres a window on the screen where the program places its windows; where the desktop
// places them, it leaves the place to the desktop.
void Zentrieren(QWidget* w);
// A dialog of fixed size with a title, system menu and close box, centred on the screen
// each time it is shown, wherever its owner stands; where the desktop places the windows,
// it stands where the desktop puts a dialog of its owner.
void Fester_Dialog(QDialog* d, int breite, int hoehe);
// The window a message box belongs to, and is centred on: the active window of the
// program. Where the desktop places the windows, it may give none of them the focus (a
// reminder that pops up while the user types elsewhere); the box then belongs to the open
// modal dialog, or else to the shown window, so that the desktop puts it over that one and
// not anywhere on the screen. Where the program places its windows, a box without an active
// window stays centred on the screen.
QWidget* Besitzer_Fuer_Box();

} // namespace gemeinsam
