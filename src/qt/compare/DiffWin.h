// The differences window: the count in its heading, the lines of a DiffWinBehaviour in a
// fixed-pitch list that the keyboard scrolls, "Copy to clipboard" and "Close".
#pragma once

#include <QDialog>

#include "compare/DiffWinBehaviour.h"

class QPlainTextEdit;

namespace vyl::qt {

class DiffWin : public QDialog {
    Q_OBJECT
  public:
    // The widest line it makes room for.
    static constexpr int kColumns = 120;

    DiffWin(compare::DiffWinBehaviour behaviour, QWidget* parent = nullptr);
    QPlainTextEdit* list() const { return list_; }

    const compare::DiffWinBehaviour& behaviour() const { return behaviour_; }
    void copyToClipboard();

  private:
    compare::DiffWinBehaviour behaviour_;
    QPlainTextEdit* list_ = nullptr;
};

}  // namespace vyl::qt
