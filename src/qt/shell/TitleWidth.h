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

// Makes the caption's width part of a dialog's layout minimum, so that the dialog keeps both:
// an explicit minimum width would replace the layout's, and the dialog could then open
// narrower than its fields and labels need. The dialog's layout is a vertical box.
void KeepCaptionWidth(QWidget& dialog);

// Widens a shown window to TitleWidth when it shows or its caption changes. A window that has
// not shown yet is left alone: resizing it would keep the toolkit from sizing it to its layout
// when it shows.
class TitleWidthGuard : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vyl::qt
