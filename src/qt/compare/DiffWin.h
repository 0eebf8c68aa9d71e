// The differences window: the lines of a DiffWinBehaviour in a fixed-pitch list, with
// "Copy to clipboard" and "Close".
#pragma once

#include <QDialog>

#include "compare/DiffWinBehaviour.h"

class QPlainTextEdit;

namespace vyl::qt {

class DiffWin : public QDialog {
    Q_OBJECT
  public:
    DiffWin(compare::DiffWinBehaviour behaviour, QWidget* parent = nullptr);

    const compare::DiffWinBehaviour& behaviour() const { return behaviour_; }
    void copyToClipboard();

  private:
    compare::DiffWinBehaviour behaviour_;
    QPlainTextEdit* list_ = nullptr;
};

}  // namespace vyl::qt
