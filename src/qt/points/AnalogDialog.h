// "ANALOG POINT": the analog point dialog, on AlarmDialog, with the setpoint line, the
// "Calibrate" button and, for temperature and RF power points, the change button.
#pragma once

#include "points/AlarmDialog.h"
#include "points/AnalogDialogBehaviour.h"

class QLabel;
class QPushButton;

namespace vyl::qt {

class AnalogDialog : public AlarmDialog {
    Q_OBJECT
  public:
    // Ends accepted, rejected or with 2 after the change button (the points window reopens
    // it for the point's new kind).
    AnalogDialog(RecordRef point, Workspace& ws, FileStore& files, Prompter& prompter,
                 std::size_t pointIndex, QWidget* parent = nullptr);

    points::AnalogDialogBehaviour& analog();

  private:
    void calibrate();
    void change();
    void showSetpointLine();

    Workspace& ws_;
    FileStore& files_;
    Prompter& prompter_;
    QLabel* setpointLine_;
};

}  // namespace vyl::qt
