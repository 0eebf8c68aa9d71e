#include "hardware/HardwarePoints.h"

#include <algorithm>
#include <array>

#include "hardware/CardTypes.h"
#include "hardware/Ports.h"
#include "points/PointTypes.h"

namespace vyl::hardware {

namespace {

// A point names its card by slot number, which is the slot index + 1.
std::size_t slotNumber(std::size_t slotIndex) {
    return slotIndex + 1;
}

template <class Uses>
std::vector<std::size_t> pointsWhere(const ConfigImage& image, Uses uses) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < kPointCount; ++i) {
        if (uses(image.point(i))) {
            found.push_back(i);
        }
    }
    return found;
}

}  // namespace

void clearPointForHardwareChange(RecordRef record) {
    record.set(point::pointType, points::type::Unused);
    record.set(point::disabled, 1);
    auto source = record.bytes().subspan(point::slot.info.offset,
                                         point::port.info.offset + 1u - point::slot.info.offset);
    std::fill(source.begin(), source.end(), std::uint8_t{0});
    record.set(point::name, std::string_view{});
}

std::vector<std::size_t> PointsOnSlot(const ConfigImage& image, std::size_t slotIndex) {
    return pointsWhere(image, [slot = slotNumber(slotIndex)](ConstRecordRef p) {
        return p.get(point::slot) == slot;
    });
}

std::vector<std::size_t> PointsOnPort(const ConfigImage& image, std::size_t slotIndex,
                                      std::size_t portIndex) {
    return pointsWhere(image, [slot = slotNumber(slotIndex), portIndex](ConstRecordRef p) {
        return p.get(point::slot) == slot && p.get(point::port) == portIndex;
    });
}

std::vector<std::size_t> PointsUsingRfInput(const ConfigImage& image, std::size_t slotIndex,
                                            std::size_t rfInput) {
    const std::size_t vswrPort = VswrPortFedBy(rfInput);
    return pointsWhere(image, [slot = slotNumber(slotIndex), rfInput, vswrPort](ConstRecordRef p) {
        if (p.get(point::slot) != slot) {
            return false;
        }
        const std::size_t port = p.get(point::port);
        return port == rfInput ||
               (p.get(point::pointType) == points::type::Vswr && port == vswrPort);
    });
}

bool ClearPoints(ConfigImage& image, std::span<const std::size_t> points) {
    bool changed = false;
    for (std::size_t i : points) {
        auto rec = image.point(i);
        std::array<std::uint8_t, point::kRecordSize> before{};
        std::copy(rec.bytes().begin(), rec.bytes().end(), before.begin());
        clearPointForHardwareChange(rec);
        changed = changed || !std::equal(before.begin(), before.end(), rec.bytes().begin());
    }
    return changed;
}

}  // namespace vyl::hardware
