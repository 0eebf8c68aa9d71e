#include "shell/Program.h"

#include <QApplication>
#include <csignal>
#include <cstdio>

#include "platform/FileStore.h"
#include "platform/QtFileChooser.h"
#include "platform/QtPrompter.h"
#include "shell/Icons.h"
#include "shell/MainFrame.h"
#include "shell/StartupArgs.h"

namespace {

std::vector<std::string> wordsAfterProgram(const QStringList& list) {
    std::vector<std::string> words;
    for (qsizetype i = 1; i < list.size(); ++i) {
        words.push_back(list[i].toStdString());
    }
    return words;
}

// Prints for --help and --version, or refuses the line; -1 when the program is to run.
int answerWithoutWindow(const vyl::StartupArgs& args) {
    switch (args.action) {
        case vyl::StartupArgs::Action::Help:
            std::fputs(vyl::StartupHelpText().c_str(), stdout);
            return 0;
        case vyl::StartupArgs::Action::Version:
            std::fputs(vyl::StartupVersionText().c_str(), stdout);
            return 0;
        case vyl::StartupArgs::Action::Usage:
            std::fprintf(stderr, "vyl: %s; see vyl --help\n", args.error.c_str());
            return 2;
        case vyl::StartupArgs::Action::Run:
            break;
    }
    return -1;
}

}  // namespace

namespace vyl::qt {

int RunProgram(int argc, char** argv, const std::function<void(QMainWindow&)>& onShown) {
    vyl::SteadyClock clock;
    const std::int64_t startMs = clock.nowMs();
    // A file size limit makes a write fail (and the save say so) instead of ending the
    // program with the user's edits.
    std::signal(SIGXFSZ, SIG_IGN);
    // --help and --version must work where no display is, so they are answered before the
    // application object connects to one.
    {
        std::vector<std::string> raw(argv + (argc > 0 ? 1 : 0), argv + argc);
        const auto early = vyl::ParseStartupArgs(raw);
        if (early.action == vyl::StartupArgs::Action::Help ||
            early.action == vyl::StartupArgs::Action::Version) {
            return answerWithoutWindow(early);
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Calvane VYL PROGRAMMER");
    QApplication::setApplicationVersion(VYL_VERSION);
    QApplication::setWindowIcon(vyl::qt::applicationIcon());
    // The toolkit has taken its own options out of the line by now.
    const auto args = vyl::ParseStartupArgs(wordsAfterProgram(QApplication::arguments()));
    if (const int status = answerWithoutWindow(args); status >= 0) {
        return status;
    }

    vyl::Workspace workspace;
    vyl::DiskFileStore files;
    vyl::qt::QtPrompter prompter;
    vyl::qt::QtFileChooser chooser;
    vyl::qt::MainFrame frame({workspace, prompter, chooser, files, clock, startMs, args.dataFile});
    prompter.setOwner(&frame);
    chooser.setOwner(&frame);
    frame.showMaximized();
    if (onShown) {
        onShown(frame);
    }
    return app.exec();
}

}  // namespace vyl::qt
