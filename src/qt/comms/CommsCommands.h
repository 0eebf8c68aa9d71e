// The Program command of the main frame.
#pragma once

namespace vyl::qt {

class MainFrame;

void registerCommsCommands(MainFrame& frame);

}  // namespace vyl::qt
