/*
 * Gives the suite's boxes one Qt implementation behind the Dialoge interface. Notices, errors and
 * the program-error box share one helper with a single OK button. The confirmation and the input
 * box are built by hand. Every box takes its owner from Besitzer_Fuer_Box and runs modally with
 * exec, so each call returns only after the user has answered.
 */
#include "Dialoge.h"
#include "Anwendung.h"
#include "Zeichensatz.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace gemeinsam {
namespace {

void Box(QMessageBox::Icon symbol, const QString& titel, QString text) {
    // Some texts part their sentences with carriage returns; a label breaks lines at \n.
    text.replace(QChar('\r'), QChar('\n'));
    QMessageBox box(symbol, titel, text, QMessageBox::NoButton, Besitzer_Fuer_Box());
    // A single OK in the accept role, instead of Qt's standard buttons.
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

void QtDialoge::Fehler(const std::string& text) {
    Box(QMessageBox::Critical, QStringLiteral("Fehler"), QString::fromStdString(text));
}

void QtDialoge::Hinweis(const std::string& text) {
    Box(QMessageBox::Information, QStringLiteral("Information"), QString::fromStdString(text));
}

bool QtDialoge::Bestaetigen(const std::string& frage) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Bestätigen"), QString::fromStdString(frage),
                    QMessageBox::NoButton, Besitzer_Fuer_Box());
    // The ampersands make J and N access keys.
    QPushButton* ja = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* nein = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(ja);
    // Enter chooses Ja and Esc chooses Nein, so a box dismissed without a click answers false.
    box.setEscapeButton(nein);
    box.exec();
    return box.clickedButton() == ja;
}

void QtDialoge::Programmfehler(const std::string& text) {
    // The title is the name set by Anwendung_Einrichten; the text gets a closing full stop.
    Box(QMessageBox::Critical, QApplication::applicationName(), QString::fromStdString(text) + '.');
}

std::optional<QString> QtDialoge::Eingabe(const QString& titel, const QString& frage, const QString& vorgabe) {
    // The widgets below live on the stack with d as parent; declared after d, they are destroyed
    // first and leave d, so d never deletes them.
    QDialog d(Besitzer_Fuer_Box());
    d.setWindowTitle(titel);
    d.setFixedSize(328, 120);
    QLabel text(frage, &d);
    text.setGeometry(12, 12, 300, 16);
    QLineEdit feld(vorgabe, &d);
    feld.setObjectName(QStringLiteral("Eingabe_Edit"));
    feld.setGeometry(12, 34, 304, 21);
    // The validator is owned by the field and limits what the field accepts.
    feld.setValidator(new Cp1252Validator(&feld));
    // The default text starts selected, so typing replaces it.
    feld.selectAll();
    QPushButton ok(QStringLiteral("OK"), &d);
    ok.setGeometry(160, 80, 75, 25);
    ok.setDefault(true);
    QPushButton abbrechen(QStringLiteral("Abbrechen"), &d);
    abbrechen.setGeometry(241, 80, 75, 25);
    QObject::connect(&ok, &QPushButton::clicked, &d, &QDialog::accept);
    QObject::connect(&abbrechen, &QPushButton::clicked, &d, &QDialog::reject);
    // Abbrechen, Esc or closing the window all give nothing.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return feld.text();
}

} // namespace gemeinsam
