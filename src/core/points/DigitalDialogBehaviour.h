// The digital point dialog: digital inputs, watchdogs and Modbus coil registers, and any point
// whose type has no dialog of its own (the points window marks those first).
#pragma once

#include "points/AlarmDialogBehaviour.h"

namespace vyl::points {

class DigitalDialogBehaviour : public AlarmDialogBehaviour {
  public:
    DigitalDialogBehaviour(RecordRef point, const ConfigImage& image, Prompter& prompter,
                           std::size_t pointIndex);
};

}  // namespace vyl::points
