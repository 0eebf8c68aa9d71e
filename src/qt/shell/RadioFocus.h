// Tab treats a group of radio buttons as one stop: tabbing into the group lands on its checked
// button, where arrow keys and typing continue, rather than on the group's first button, and
// the next Tab leaves the group instead of visiting its other buttons.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vyl::qt {

class RadioFocus : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The widget that lost the focus last, to tell whether Tab came from inside a group.
    QPointer<QWidget> lastOut_;
    bool redirecting_ = false;
    int skips_ = 0;
};

}  // namespace vyl::qt
