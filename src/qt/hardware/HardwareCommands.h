// The Hardware menu (Main Unit, Expander 1, Expander 2) and the hardware toolbar button.
#pragma once

namespace vyl::qt {

class MainFrame;

void registerHardwareCommands(MainFrame& frame);

}  // namespace vyl::qt
