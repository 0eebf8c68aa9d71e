// A button's mnemonic acts at once. The toolkit animates the press and clicks about 0.1 s
// later, so a key typed straight after it would be handled first: with Alt+E, Enter the
// dialog could close before the box was ticked, and with Alt+O, Enter the Enter meant for the
// chooser Open brings up would press Open a second time.
#pragma once

#include <QObject>

namespace vyl::qt {

// An application-wide filter: the mnemonic of a push button, check box or radio button, its
// own or its buddy label's, focuses it and clicks it before the next key is handled.
class InstantMnemonics : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vyl::qt
