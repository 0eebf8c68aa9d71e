// The totalizer point dialog (totalizer inputs and Modbus totalizer registers): the common
// fields, the display format and the spoken units; no alarm state and no DTMF tag.
#pragma once

#include "points/AlarmDialogBehaviour.h"

namespace vyl::points {

class TotalDialogBehaviour : public AlarmDialogBehaviour {
  public:
    TotalDialogBehaviour(RecordRef point, const ConfigImage& image, Prompter& prompter,
                         std::size_t pointIndex);

    // Index into kTotalizerFormats; -1 for a stored code the list does not hold (kept on OK).
    int format = 0;

    bool HasUnits() const override { return true; }

  protected:
    void acceptLast(RecordRef copy) override;
};

}  // namespace vyl::points
