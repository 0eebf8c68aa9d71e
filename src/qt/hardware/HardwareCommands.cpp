/*
 * Registers the Hardware commands: Main Unit and the toolbar button both open chassis 0, and
 * Expander 1 and 2 open chassis 1 and 2.
 */
#include "hardware/HardwareCommands.h"

#include "hardware/HardwareDialog.h"
#include "shell/MainFrame.h"

namespace vyl::qt {

namespace {

void openChassis(MainFrame& frame, std::size_t chassis) {
    auto* dialog = new HardwareDialog(frame.workspace(), frame.prompter(), chassis,
                                      &frame.behaviour().Flags(), &frame);
    // The dialog deletes itself when closed. open() returns at once, and when the dialog finishes,
    // the frame refreshes its commands.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, &frame, &MainFrame::refreshCommands);
    dialog->open();
}

}  // namespace

void registerHardwareCommands(MainFrame& frame) {
    frame.setCommandHandler(cmd::MainUnit, [&frame] { openChassis(frame, 0); });
    frame.setCommandHandler(cmd::HardwareButton, [&frame] { openChassis(frame, 0); });
    frame.setCommandHandler(cmd::Expander1, [&frame] { openChassis(frame, 1); });
    frame.setCommandHandler(cmd::Expander2, [&frame] { openChassis(frame, 2); });
}

}  // namespace vyl::qt
