/*
 * An MDI area that shows each scroll bar only when its subwindows reach past the visible area.
 */
#include "shell/BaseWindow.h"

namespace vyl::qt {

BaseWindow::BaseWindow(QWidget* parent) : QMdiArea(parent) {
    setObjectName("BaseWindow");
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

}  // namespace vyl::qt
