// File > "Compare With...".
#pragma once

namespace vyl::qt {

class MainFrame;

void registerCompareCommands(MainFrame& frame);

}  // namespace vyl::qt
