/*
 * Turns the shown week into print rows and paints them page by page. Druckwoche_Von builds the
 * captions and rows from the model's records, decoding descriptions from code page 1252.
 * Woche_Malen lays the days out top to bottom and starts a new page where the next day or row
 * would not fit. Woche_Als_Pdf runs the same painter into an A4 PDF written to a temporary file
 * and renamed over the target.
 */
#include "Wochendruck.h"
#include "Cp1252.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>

namespace planer {

namespace {

// Each byte is mapped on its own to one UTF-16 unit, because the stored descriptions are
// single-byte code page 1252 text and not UTF-8.
QString Aus_Cp1252(const std::string& bytes) {
    QString s;
    for (unsigned char b : bytes) s.append(QChar(static_cast<char16_t>(gemeinsam::Cp1252_Zeichen(b))));
    return s;
}

// The measures of one page, in the device's pixels.
struct Seite {
    QPainter& p;
    qreal breite, hoehe;
    QFont text, titel;
    qreal zeile;   // the height of a line of text
    qreal spalte;  // the width of a time column
    qreal abstand; // between two days

    // The text is wrapped in the width left beside the two time columns, inside a rectangle tall
    // enough never to cut it. An empty description still takes one line.
    qreal Zeilenhoehe(const QString& beschreibung) const {
        const QFontMetricsF m(text, p.device());
        const QRectF platz(0, 0, breite - 2 * spalte, 1e6);
        return std::max(zeile, m.boundingRect(platz, Qt::TextWordWrap, beschreibung).height());
    }
    // This must add up the same heights that Woche_Malen advances y by (title, half a line, the
    // rows or one "keine Termine" line, and the gap). Otherwise a day is kept together or split
    // wrongly.
    qreal Tageshoehe(const std::vector<std::array<QString, 3>>& zeilen) const {
        qreal h = QFontMetricsF(titel, p.device()).height() + zeile / 2;
        if (zeilen.empty()) h += zeile;
        for (const auto& z : zeilen) h += Zeilenhoehe(z[2]);
        return h + abstand;
    }
};

} // namespace

// Tag(0) is the Monday of the displayed week.
Druckwoche Druckwoche_Von(const TWochenModell& m) { return Druckwoche_Von(m.Tag(0), m.Woche); }

Druckwoche Druckwoche_Von(Datum montag, const std::array<TTerminTag, 7>& tage) {
    Druckwoche w;
    for (int d = 0; d < 7; ++d) {
        w.titel[d] = QString::fromStdString(dateistrg::Tag_Text(dateistrg::PlusTage(montag, d)));
        for (const auto& z : dateistrg::TerminZeilen(tage[d]))
            w.zeilen[d].push_back({QString::fromStdString(z.Anfang), QString::fromStdString(z.Ende),
                                   Aus_Cp1252(z.Termin)});
    }
    return w;
}

bool Woche_Malen(QPagedPaintDevice& geraet, const Druckwoche& woche) {
    QPainter p;
    if (!p.begin(&geraet)) return false;
    QFont text(QStringLiteral("Liberation Sans"));
    text.setStyleHint(QFont::SansSerif);
    text.setPointSizeF(10);
    QFont titel = text;
    titel.setPointSizeF(12);
    titel.setBold(true);
    const QFontMetricsF m(text, &geraet);
    // The sizes are measured against the device, so they are in its pixels: a row is 1.2 font
    // heights, a time column is "00:00 Uhr" plus one font height, and the gap between days is one
    // font height.
    Seite s{p, qreal(geraet.width()), qreal(geraet.height()), text, titel, m.height() * 1.2,
            m.horizontalAdvance(QStringLiteral("00:00 Uhr")) + m.height(), m.height()};
    qreal y = 0;
    for (int d = 0; d < 7; ++d) {
        // A day stays together where a page can hold it; a longer one starts on a page of its own.
        if (y > 0 && y + s.Tageshoehe(woche.zeilen[d]) > s.hoehe) {
            if (!geraet.newPage()) return false;
            y = 0;
        }
        p.setFont(titel);
        const qreal titelhoehe = QFontMetricsF(titel, &geraet).height();
        p.drawText(QRectF(0, y, s.breite, titelhoehe), Qt::AlignLeft | Qt::AlignVCenter, woche.titel[d]);
        y += titelhoehe;
        p.drawLine(QPointF(0, y), QPointF(s.breite, y));
        y += s.zeile / 2;
        p.setFont(text);
        if (woche.zeilen[d].empty()) {
            QFont leer = text;
            leer.setItalic(true);
            p.setFont(leer);
            p.drawText(QRectF(0, y, s.breite, s.zeile), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("keine Termine"));
            p.setFont(text);
            y += s.zeile;
        }
        for (const auto& z : woche.zeilen[d]) {
            const qreal h = s.Zeilenhoehe(z[2]);
            // A row that would run past the page bottom starts the next page, which splits days
            // longer than a page.
            if (y + h > s.hoehe) {
                if (!geraet.newPage()) return false;
                y = 0;
            }
            p.drawText(QRectF(0, y, s.spalte, s.zeile), Qt::AlignLeft | Qt::AlignTop, z[0]);
            p.drawText(QRectF(s.spalte, y, s.spalte, s.zeile), Qt::AlignLeft | Qt::AlignTop, z[1]);
            // The whole description, over as many lines as it needs: paper has no tooltip.
            p.drawText(QRectF(2 * s.spalte, y, s.breite - 2 * s.spalte, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       z[2]);
            y += h;
        }
        y += s.abstand;
    }
    // end() reports whether the painting was finished on the device.
    return p.end();
}

std::string Woche_Als_Pdf(const Druckwoche& woche, const QString& datei) {
    // The same text is returned for every failure below.
    const std::string fehler = "Die Datei „" + datei.toStdString() + "“ lässt sich nicht schreiben!";
    // Written beside the target under a name of its own and renamed over it: a link in the
    // target's place is replaced, never followed, and a failure leaves the target as it was.
    const QFileInfo ziel(datei);
    // The temporary file sits in the target's folder, so the rename stays within one file system.
    QTemporaryFile neu(ziel.absoluteDir().filePath(QStringLiteral(".wochora-XXXXXX.pdf")));
    if (!neu.open()) return fehler;
    {
        // The scope makes the writer go away before the file is flushed and renamed.
        QPdfWriter pdf(&neu);
        pdf.setTitle(woche.titel[0] + QStringLiteral(" – ") + woche.titel[6]);
        pdf.setCreator(QStringLiteral("Wochora"));
        // Margins of 20 mm on the left and 15 mm on the other sides.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 15, 15),
                                      QPageLayout::Millimeter));
        // On any early return the temporary file is removed by QTemporaryFile's auto-remove, and
        // the target stays untouched.
        if (!Woche_Malen(pdf, woche)) return fehler;
    }
    if (!neu.flush()) return fehler;
    neu.close();
    std::error_code f;
    // UTF-16 paths keep non-ASCII folder and file names intact on Windows.
    std::filesystem::rename(std::filesystem::path(neu.fileName().toStdU16String()),
                            std::filesystem::path(ziel.absoluteFilePath().toStdU16String()), f);
    if (f) return fehler;
    // After the rename the file lives under the target's name, and auto-remove is turned off so
    // the destructor does not touch it.
    neu.setAutoRemove(false);
    return {};
}

} // namespace planer
