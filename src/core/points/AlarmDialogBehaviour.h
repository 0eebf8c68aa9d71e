// The base of the digital, analog, totalizer and interval point dialogs: the name, enabled
// state and group of every point dialog, plus the alarm state (momentary or latched) and the
// DTMF tag for all but totalizers and intervals, and the spoken units for the kinds that
// have them.
//
// A subclass adds its own fields and hooks into OK at two places: acceptExtras() runs before
// the common fields are written (the analog dialog moves its calibration there and reports a
// change), acceptLast() after the DTMF tag (the totalizer's display format). A kind whose
// dialog shows a units line overrides HasUnits(); UnitsLine() can be extended (temperature).
#pragma once

#include "points/PointDialogBehaviour.h"
#include "points/PointTexts.h"
#include "points/UnitDialogBehaviour.h"

namespace vyl::points {

// The fields every alarm dialog shows, as typed (not yet checked). A dialog reopened for
// another kind of the same point (forward or reflected power, Celsius or Fahrenheit) starts
// from them, so that nothing typed before the change button is lost.
struct TypedFields {
    std::string name;
    bool enabled = false;
    int group = 0;
    bool latched = false;
    std::string dtmfTag;

    friend bool operator==(const TypedFields&, const TypedFields&) = default;
};

class AlarmDialogBehaviour : public PointDialogBehaviour {
  public:
    static constexpr int kDtmfTagMaxLength = 7;
    static constexpr std::string_view kDtmfTooLong =
        "The DTMF Tag has too many digits - The maximum is 7 digits.";
    static constexpr std::string_view kDtmfInvalid = "The DTMF Tag contains an invalid digit.";

    // Whether the dialog shows the alarm state and the DTMF tag: all kinds but totalizers and
    // intervals.
    bool HasAlarmState() const;
    // Whether the dialog shows the units line; and whether it has the "Units" button.
    virtual bool HasUnits() const { return false; }
    virtual bool HasUnitsButton() const { return HasUnits(); }

    bool latched = false;
    // Keypad characters: 0-9, A-D (a-d), "*", "#" and "!".
    std::string dtmfTag;
    // The spoken unit codes, taken into the record on OK by kinds with units.
    UnitCodes units;

    // "Units: " and the texts of the codes, or "Units: None".
    virtual std::string UnitsLine() const { return points::UnitsLine(units); }
    // The "Units" dialog on the unit codes; its OK changes them.
    UnitDialogBehaviour Units() { return UnitDialogBehaviour(units); }

    EditorOutcome Ok() override;

    TypedFields Typed() const;
    // Shows what another dialog of the point had typed; the alarm state and tag only where
    // this dialog has them.
    void Carry(const TypedFields& typed);

    // Set when OK moved a change the bytes alone may not show (the analog calibration), so
    // that the points window counts the edit as a change.
    bool changeReported() const { return changeReported_; }

  protected:
    AlarmDialogBehaviour(RecordRef point, const ConfigImage& image, Prompter& prompter,
                         std::size_t pointIndex);

    virtual void acceptExtras(RecordRef /*copy*/) {}
    virtual void acceptLast(RecordRef /*copy*/) {}
    void reportChange() { changeReported_ = true; }

  private:
    bool changeReported_ = false;
};

}  // namespace vyl::points
