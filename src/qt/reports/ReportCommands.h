// The Summary command of the main frame.
#pragma once

namespace vyl::qt {

class MainFrame;

void registerReportCommands(MainFrame& frame);

}  // namespace vyl::qt
