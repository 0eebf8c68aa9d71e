// The analog point dialog (analog inputs, supply, temperature, RF power and VSWR readings,
// Modbus analog registers), without its window: the common alarm fields, the setpoint and
// units lines, the calibration on a working entry, and the change button of temperature
// (Celsius or Fahrenheit) and RF power (forward or reflected) points.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "database/DataFiles.h"
#include "platform/FileStore.h"
#include "points/AlarmDialogBehaviour.h"
#include "points/Analog.h"
#include "points/CalibDialogBehaviour.h"
#include "points/ModbusCalibDialogBehaviour.h"

namespace vyl::points {

class AnalogDialogBehaviour : public AlarmDialogBehaviour {
  public:
    // ws: the hardware set-up and the volts preference the calibration dialog flips; files:
    // where that preference is written.
    AnalogDialogBehaviour(RecordRef point, Workspace& ws, FileStore& files, Prompter& prompter,
                          std::size_t pointIndex);

    bool HasUnits() const override { return true; }
    bool HasUnitsButton() const override;
    // With " (Fahrenheit)" or " (Celsius)" for temperature points.
    std::string UnitsLine() const override;

    // "Low setpoint: ..., High setpoint: ...", or the one setpoint an RF point has.
    std::string SetpointLine() const;

    // The change button: temperature and RF power points only.
    bool HasChangeButton() const;
    // "Change to Fahrenheit" / "Change to Celsius" / "Change to reflected" / "Change to
    // forward"; empty without the button.
    std::string_view ChangeButtonText() const;
    // Flips the kind in the points window's working record and ends the dialog for
    // reassigning.
    EditorOutcome Change();

    // Whether "Calibrate" opens the register calibration (a Modbus register point).
    bool CalibratesRegister() const;
    // The calibration dialog on the working entry; call CalibrationEnded() once it closed.
    std::unique_ptr<CalibDialogBehaviour> Calibrate();
    std::unique_ptr<ModbusCalibDialogBehaviour> CalibrateRegister();
    // Recomputes the entry when the calibration dialog accepted changes.
    void CalibrationEnded();

    const AnalogEntry& entry() const { return entry_; }
    // The working entry itself, for a calibration dialog view to edit.
    AnalogEntry& workingEntry() { return entry_; }

  protected:
    void acceptExtras(RecordRef copy) override;

  private:
    Workspace& ws_;
    FileStore& files_;
    AnalogEntry entry_;
    AnalogEntry initial_;
};

}  // namespace vyl::points
