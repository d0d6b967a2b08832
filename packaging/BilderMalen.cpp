// Paints each program's picture into the desktop's icon sizes at build time, so that the
// package ships icons without any drawn-by-hand binary file.
//   wochora_bilder_malen <folder> [size ...]  writes <folder>/<size>x<size>/apps/<program>.png
// Without sizes, the sizes of the Linux desktop's icon theme.

#include "Bilder.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <vector>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: %s <Ordner> [Größe ...]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString ziel = QString::fromLocal8Bit(argv[1]);
    std::vector<int> groessen;
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int g = QByteArray(argv[i]).toInt(&ok);
        if (!ok || g < 1 || g > 256) {
            std::fprintf(stderr, "keine Symbolgröße: %s\n", argv[i]);
            return 2;
        }
        groessen.push_back(g);
    }
    if (groessen.empty()) groessen = {16, 24, 32, 48, 64, 128, 256};
    const std::pair<Programm, const char *> programme[] = {{Programm::Wochora, "wochora"},
                                                           {Programm::Festora, "festora"},
                                                           {Programm::Lunox, "lunox"},
                                                           {Programm::Rozova, "rozova"}};
    for (int groesse : groessen) {
        const QString ordner = QStringLiteral("%1/%2x%2/apps").arg(ziel).arg(groesse);
        if (!QDir().mkpath(ordner)) return 1;
        for (const auto &[p, name] : programme)
            if (!Programmbild_In(p, groesse).save(ordner + "/" + name + ".png", "PNG")) return 1;
    }
    return 0;
}
