/*
 * Paints each program's picture with QPainter on a transparent square instead of loading a file.
 * Programmbild_In makes the image, scales the painter to a 64-unit grid and dispatches on the
 * program to one drawing function. The calendar drawing builds on a shared sheet routine.
 * Programmbild and Programmsymbol wrap the 64-pixel result as a pixmap and an icon.
 */
#include "Bilder.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A white rounded sheet with a header band in the given colour over its top and two strokes rising
// above it.
void Kalenderblatt(QPainter& m, QColor kopf) {
    m.setPen(QPen(QColor(60, 60, 60), 2));
    m.setBrush(Qt::white);
    m.drawRoundedRect(6, 10, 52, 48, 5, 5);
    m.setBrush(kopf);
    m.drawRoundedRect(6, 10, 52, 14, 5, 5);
    m.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
    m.drawLine(18, 6, 18, 14);
    m.drawLine(46, 6, 46, 14);
}

void Wochora(QPainter& m) {
    Kalenderblatt(m, QColor(40, 100, 190));
    m.setPen(Qt::NoPen);
    for (int tag = 0; tag < 7; ++tag) {
        // Days 5 and 6 are drawn red, the rest in the header's blue.
        m.setBrush(tag >= 5 ? QColor(200, 60, 60) : QColor(40, 100, 190));
        // Bar heights for days 0 to 6 come out as 6, 11, 16, 21, 8, 13, 18, each standing on y 52,
        // 7 units apart.
        const int hoehe = 6 + (tag * 5) % 18;
        m.drawRect(10 + tag * 7, 52 - hoehe, 5, hoehe);
    }
}

void Festora(QPainter& m) {
    m.setPen(QPen(QColor(120, 60, 30), 2));
    m.setBrush(QColor(250, 200, 120));
    m.drawRoundedRect(10, 34, 44, 22, 4, 4);
    m.setBrush(QColor(240, 120, 160));
    m.drawRect(10, 34, 44, 7);
    // Three columns at x 20, 32 and 44, each a narrow bar topped by an ellipse.
    for (int i = 0; i < 3; ++i) {
        const int x = 20 + i * 12;
        m.setPen(Qt::NoPen);
        m.setBrush(QColor(90, 160, 230));
        m.drawRect(x - 2, 20, 4, 14);
        m.setBrush(QColor(255, 170, 0));
        m.drawEllipse(QPointF(x, 15), 3, 5);
    }
}

void Lunox(QPainter& m) {
    m.setPen(Qt::NoPen);
    m.setBrush(QColor(30, 40, 90));
    m.drawEllipse(4, 4, 56, 56);
    QPainterPath mond;
    mond.addEllipse(14, 12, 36, 36);
    QPainterPath schatten;
    schatten.addEllipse(24, 6, 36, 36);
    m.setBrush(QColor(250, 230, 120));
    // Subtracting a circle shifted right and up leaves a crescent of the first circle.
    m.drawPath(mond.subtracted(schatten));
    m.setBrush(Qt::white);
    m.drawEllipse(QPointF(46, 20), 1.5, 1.5);
    m.drawEllipse(QPointF(40, 46), 1.5, 1.5);
}

void Rozova(QPainter& m) {
    m.setPen(QPen(QColor(60, 60, 60), 2));
    m.setBrush(QColor(220, 60, 60));
    m.drawEllipse(6, 6, 16, 16);
    m.drawEllipse(42, 6, 16, 16);
    m.setBrush(Qt::white);
    m.setPen(QPen(QColor(200, 40, 40), 4));
    m.drawEllipse(10, 12, 44, 44);
    m.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    m.drawLine(32, 34, 32, 20);
    m.drawLine(32, 34, 42, 38);
}

} // namespace

QPixmap Programmbild(Programm p) { return QPixmap::fromImage(Programmbild_In(p, 64)); }

QImage Programmbild_In(Programm p, int groesse) {
    // Premultiplied ARGB keeps the transparent fill and antialiased edges.
    QImage bild(groesse, groesse, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::transparent);
    QPainter m(&bild);
    m.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 64-pixel grid; scaled while painting, so every size is sharp.
    m.scale(groesse / 64.0, groesse / 64.0);
    switch (p) {
    case Programm::Wochora: Wochora(m); break;
    case Programm::Festora: Festora(m); break;
    case Programm::Lunox: Lunox(m); break;
    case Programm::Rozova: Rozova(m); break;
    }
    return bild;
}

QIcon Programmsymbol(Programm p) { return QIcon(Programmbild(p)); }
