// The output point dialog: name, enabled state and group of an output or the audio monitor,
// and the two DTMF codes that switch the output, built from the general settings'
// ControlCode and the point number.
#pragma once

#include "points/PointDialogBehaviour.h"

namespace vyl::points {

class OutputDialogBehaviour : public PointDialogBehaviour {
  public:
    static constexpr std::string_view kControlCodeInvalid = "Control Code in General is not valid";

    // "ON Code: " + code + point number + "1", or the invalid-code notice.
    const std::string& OnCode() const { return onCode_; }
    // "OFF Code: " + code + point number + "0" for standard and timed outputs; else empty.
    const std::string& OffCode() const { return offCode_; }

    EditorOutcome Ok() override;

  protected:
    OutputDialogBehaviour(RecordRef point, const ConfigImage& image, Prompter& prompter,
                          std::size_t pointIndex);

  private:
    std::string onCode_;
    std::string offCode_;
};

class OutputPointDialogBehaviour : public OutputDialogBehaviour {
  public:
    OutputPointDialogBehaviour(RecordRef point, const ConfigImage& image, Prompter& prompter,
                               std::size_t pointIndex);
};

}  // namespace vyl::points
