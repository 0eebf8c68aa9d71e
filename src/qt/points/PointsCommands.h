// The "&Points" command: opens the points window in the main frame's client area.
#pragma once

namespace vyl::qt {

class MainFrame;
void registerPointsCommands(MainFrame& frame);

}  // namespace vyl::qt
