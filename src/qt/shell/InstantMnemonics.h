// A check box's or radio button's mnemonic changes its state at once. The toolkit animates
// the press and clicks about 0.1 s later, so a key typed straight after it (Alt+E, Enter)
// would be handled first: the dialog could close before the box was ticked.
#pragma once

#include <QObject>

namespace vyl::qt {

// An application-wide filter: the mnemonic of a check box or radio button, its own or its
// buddy label's, focuses it and clicks it before the next key is handled.
class InstantMnemonics : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vyl::qt
