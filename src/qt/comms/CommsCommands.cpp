#include "comms/CommsCommands.h"

#include "comms/PgmDialog.h"
#include "shell/MainFrame.h"

namespace vyl::qt {

namespace {

// One log for the frame's life, so that an unwritable one is reported only once.
struct LogHolder : QObject {
    explicit LogHolder(MainFrame& frame)
        : QObject(&frame), log(frame.files(), SystemWallClock::instance()) {}
    comms::OperationLog log;
};

}  // namespace

void registerCommsCommands(MainFrame& frame) {
    auto* holder = new LogHolder(frame);
    frame.setCommandHandler(cmd::Program, [&frame, holder] {
        PgmServices services{frame.workspace(), frame.prompter(), frame.chooser(), frame.files()};
        services.log = &holder->log;
        auto* dialog = new PgmDialog(services, &frame);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // A database read replaces the image: the frame re-reads its state afterwards.
        QObject::connect(dialog, &QDialog::finished, &frame, &MainFrame::refreshCommands);
        QObject::connect(dialog, &PgmDialog::operationFinished, &frame,
                         &MainFrame::refreshCommands);
        dialog->open();
    });
}

}  // namespace vyl::qt
