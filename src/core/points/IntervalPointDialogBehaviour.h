// The interval point dialog: only the name, the enabled state and the group.
#pragma once

#include "points/AlarmDialogBehaviour.h"

namespace vyl::points {

class IntervalPointDialogBehaviour : public AlarmDialogBehaviour {
  public:
    IntervalPointDialogBehaviour(RecordRef point, const ConfigImage& image, Prompter& prompter,
                                 std::size_t pointIndex);
};

}  // namespace vyl::points
