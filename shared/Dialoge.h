#pragma once
// The modal boxes of the suite behind one interface, so that tests answer them without a
// screen: errors and notices (the store's reporter), confirmations, the general error
// handler and the input box.

#include "Speicher.h"

#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace gemeinsam {

class Dialoge : public dateistrg::Melder {
public:
    // "Bestätigen" with "&Ja" and "&Nein"; true only for "&Ja".
    virtual bool Bestaetigen(const std::string& frage) = 0;
    // The program's general error handler: the message and a full stop, the program's title.
    virtual void Programmfehler(const std::string& text) = 0;
    // An input box with "OK" and "Abbrechen" that takes only storable characters; nothing
    // on "Abbrechen".
    virtual std::optional<QString> Eingabe(const QString& titel, const QString& frage, const QString& vorgabe) = 0;
};

class QtDialoge final : public Dialoge {
public:
    void Fehler(const std::string& text) override;
    void Hinweis(const std::string& text) override;
    bool Bestaetigen(const std::string& frage) override;
    void Programmfehler(const std::string& text) override;
    std::optional<QString> Eingabe(const QString& titel, const QString& frage, const QString& vorgabe) override;
};

} // namespace gemeinsam
