// Paints each program's picture into the desktop's icon sizes at build time, so that the
// package ships icons without any drawn-by-hand binary file.
//   wochora_bilder_malen <folder>  writes <folder>/<size>x<size>/apps/<program>.png

#include "Bilder.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: %s <Ordner>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString ziel = QString::fromLocal8Bit(argv[1]);
    const std::pair<Programm, const char*> programme[] = {
        {Programm::Wochora, "wochora"}, {Programm::Festora, "festora"}, {Programm::Lunox, "lunox"},
        {Programm::Rozova, "rozova"}};
    for (int groesse : {16, 24, 32, 48, 64, 128, 256}) {
        const QString ordner = QStringLiteral("%1/%2x%2/apps").arg(ziel).arg(groesse);
        if (!QDir().mkpath(ordner)) return 1;
        for (const auto& [p, name] : programme)
            if (!Programmbild_In(p, groesse).save(ordner + "/" + name + ".png", "PNG")) return 1;
    }
    return 0;
}
