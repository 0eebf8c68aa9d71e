// What the fixed-pitch list windows (directory, card and points windows) share.
#pragma once

#include <QFont>

class QEvent;
class QMenuBar;
class QWidget;

namespace vyl::qt {

// Screens narrower than 800 pixels get the small listing font and the narrow window.
bool NarrowScreen();
// "Courier New" at the given size; where it is not installed the font system gives its
// fixed-pitch stand-in.
QFont CourierFont(double pointSize);
// The listing windows' font: 8 points on narrow screens, else 10.
QFont ListingFont();

// Gives the window's own menu mnemonics (Alt+letter) precedence over the main frame's while
// its listing has the focus: call from an event filter on the listing. True when the event
// was an Alt key of one of the menu's commands and has been handled.
bool TakeOwnMenuKey(QMenuBar* menu, QEvent* event);

// Closes an editor window: inside the main frame's client area that is its sub-window.
void CloseEditorWindow(QWidget* window);

}  // namespace vyl::qt
