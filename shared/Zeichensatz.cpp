/*
 * Converts between Windows-1252 bytes and QString, one byte per character each way, using the
 * Cp1252 table functions. It also trims text down to what a day file can store. Speicherbar_Machen
 * does the trimming, and Cp1252Validator runs it on every edit.
 */
#include "Zeichensatz.h"
#include "Cp1252.h"

namespace gemeinsam {
namespace {
int Byte(QChar c) { return Cp1252_Byte(c.unicode()); }
} // namespace

QString AusCp1252(const std::string& bytes) {
    QString s;
    s.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char b : bytes)
        s.append(QChar(static_cast<char16_t>(Cp1252_Zeichen(b))));
    return s;
}

std::string NachCp1252(const QString& text) {
    std::string s;
    s.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        const int b = Byte(c);
        // A character with no byte (b < 0) is written as '?'.
        s.push_back(static_cast<char>(b < 0 ? '?' : b));
    }
    return s;
}

bool IstSpeicherbar(QChar c) {
    // A character with no byte also fails here, because b >= 0x20 rules out negatives.
    const int b = Byte(c);
    // Control characters, the C1 ones included, are no part of a name or description.
    return b >= 0x20 && b != 0x7F && !(c.unicode() >= 0x80 && c.unicode() < 0xA0);
}

QString Speicherbar_Machen(const QString& text, int* pos) {
    auto istUmbruch = [](QChar c) {
        return c == '\t' || c == '\n' || c == '\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    };
    QString s;
    s.reserve(text.size());
    int neuPos = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A CRLF is one line break and gives one blank, from its LF.
        const bool crVorLf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (IstSpeicherbar(c))
            s += c;
        else if (istUmbruch(c) && !crVorLf)
            s += ' ';
        else
            continue;
        // The new cursor counts the output characters that came from input before it. For "a\r\nb"
        // with pos 4, 'a' counts 1, the CR is skipped, the LF counts 2 and 'b' counts 3, so the
        // text becomes "a b" with pos 3.
        if (pos && i < *pos) ++neuPos;
    }
    if (pos) *pos = neuPos;
    return s;
}

QValidator::State Cp1252Validator::validate(QString& eingabe, int& pos) const {
    // The text is rewritten in place to its storable form, so every state is Acceptable.
    eingabe = Speicherbar_Machen(eingabe, &pos);
    return Acceptable;
}

} // namespace gemeinsam
