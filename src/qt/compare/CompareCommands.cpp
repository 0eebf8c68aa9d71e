/*
 * Binds Compare With to a handler that asks the compare core for a result and, when there is one,
 * shows it in a differences window that deletes itself on close.
 */
#include "compare/CompareCommands.h"

#include "compare/DiffWin.h"
#include "shell/Commands.h"
#include "shell/MainFrame.h"

namespace vyl::qt {

void registerCompareCommands(MainFrame& frame) {
    frame.setCommandHandler(cmd::CompareWith, [&frame] {
        auto win = compare::CompareWithFile(frame.workspace(), frame.prompter(), frame.chooser(),
                                            frame.files());
        if (!win) {
            return;
        }
        auto* dialog = new DiffWin(std::move(*win), &frame);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
}

}  // namespace vyl::qt
