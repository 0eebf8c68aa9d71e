#include "points/PointsCommands.h"

#include <QMdiSubWindow>
#include <QStatusBar>

#include "points/PointsWin.h"
#include "shell/BaseWindow.h"
#include "shell/MainFrame.h"

namespace vyl::qt {

void registerPointsCommands(MainFrame& frame) {
    frame.setCommandHandler(cmd::Points, [&frame] {
        // The command is off while a points window is open, so there is at most one.
        auto* win = new PointsWin(frame.workspace(), frame.files(), frame.prompter(),
                                  &frame.behaviour().Flags());
        QMdiSubWindow* sub = frame.baseWindow()->addSubWindow(win);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(frame.windowIcon());
        win->setFileChooser(frame.chooser());
        QObject::connect(win, &PointsWin::statusMessage, &frame,
                         [&frame](const QString& text) { frame.statusBar()->showMessage(text); });
        sub->resize(sub->sizeHint());
        QObject::connect(win, &PointsWin::closed, &frame, [&frame] {
            // The flags change once the window is gone.
            QMetaObject::invokeMethod(&frame, &MainFrame::refreshCommands, Qt::QueuedConnection);
        });
        sub->show();
        win->setFocus();
    });
}

}  // namespace vyl::qt
