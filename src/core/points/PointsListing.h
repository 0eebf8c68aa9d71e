// The points window's text: two header lines and one line per point, each 120 characters with
// in-band colour markers. The window draws it; vylctl prints it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/ConfigImage.h"

namespace vyl::points {

inline constexpr std::size_t kPointsListingWidth = 120;
inline constexpr std::size_t kPointsHeaderLines = 2;

// Marker characters: each ends the run before it and sets the colour of the run after it.
namespace marker {
inline constexpr char Green = '>';
inline constexpr char Red = '<';
inline constexpr char PaleCyan = '$';
inline constexpr char Yellow = '@';
inline constexpr char Cyan = '^';
}  // namespace marker
inline constexpr std::string_view kPointsWindowMarkers = "><$@^";

// The points window's copies of all 240 records.
using PointRecord = std::array<std::uint8_t, point::kRecordSize>;
using PointRecords = std::array<PointRecord, kPointCount>;

inline RecordRef RefOf(PointRecord& rec) {
    return RecordRef(std::span<std::uint8_t>(rec));
}
inline ConstRecordRef RefOf(const PointRecord& rec) {
    return ConstRecordRef(std::span<const std::uint8_t>(rec));
}

// The 240 point records of an image.
PointRecords CopyPoints(const ConfigImage& image);

// Makes a record whose slot is 0 unused: disabled, no source, no type, a name of NULs.
void ResetUnattachedPoint(RecordRef point);

// What the window does to a copy before listing it: the slot-0 reset, then the type the
// hardware gives it (with that type's defaults when it changed). Returns the type to list.
std::uint8_t PreparePointForListing(RecordRef point, const ConfigImage& image);

// Header line 1, padded to 120; header line 2 is blank.
std::string PointsHeaderLine();
// The line of a prepared point (index 0-239), listed as listedType, padded (or cut) to 120.
// image supplies the port records and the general settings' ControlCode.
std::string PointLine(ConstRecordRef point, std::uint8_t listedType, std::size_t pointIndex,
                      const ConfigImage& image);

// The details of a prepared point's line, without markers: contact and alarm state, time,
// setpoints or output codes, by listedType.
std::string PointDetails(ConstRecordRef point, std::uint8_t listedType, std::size_t pointIndex,
                         const ConfigImage& image);

// Prepares every copy, then returns both header lines and the 240 point lines.
std::vector<std::string> PointsWindowLines(PointRecords& points, const ConfigImage& image);

}  // namespace vyl::points
