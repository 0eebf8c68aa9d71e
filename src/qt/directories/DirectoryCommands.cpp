#include "directories/DirectoryCommands.h"

#include <QMdiSubWindow>
#include <QStyle>

#include "directories/CopyDirDialog.h"
#include "directories/DirWin.h"
#include "shell/BaseWindow.h"
#include "shell/MainFrame.h"

namespace vyl::qt {

namespace {

// Owns the record of open directory windows for the frame's lifetime.
class DirectoryWindows : public QObject {
  public:
    explicit DirectoryWindows(MainFrame& frame)
        : QObject(&frame), frame_(frame), open_(frame.behaviour().Flags()) {
        setObjectName("DirectoryWindows");
    }

    void openWindow(std::size_t directory) {
        if (open_.isOpen(directory)) {
            return;
        }
        const int before = open_.count();
        auto* win = new DirWin(frame_.workspace(), frame_.prompter(), open_, directory);
        QMdiSubWindow* sub = frame_.baseWindow()->addSubWindow(win);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(frame_.windowIcon());
        // Each window opens right of and below the one before it, at least 10 pixels and far
        // enough down to leave the title of the one before in view.
        const int step =
            std::max(10, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
        const int offset = step * before;
        const QSize room = frame_.baseWindow()->viewport()->size() - QSize(offset, offset);
        sub->resize(sub->sizeHint().boundedTo(room.expandedTo({200, 150})));
        sub->move(offset, offset);
        connect(win, &DirWin::closed, &frame_, [this] {
            // The flags change once the window is gone.
            QMetaObject::invokeMethod(&frame_, &MainFrame::refreshCommands, Qt::QueuedConnection);
        });
        sub->show();
        win->setFocus();
    }

  private:
    MainFrame& frame_;
    OpenDirectories open_;
};

}  // namespace

void registerDirectoryCommands(MainFrame& frame) {
    auto* windows = new DirectoryWindows(frame);
    for (std::size_t d = 0; d < 6; ++d) {
        frame.setCommandHandler(cmd::DirectoryA + static_cast<int>(d),
                                [windows, d] { windows->openWindow(d); });
    }
    frame.setCommandHandler(cmd::CopyDirectory, [&frame] {
        CopyDirDialog dialog(frame.workspace(), frame.prompter(), &frame);
        dialog.exec();
    });
}

}  // namespace vyl::qt
