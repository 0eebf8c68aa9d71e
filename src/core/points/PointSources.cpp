/*
 * Finds the card port that a point reads or drives, and turns sources, source kinds and lists of
 * point numbers into dialog text. HardwareSourceOf filters out unused points, points whose derived
 * type is unused or a Modbus register, and port bytes beyond the card's port count. What is left
 * is a slot and port pair that callers can compare with operator==. SourceName, SourceKind and
 * PointNumbers then put those results into words.
 */
#include "points/PointSources.h"

#include "hardware/CardTypes.h"
#include "points/PointDefaults.h"
#include "points/PointTypes.h"

namespace vyl::points {

std::optional<PointSource> HardwareSourceOf(ConstRecordRef point, const ConfigImage& image) {
    if (point.get(point::pointType) == type::Unused) {
        return std::nullopt;
    }
    // This check uses the type derived from the image, not the stored type byte, so a point the
    // hardware gives no type drops out here.
    const std::uint8_t t = derivePointType(point, image);
    if (t == type::Unused || IsModbus(t)) {
        return std::nullopt;
    }
    const std::uint8_t slot = point.get(point::slot);
    const std::uint8_t port = point.get(point::port);
    // Port bytes count from 0, so a port byte equal to the card's port count or above it names no
    // port.
    if (port >= hardware::PortCount(SourceCardType(image, slot))) {
        return std::nullopt;
    }
    return PointSource{slot, port};
}

std::string SourceName(const PointSource& source) {
    const std::string card =
        source.slot == kProcessorSlot ? std::string("CPU") : "Slot " + std::to_string(source.slot);
    // Ports are stored from 0 and shown from 1: slot 3 with port byte 4 reads "Slot 3: Port 5".
    return card + ": Port " + std::to_string(source.port + 1);
}

std::string_view SourceKind(std::uint8_t pointType) {
    if (pointType == type::AudioMonitor) {
        return "Audio Monitor";
    }
    return SummaryTypeName(pointType);
}

std::string PointNumbers(const std::vector<std::size_t>& points) {
    constexpr std::size_t kNamed = 3;
    // Up to four points are all named. Five or more name the first three and count the rest, so
    // five points read "Points 1, 2, 3 and 2 more", never "and 1 more".
    const std::size_t named = points.size() > kNamed + 1 ? kNamed : points.size();
    std::string out = points.size() == 1 ? "Point " : "Points ";
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) {
            // " and " goes before the last name only when every point is named; otherwise commas
            // run on and the count supplies the " and ".
            out += i + 1 == points.size() ? " and " : ", ";
        }
        out += std::to_string(points[i] + 1);
    }
    if (named < points.size()) {
        out += " and " + std::to_string(points.size() - named) + " more";
    }
    return out;
}

}  // namespace vyl::points
