// The main frame's client area; the points and directory windows open inside it.
#pragma once

#include <QMdiArea>

namespace vyl::qt {

class BaseWindow : public QMdiArea {
    Q_OBJECT
  public:
    explicit BaseWindow(QWidget* parent = nullptr);
};

}  // namespace vyl::qt
