// Tabbing into a group of radio buttons lands on the checked one, where arrow keys and typing
// continue, rather than on the group's first button.
#pragma once

#include <QObject>

namespace vyl::qt {

class RadioFocus : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vyl::qt
