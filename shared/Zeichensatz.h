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

// What a day file can hold of text: each tab or line break becomes one blank, and every
// other character that cannot be stored is left out. pos, a cursor in text, is moved along.
QString Speicherbar_Machen(const QString& text, int* pos = nullptr);

// Keeps only characters that a day file can hold, so that what the user sees is exactly
// what is saved and read back: typed ones that cannot be stored are refused, and a paste
// keeps what can be stored.
class Cp1252Validator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& eingabe, int& pos) const override;
};

} // namespace gemeinsam
