// "DATA PORT SETTINGS": the Modbus slave address, baud rate and character format, on the
// General editor's private copy.
#pragma once

#include <QDialog>

#include "settings/PLCDialogBehaviour.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace vyl::qt {

class PLCDialog : public QDialog {
    Q_OBJECT
  public:
    PLCDialog(PLCDialogBehaviour behaviour, QWidget* parent = nullptr);

    PLCDialogBehaviour& behaviour() { return behaviour_; }

    void accept() override;
    void reject() override;

  private:
    void showFields();
    void readFields();

    PLCDialogBehaviour behaviour_;
    QLineEdit* address_;
    QComboBox* baud_;
    QComboBox* bits_;
    QButtonGroup* stopBits_;
    QButtonGroup* parity_;
};

}  // namespace vyl::qt
