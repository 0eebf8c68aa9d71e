// "SPOKEN UNITS": prefix, unit and suffix lists with a preview line, on the point dialog's
// copy of the unit codes.
#pragma once

#include <QDialog>

#include "points/UnitDialogBehaviour.h"

class QComboBox;
class QLabel;

namespace vyl::qt {

class UnitDialog : public QDialog {
    Q_OBJECT
  public:
    UnitDialog(points::UnitDialogBehaviour behaviour, QWidget* parent = nullptr);

    points::UnitDialogBehaviour& behaviour() { return behaviour_; }

    void accept() override;
    void reject() override;

  private:
    void readFields();
    void showPreview();

    points::UnitDialogBehaviour behaviour_;
    QComboBox* prefix_;
    QComboBox* unit_;
    QComboBox* rate_;
    QLabel* preview_;
};

}  // namespace vyl::qt
