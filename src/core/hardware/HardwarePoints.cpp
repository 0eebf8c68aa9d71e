/*
 * Finds the alarm points fed by a slot, a port, or an RF input and its VSWR reading, by scanning
 * every point record. PointRemovals keeps a bitset of the points that confirmed changes will
 * clear, and ApplyTo clears them in the image only when it is called. RemovalLine and
 * RemovalWarning turn a list of points into the Yes/No warning text, naming up to five of them.
 */
#include "hardware/HardwarePoints.h"

#include <algorithm>

#include "hardware/CardTypes.h"
#include "hardware/Ports.h"
#include "points/PointTypes.h"

namespace vyl::hardware {

namespace {

// A point names its card by slot number, which is the slot index + 1.
std::size_t slotNumber(std::size_t slotIndex) {
    // Because slot numbers start at 1, a point whose source bytes were zeroed by
    // clearPointForHardwareChange matches no slot.
    return slotIndex + 1;
}

template <class Uses>
std::vector<std::size_t> pointsWhere(const ConfigImage& image, Uses uses) {
    // Scans every record in order, so the indices come back in ascending order.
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
    // Zeroes every byte from the first byte of the slot field through the first byte of the port
    // field.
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
    // On the VSWR port fed by this input, only VSWR points count; other point types on that port
    // are not returned.
    return pointsWhere(image, [slot = slotNumber(slotIndex), rfInput, vswrPort](ConstRecordRef p) {
        if (p.get(point::slot) != slot) {
            return false;
        }
        const std::size_t port = p.get(point::port);
        return port == rfInput ||
               (p.get(point::pointType) == points::type::Vswr && port == vswrPort);
    });
}

std::vector<std::size_t> PointRemovals::NotNoted(std::span<const std::size_t> points) const {
    std::vector<std::size_t> out;
    for (std::size_t p : points) {
        // Out-of-range indices are dropped. Input order is kept, and a duplicate that is not yet
        // marked appears twice.
        if (p < kPointCount && !marked_.test(p)) {
            out.push_back(p);
        }
    }
    return out;
}

void PointRemovals::Note(std::span<const std::size_t> points) {
    for (std::size_t p : points) {
        if (p < kPointCount) {
            marked_.set(p);
        }
    }
}

void PointRemovals::ApplyTo(ConfigImage& image) const {
    for (std::size_t p = 0; p < kPointCount; ++p) {
        if (marked_.test(p)) {
            // The marks are not reset here, so calling this again clears the same points again.
            clearPointForHardwareChange(image.point(p));
        }
    }
}

namespace {

// "7 SIREN": the number, and the name up to a NUL without its padding; a byte that is not
// plain printable text shows as '?', since names come from files.
std::string pointAndName(const ConfigImage& image, std::size_t index) {
    std::string name = image.point(index).get(point::name);
    name = name.substr(0, name.find('\0'));
    // A name that is all spaces makes find_last_not_of return npos; npos + 1 wraps to 0, so the
    // whole name is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E) {
            c = '?';
        }
    }
    // Points are shown numbered from 1, so record 6 appears as "7".
    std::string out = std::to_string(index + 1);
    if (!name.empty()) {
        out += " " + name;
    }
    return out;
}

}  // namespace

std::string RemovalLine(const ConfigImage& image, std::span<const std::size_t> points,
                        RemovedFrom from) {
    constexpr std::size_t kNamed = 5;
    if (points.empty()) {
        return {};
    }
    const std::string_view what = from == RemovedFrom::Slot    ? "slot"
                                  : from == RemovedFrom::Input ? "input"
                                                               : "output";
    std::string line = std::to_string(points.size()) +
                       (points.size() == 1 ? " point uses this " : " points use this ") +
                       std::string(what) + ": ";
    for (std::size_t i = 0; i < points.size() && i < kNamed; ++i) {
        line += (i == 0 ? "" : ", ") + pointAndName(image, points[i]);
    }
    // Example: seven points list five names and then " and 2 more".
    if (points.size() > kNamed) {
        line += " and " + std::to_string(points.size() - kNamed) + " more";
    }
    return line + ".";
}

Message RemovalWarning(std::string_view question, const ConfigImage& image,
                       std::span<const std::size_t> points, RemovedFrom from) {
    std::string text(question);
    // With no points, the message is just the question.
    if (const std::string line = RemovalLine(image, points, from); !line.empty()) {
        text += "\n" + line;
    }
    return {"Warning", std::move(text), Icon::Exclamation, Buttons::YesNo};
}

}  // namespace vyl::hardware
