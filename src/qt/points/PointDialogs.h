// The digital, totalizer and interval point dialogs. Each edits the points window's working
// record of one point (index 0-239) and ends accepted (the record updated) or rejected.
#pragma once

#include "points/AlarmDialog.h"
#include "points/TotalDialogBehaviour.h"

class QComboBox;

namespace vyl::qt {

class DigitalDialog : public AlarmDialog {
    Q_OBJECT
  public:
    DigitalDialog(RecordRef point, const ConfigImage& image, Prompter& prompter,
                  std::size_t pointIndex, QWidget* parent = nullptr);
};

class TotalDialog : public AlarmDialog {
    Q_OBJECT
  public:
    TotalDialog(RecordRef point, const ConfigImage& image, Prompter& prompter,
                std::size_t pointIndex, QWidget* parent = nullptr);

  protected:
    void showOwnFields() override;
    void readOwnFields() override;

  private:
    points::TotalDialogBehaviour& total();

    QComboBox* format_;
};

class IntervalPointDialog : public AlarmDialog {
    Q_OBJECT
  public:
    IntervalPointDialog(RecordRef point, const ConfigImage& image, Prompter& prompter,
                        std::size_t pointIndex, QWidget* parent = nullptr);
};

}  // namespace vyl::qt
