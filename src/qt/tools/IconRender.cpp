// Writes the program icon as vyl.png at each size into the given folder:
// `vyl-icon-render FOLDER SIZE...`. Run at build time for the desktop's icon theme.
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "shell/Icons.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "Usage: vyl-icon-render FOLDER SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = QString(argv[i]).toInt();
        const QString path = QString("%1/%2x%2/apps/vyl.png").arg(argv[1]).arg(size);
        if (size <= 0 || !vyl::qt::applicationIconImage(size).save(path, "PNG")) {
            std::fprintf(stderr, "vyl-icon-render: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
