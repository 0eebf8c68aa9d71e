// "SPOKEN UNITS": the prefix, unit and suffix a point's value is spoken with, chosen from
// three lists on the caller's copy of the three codes.
#pragma once

#include <string>
#include <string_view>

#include "points/PointTexts.h"
#include "shell/EditorOutcome.h"

namespace vyl::points {

class UnitDialogBehaviour {
  public:
    static constexpr std::string_view kCaption = "SPOKEN UNITS";

    // codes is the caller's copy; it must outlive this object and changes only on OK.
    explicit UnitDialogBehaviour(UnitCodes& codes);

    // Indexes into kPrefixItems, kUnitItems and kRateItems; -1 for a stored code the list
    // does not hold (then that code is kept on OK).
    int prefixItem = 0;
    int unitItem = 0;
    int rateItem = 0;

    // "UNITS: " and the texts of the chosen items, for the preview line.
    std::string Preview() const;

    EditorOutcome Ok();
    EditorOutcome Cancel() { return EditorOutcome::Close(); }

  private:
    UnitCodes chosen() const;

    UnitCodes& codes_;
};

}  // namespace vyl::points
