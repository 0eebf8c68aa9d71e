// The desktop program from its command line to the end of its message loop: vyl's main, and
// the start-up benchmark's probe of it.
#pragma once

#include <functional>

class QMainWindow;

namespace vyl::qt {

// Runs vyl; onShown, if given, is called once the main window has been shown.
int RunProgram(int argc, char** argv, const std::function<void(QMainWindow&)>& onShown = {});

}  // namespace vyl::qt
