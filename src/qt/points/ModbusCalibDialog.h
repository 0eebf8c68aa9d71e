// "ANALOG REGISTER CALIBRATION": the scaling of a Modbus analog register, with its binary
// range "Unsigned" or "Signed".
#pragma once

#include <QDialog>

#include "points/CalibWidgets.h"

#include "points/ModbusCalibDialogBehaviour.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vyl::qt {

class ModbusCalibDialog : public QDialog {
    Q_OBJECT
  public:
    // Opened by the analog point dialog's "Calibrate" button for a register point, on its
    // working entry; the entry is replaced, with its changed flag set, only when OK closes
    // the dialog.
    ModbusCalibDialog(points::AnalogEntry& entry, Prompter& prompter, QWidget* parent = nullptr);

    points::ModbusCalibDialogBehaviour& behaviour() { return behaviour_; }

    void accept() override;
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showFields();
    void readFields();

    points::ModbusCalibDialogBehaviour behaviour_;
    CalibFields f_;
    QRadioButton* unsigned_;
    QRadioButton* signed_;
};

}  // namespace vyl::qt
