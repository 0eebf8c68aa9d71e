// The General and Group 1 to 8 commands of the main frame.
#pragma once

namespace vyl::qt {

class MainFrame;

void registerSettingsCommands(MainFrame& frame);

}  // namespace vyl::qt
