// No window cuts its own title: every window and editor sub-window that shows is made at
// least as wide as its caption needs in the title bar.
#pragma once

#include <QObject>

class QWidget;

namespace vyl::qt {

// The width a window needs for its whole caption: the text in the title bar font (the larger
// of the sub-window title font and the application font, since a window manager's font is
// not known), plus room for the icon and the title bar buttons.
int TitleWidth(const QWidget* window);

// Widens a window to TitleWidth when it shows or its caption changes.
class TitleWidthGuard : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vyl::qt
