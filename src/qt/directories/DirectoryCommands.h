// The Directory menu: a directory window per directory A to F, and Copy Directory.
#pragma once

namespace vyl::qt {

class MainFrame;

void registerDirectoryCommands(MainFrame& frame);

}  // namespace vyl::qt
