/*
 * Drives the analog point dialog on top of the alarm dialog. The constructor fills entry_ from the
 * private copy through the Modbus or plain conversion, then keeps initial_ as the baseline. A
 * calibration dialog edits entry_, and CalibrationEnded recomputes its stored fields. On accept,
 * acceptExtras writes them into the record copy only when they differ from initial_, while Change
 * writes into the points window's working record instead.
 */
#include "points/AnalogDialogBehaviour.h"

#include "points/PointTexts.h"
#include "points/PointTypes.h"

namespace vyl::points {

AnalogDialogBehaviour::AnalogDialogBehaviour(RecordRef point, Workspace& ws, FileStore& files,
                                             Prompter& prompter, std::size_t pointIndex)
    : AlarmDialogBehaviour(point, ws.image, prompter, pointIndex), ws_(ws), files_(files) {
    setCaption(AnalogDialogCaption(ws.image, privateCopy(), pointIndex));
    if (CalibratesRegister()) {
        // The conversion object is built only for what its constructor leaves in entry_, and is
        // dropped at once.
        ModbusAnalog conversion(privateCopy(), entry_);
    } else {
        Analog conversion(privateCopy(), entry_);
    }
    // Taken after the conversion, so acceptExtras sees only what a calibration changes later.
    initial_ = entry_;
}

bool AnalogDialogBehaviour::HasUnitsButton() const {
    // Only plain analog inputs and registers have units the user chooses.
    const std::uint8_t t = pointType();
    return t == type::Analog || t == type::ModbusAnalog;
}

std::string AnalogDialogBehaviour::UnitsLine() const {
    std::string line = points::UnitsLine(units);
    if (pointType() == type::Temperature) {
        line += privateCopy().get(point::fahrenheit) != 0 ? " (Fahrenheit)" : " (Celsius)";
    }
    return line;
}

std::string AnalogDialogBehaviour::SetpointLine() const {
    switch (pointType()) {
        case type::ForwardPower:
            // A forward power point has only the low setpoint, and reflected power and VSWR only
            // the high one, matching the setpoint fields the calibration dialog enables.
            return "Low setpoint: " + entry_.lowSetpointText;
        case type::ReflectedPower:
        case type::Vswr:
            return "High setpoint: " + entry_.highSetpointText;
        default:
            return "Low setpoint: " + entry_.lowSetpointText +
                   ", High setpoint: " + entry_.highSetpointText;
    }
}

bool AnalogDialogBehaviour::HasChangeButton() const {
    // Derived from the button text, so the button and its label cannot disagree.
    return !ChangeButtonText().empty();
}

std::string_view AnalogDialogBehaviour::ChangeButtonText() const {
    switch (pointType()) {
        case type::Temperature:
            return privateCopy().get(point::fahrenheit) == 0 ? "Change to Fahrenheit"
                                                             : "Change to Celsius";
        case type::ForwardPower:
            return "Change to reflected";
        case type::ReflectedPower:
            return "Change to forward";
        default:
            return {};
    }
}

EditorOutcome AnalogDialogBehaviour::Change() {
    RecordRef rec = target();
    switch (pointType()) {
        case type::Temperature:
            // The current unit is read from the private copy, and its opposite is written to the
            // target.
            rec.set(point::fahrenheit, privateCopy().get(point::fahrenheit) == 0 ? 1 : 0);
            break;
        case type::ForwardPower:
            rec.set(point::pointType, type::ReflectedPower);
            break;
        case type::ReflectedPower:
            rec.set(point::pointType, type::ForwardPower);
            break;
        default:
            return EditorOutcome::StayOpen();
    }
    return endForReassign();
}

bool AnalogDialogBehaviour::CalibratesRegister() const {
    // A point is treated as a Modbus register by its slot alone.
    return privateCopy().get(point::slot) == kModbusSlot;
}

std::unique_ptr<CalibDialogBehaviour> AnalogDialogBehaviour::Calibrate() {
    return std::make_unique<CalibDialogBehaviour>(entry_, privateCopy(), ws_, files_, prompter());
}

std::unique_ptr<ModbusCalibDialogBehaviour> AnalogDialogBehaviour::CalibrateRegister() {
    return std::make_unique<ModbusCalibDialogBehaviour>(entry_, prompter());
}

void AnalogDialogBehaviour::CalibrationEnded() {
    // Only an accepted calibration sets changed; otherwise the stored fields are left as they are.
    if (!entry_.changed) {
        return;
    }
    if (CalibratesRegister()) {
        ModbusAnalog::FromText(entry_);
    } else {
        Analog::FromText(entry_);
    }
}

void AnalogDialogBehaviour::acceptExtras(RecordRef copy) {
    // A calibration that was accepted but ends with the same texts, scale code and percentage
    // writes nothing and reports no change.
    if (CalibrationDiffers(initial_, entry_)) {
        StoreCalibration(entry_, copy);
        reportChange();
    }
}

}  // namespace vyl::points
