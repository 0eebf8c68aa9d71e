#include "comms/CommsCommands.h"

#include "comms/PgmDialog.h"
#include "shell/MainFrame.h"

namespace vyl::qt {

void registerCommsCommands(MainFrame& frame) {
    frame.setCommandHandler(cmd::Program, [&frame] {
        auto* dialog = new PgmDialog(
            {frame.workspace(), frame.prompter(), frame.chooser(), frame.files()}, &frame);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // A database read replaces the image: the frame re-reads its state afterwards.
        QObject::connect(dialog, &QDialog::finished, &frame, &MainFrame::refreshCommands);
        QObject::connect(dialog, &PgmDialog::operationFinished, &frame,
                         &MainFrame::refreshCommands);
        dialog->open();
    });
}

}  // namespace vyl::qt
