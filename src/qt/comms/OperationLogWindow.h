// "Operation Log": the entries of VYL.log as a table with headings, newest last, in the
// columns vylctl log prints.
#pragma once

#include <QDialog>

#include "platform/FileStore.h"

class QLabel;
class QTableView;

namespace vyl::qt {

class OperationLogWindow : public QDialog {
    Q_OBJECT
  public:
    explicit OperationLogWindow(FileStore& files, QWidget* parent = nullptr);
    QTableView* table() const { return table_; }
    // What the window says instead of, or above, the entries (no log, nothing logged yet).
    QLabel* message() const { return message_; }

  private:
    QTableView* table_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace vyl::qt
