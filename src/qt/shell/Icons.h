// The program's icons, drawn at run time so that no image files need shipping.
#pragma once

#include <QIcon>
#include <QImage>

namespace vyl::qt {

// The button image of a toolbar command.
QIcon commandIcon(int commandId);
// The program icon (frame and About box).
QIcon applicationIcon();
// The program icon drawn at size x size pixels, for the desktop's icon theme.
QImage applicationIconImage(int size);

}  // namespace vyl::qt
