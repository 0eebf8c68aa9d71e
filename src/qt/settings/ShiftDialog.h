// "SHIFT CHANGE CONTROL": the shift change code and the start time and days of four shifts,
// on the General editor's private copy.
#pragma once

#include <QDialog>
#include <array>

#include "settings/ShiftDialogBehaviour.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vyl::qt {

class ShiftDialog : public QDialog {
    Q_OBJECT
  public:
    ShiftDialog(ShiftDialogBehaviour behaviour, QWidget* parent = nullptr);

    ShiftDialogBehaviour& behaviour() { return behaviour_; }

    void accept() override;
    void reject() override;

  private:
    struct ShiftWidgets {
        QComboBox* hour;
        QComboBox* minute;
        std::array<QCheckBox*, 7> days;
    };

    void showFields();
    void readFields();

    ShiftDialogBehaviour behaviour_;
    QLineEdit* code_;
    std::array<ShiftWidgets, 4> shifts_;
};

}  // namespace vyl::qt
