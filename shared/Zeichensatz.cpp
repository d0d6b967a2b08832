#include "Zeichensatz.h"

namespace gemeinsam {
namespace {

// 0x80..0x9F; the five bytes that Windows-1252 leaves free map to the C1 controls of the
// same number, as the system's own conversion does.
constexpr char16_t Hoch[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int Byte(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (Hoch[i] == u) return 0x80 + i;
    return -1;
}

} // namespace

QString AusCp1252(const std::string& bytes) {
    QString s;
    s.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char b : bytes) s.append(QChar(b >= 0x80 && b < 0xA0 ? Hoch[b - 0x80] : char16_t(b)));
    return s;
}

std::string NachCp1252(const QString& text) {
    std::string s;
    s.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        const int b = Byte(c);
        s.push_back(static_cast<char>(b < 0 ? '?' : b));
    }
    return s;
}

bool IstSpeicherbar(QChar c) {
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
        if (pos && i < *pos) ++neuPos;
    }
    if (pos) *pos = neuPos;
    return s;
}

QValidator::State Cp1252Validator::validate(QString& eingabe, int& pos) const {
    eingabe = Speicherbar_Machen(eingabe, &pos);
    return Acceptable;
}

} // namespace gemeinsam
