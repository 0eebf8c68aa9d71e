/*
 * Maps the three stored unit codes to list items and back. Prefix and rate codes are their own
 * item indexes, while the unit code goes through UnitItemOfCode one way and kUnitItemCodes the
 * other. An item outside its list keeps its stored code. Preview and Ok both read through chosen,
 * and only Ok writes the caller's codes.
 */
#include "points/UnitDialogBehaviour.h"

namespace vyl::points {

namespace {

// With N of 4, code 2 gives item 2 and code 5 gives -1.
template <std::size_t N>
int itemInRange(std::uint8_t code) {
    return code < N ? int{code} : -1;
}

template <std::size_t N>
bool isItem(int item) {
    return item >= 0 && item < static_cast<int>(N);
}

}  // namespace

UnitDialogBehaviour::UnitDialogBehaviour(UnitCodes& codes)
    : prefixItem(itemInRange<kPrefixItems.size()>(codes.prefix)),
      unitItem(UnitItemOfCode(codes.unit)),
      rateItem(itemInRange<kRateItems.size()>(codes.rate)),
      codes_(codes) {}

UnitCodes UnitDialogBehaviour::chosen() const {
    // Starts from the stored codes, so any list showing -1 keeps its original value.
    UnitCodes c = codes_;
    if (isItem<kPrefixItems.size()>(prefixItem)) {
        c.prefix = static_cast<std::uint8_t>(prefixItem);
    }
    if (isItem<kUnitItems.size()>(unitItem)) {
        c.unit = kUnitItemCodes[static_cast<std::size_t>(unitItem)];
    }
    if (isItem<kRateItems.size()>(rateItem)) {
        c.rate = static_cast<std::uint8_t>(rateItem);
    }
    return c;
}

std::string UnitDialogBehaviour::Preview() const {
    return UnitsPreview(chosen());
}

EditorOutcome UnitDialogBehaviour::Ok() {
    codes_ = chosen();
    return EditorOutcome::Close();
}

}  // namespace vyl::points
