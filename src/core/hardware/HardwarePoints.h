// The alarm points that a hardware change leaves without a source, found and cleared.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "database/ConfigImage.h"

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

// Clears the listed points in the image; returns whether any byte changed.
bool ClearPoints(ConfigImage& image, std::span<const std::size_t> points);

}  // namespace vyl::hardware
