#include "settings/SettingsCommands.h"

#include "settings/GeneralDialog.h"
#include "settings/GroupDialog.h"
#include "shell/MainFrame.h"

namespace vyl::qt {

namespace {

// Modal to the frame; the frame re-reads its state once the editor has closed.
void openModal(MainFrame& frame, QDialog* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, &frame, &MainFrame::refreshCommands);
    dialog->open();
}

}  // namespace

void registerSettingsCommands(MainFrame& frame) {
    frame.setCommandHandler(cmd::General, [&frame] {
        openModal(frame, new GeneralDialog(frame.workspace(), frame.prompter(), &frame));
    });
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        frame.setCommandHandler(cmd::Group1 + int(g), [&frame, g] {
            openModal(frame, new GroupDialog(frame.workspace(), frame.prompter(), g, &frame));
        });
    }
}

}  // namespace vyl::qt
