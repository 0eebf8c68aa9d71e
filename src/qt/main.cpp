#include <QApplication>

#include "platform/FileStore.h"
#include "platform/QtFileChooser.h"
#include "platform/QtPrompter.h"
#include "shell/Icons.h"
#include "shell/MainFrame.h"

int main(int argc, char** argv) {
    vyl::SteadyClock clock;
    const std::int64_t startMs = clock.nowMs();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Calvane VYL PROGRAMMER");
    QApplication::setApplicationVersion(VYL_VERSION);
    QApplication::setWindowIcon(vyl::qt::applicationIcon());

    vyl::Workspace workspace;
    vyl::DiskFileStore files;
    vyl::qt::QtPrompter prompter;
    vyl::qt::QtFileChooser chooser;
    vyl::qt::MainFrame frame({workspace, prompter, chooser, files, clock, startMs});
    prompter.setOwner(&frame);
    chooser.setOwner(&frame);
    frame.showMaximized();
    return app.exec();
}
