/*
 * Registers the Summary command, so that each run deletes the PrintoutWin it opened before, if it
 * is still open, and shows a new one.
 */
#include "reports/ReportCommands.h"

#include <QPointer>

#include "reports/PrintoutWin.h"
#include "shell/MainFrame.h"

namespace vyl::qt {

void registerReportCommands(MainFrame& frame) {
    // The QPointer turns null when the window deletes itself on close, so a closed window is never
    // deleted twice.
    auto open = std::make_shared<QPointer<PrintoutWin>>();
    frame.setCommandHandler(cmd::Summary, [&frame, open] {
        // A new Summary replaces the open window.
        if (*open) {
            delete open->data();
        }
        auto* win = new PrintoutWin(frame.workspace().image, frame.chooser(), &frame);
        win->setFileStore(frame.files());
        win->setWindowFlag(Qt::Window);
        win->setAttribute(Qt::WA_DeleteOnClose);
        *open = win;
        win->show();
        win->activateWindow();
    });
}

}  // namespace vyl::qt
