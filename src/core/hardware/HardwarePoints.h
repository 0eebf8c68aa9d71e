// The alarm points that a hardware change leaves without a source: found, named in the
// question that asks about the change, noted, and cleared once the change is kept.
#pragma once

#include <bitset>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/ConfigImage.h"
#include "platform/Prompter.h"

namespace vyl::hardware {

// Empties a point whose card, input type or sensor was changed: type 0, disabled, no source,
// a blank name. All other bytes keep their values.
void clearPointForHardwareChange(RecordRef record);

// Record indices (0-239), in record order, of the points that use...
// ...any port of a slot (slot index 0-15; the processor card is 15);
std::vector<std::size_t> PointsOnSlot(const ConfigImage& image, std::size_t slotIndex);
// ...one port of a slot;
std::vector<std::size_t> PointsOnPort(const ConfigImage& image, std::size_t slotIndex,
                                      std::size_t portIndex);
// ...an RF power input (0-7): the points on the input itself and the VSWR points of the
// reading it feeds.
std::vector<std::size_t> PointsUsingRfInput(const ConfigImage& image, std::size_t slotIndex,
                                            std::size_t rfInput);

// The points that confirmed hardware changes remove. They stay in the image until the change
// they belong to is kept (the hardware dialog's OK), so that Cancel loses nothing; meanwhile
// every later question counts them as gone.
class PointRemovals {
  public:
    // The listed points that are not noted already.
    std::vector<std::size_t> NotNoted(std::span<const std::size_t> points) const;
    void Note(std::span<const std::size_t> points);
    bool Noted(std::size_t point) const { return point < kPointCount && marked_.test(point); }
    std::size_t Count() const { return marked_.count(); }
    bool Empty() const { return marked_.none(); }
    // Clears every noted point in the image.
    void ApplyTo(ConfigImage& image) const;

    friend bool operator==(const PointRemovals&, const PointRemovals&) = default;

  private:
    std::bitset<kPointCount> marked_;
};

// What a change removes the points from, as the line after its question names it.
enum class RemovedFrom { Slot, Input, Output };

// "3 points use this slot: 7 SIREN, 18 SIREN, 29 SIREN." naming at most five points (number
// and name), then "and N more"; empty when there are none.
std::string RemovalLine(const ConfigImage& image, std::span<const std::size_t> points,
                        RemovedFrom from);

// A hardware warning (title "Warning", Yes/No) with its question and, when the answer would
// remove points, the line that names them.
Message RemovalWarning(std::string_view question, const ConfigImage& image,
                       std::span<const std::size_t> points, RemovedFrom from);

}  // namespace vyl::hardware
