#pragma once
// What every program does first: German texts and dates, its title and its picture.

#include "Info_Unit.h"

class QApplication;
class QTreeWidget;
class QLabel;
class QWidget;
class QDialog;

namespace gemeinsam {

void Anwendung_Einrichten(QApplication& app, Programm p, const QString& titel);

// A report list: header, whole-row selection one row at a time, no editing in place,
// header clicks do nothing.
void Liste_Einrichten(QTreeWidget* liste);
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
void Zentrieren(QWidget* w);
// A dialog of fixed size with a title, system menu and close box, centred on the screen
// each time it is shown, wherever its owner stands.
void Fester_Dialog(QDialog* d, int breite, int hoehe);

} // namespace gemeinsam
