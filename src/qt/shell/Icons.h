// The program's icons, drawn at run time so that no image files need shipping.
#pragma once

#include <QIcon>

namespace vyl::qt {

// The button image of a toolbar command.
QIcon commandIcon(int commandId);
// The program icon (frame and About box).
QIcon applicationIcon();

}  // namespace vyl::qt
