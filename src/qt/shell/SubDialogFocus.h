// Where the keyboard goes when a sub-dialog opened by a button (Units, Calibrate, Shifts,
// Data Port) has closed.
#pragma once

#include <QPushButton>

namespace vyl::qt {

// Cancelled: back on the button that opened it. Accepted: on the dialog's OK, so that the next
// Enter means OK rather than opening the sub-dialog again (the controls after those buttons
// only open something too, or change the point's kind).
inline void focusAfterSubDialog(QPushButton* opener, QPushButton* ok, bool accepted) {
    QPushButton* target = accepted ? ok : opener;
    if (target != nullptr && target->isEnabled()) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace vyl::qt
