#pragma once
// The day files hold their texts in Windows-1252. Texts cross between that and QString here,
// at the windows' edge, and nowhere else.

#include <QString>
#include <QValidator>

#include <string>

namespace gemeinsam {

QString AusCp1252(const std::string& bytes);
// Characters that Windows-1252 cannot hold become '?'; the fields never let them in.
std::string NachCp1252(const QString& text);
// Can the character be stored in a day file as the user typed it?
bool IstSpeicherbar(QChar c);

// Admits only characters that a day file can hold, so that what the user sees is exactly
// what is saved and read back.
class Cp1252Validator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& eingabe, int& pos) const override;
};

} // namespace gemeinsam
