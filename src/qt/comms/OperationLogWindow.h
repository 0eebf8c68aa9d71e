// "Operation Log": the table of VYL.log, newest last, as vylctl log prints it.
#pragma once

#include <QDialog>

#include "platform/FileStore.h"

class QPlainTextEdit;

namespace vyl::qt {

class OperationLogWindow : public QDialog {
    Q_OBJECT
  public:
    explicit OperationLogWindow(FileStore& files, QWidget* parent = nullptr);
    QPlainTextEdit* table() const { return text_; }

  private:
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace vyl::qt
