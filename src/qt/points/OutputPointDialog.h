// "OUTPUT": name, group and enabled state of an output or the audio monitor, with the ON and
// OFF codes that switch it. OutputDialog is the base; OutputPointDialog the point's dialog.
#pragma once

#include <QDialog>
#include <memory>

#include "points/OutputDialogBehaviour.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace vyl::qt {

class OutputDialog : public QDialog {
    Q_OBJECT
  public:
    points::OutputDialogBehaviour& behaviour() { return *behaviour_; }

    void accept() override;
    void reject() override;

  protected:
    OutputDialog(std::unique_ptr<points::OutputDialogBehaviour> behaviour, QWidget* parent);

  private:
    void showFields();
    void readFields();

    std::unique_ptr<points::OutputDialogBehaviour> behaviour_;
    QLineEdit* name_;
    QComboBox* group_;
    QCheckBox* enabled_;
    QLabel* onCode_;
    QLabel* offCode_;
};

class OutputPointDialog : public OutputDialog {
    Q_OBJECT
  public:
    OutputPointDialog(RecordRef point, const ConfigImage& image, Prompter& prompter,
                      std::size_t pointIndex, QWidget* parent = nullptr);
};

}  // namespace vyl::qt
