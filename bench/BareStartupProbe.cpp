// The yardstick: a bare Qt main window (an empty central widget), shown maximised like vyl's,
// ended at its first paint.
#include "StartupProbe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Bare window");
    window.setCentralWidget(new QWidget);
    window.showMaximized();
    new vyl::bench::FirstPaint(window);
    return app.exec();
}
