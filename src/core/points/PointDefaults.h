// A point's type as the hardware set-up makes it, and the values a point gets for its type:
// the defaults written when a point is attached to a source or its type changes.
#pragma once

#include <cstdint>
#include <optional>

#include "database/ConfigImage.h"
#include "hardware/CardTypes.h"

namespace vyl::points {

inline ConstRecordRef AsConst(RecordRef rec) {
    return ConstRecordRef(rec.bytes());
}

// The card type of the slot a point names: slots 1-16 read the card-type table; any other
// slot byte (0, a Modbus register, a damaged byte) names no card and reads as empty.
std::uint8_t SourceCardType(const ConfigImage& image, std::uint8_t slot);

// The port record a point names, when its slot (1-16) and port (0-15) lie inside the
// hardware block; nothing otherwise, so that a damaged byte never reaches another record.
std::optional<ConstRecordRef> SourcePort(const ConfigImage& image, std::uint8_t slot,
                                         std::uint8_t port);

// The type the hardware gives a used point. Modbus types are kept; a point whose slot names no
// card, or whose port lies outside the slot's 16 port records, or whose card cannot carry it,
// gets 0 (listed as unused, its bytes kept).
std::uint8_t derivePointType(ConstRecordRef point, const ConfigImage& image);

// Writes the defaults of a type and sets pointType; fields a type does not name keep their
// values. portArgument is the point's port for the RF types (the sensor and range are read
// from that port of the point's slot) and 0 (degrees C) or 1 (degrees F) for temperature.
void applyTypeDefaults(RecordRef point, std::uint8_t type, std::uint8_t portArgument,
                       const ConfigImage& image);

// derivePointType, then, when that differs from the stored type and is not 0, applyTypeDefaults
// (which leaves the point disabled); an unused point (type 0) is left alone. Returns the type
// to list. The two it calls keep the product's names; it and ApplySourceDefaults are our own.
std::uint8_t ApplyDerivedType(RecordRef point, const ConfigImage& image);

// The defaults applied after the user chose a new source for a point: by its new type, with
// the point's own port for forward power and VSWR. Types no source can give are left alone.
void ApplySourceDefaults(RecordRef point, const ConfigImage& image);

// RF power sensors: the codes of the hardware model.
namespace sensor = hardware::sensor;

}  // namespace vyl::points
