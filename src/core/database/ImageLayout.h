// The one place where every block, record and field of the configuration image is defined:
// offset, width, coding and what the editors can store in it. Editors, reports, the CLI and
// the transfer all read fields through these definitions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vyl {

// How a field's bytes are to be read.
enum class Coding : std::uint8_t {
    Byte,    // one unsigned byte
    Word,    // unsigned 16-bit, most significant byte first in the image
    SWord,   // signed 16-bit, most significant byte first in the image
    Word24,  // unsigned 24-bit, most significant byte first (never byte-swapped as a word)
    Name,    // space-padded text filling the whole field, no terminator
    Text,    // ASCII text, zero-terminated or filling the field
    Coded,   // text in the dial digit coding, zero-terminated or filling the field
    Bytes,   // raw bytes: tables, packed sub-records, or bytes with no meaning here
};

// What the editors can store in a field. Every field says it, so the check of stored values
// (reports/StoredValues.h) is a walk over these tables and no field can be left out.
enum class Allow : std::uint8_t {
    Carried,  // no editor stores it: whatever the file holds is kept
    Derived,  // worked out from other fields when they are stored
    Range,    // a number from lo to hi
    Name,     // printable characters, padded with spaces (or zeros)
    Keys,     // lo to hi dial keys in the digit coding, then zeros
    Text,     // lo to hi printable characters, then zeros
    OneBit,   // one of the eight bits (none reads as the first)
    ByKind,   // depends on the record's kind: the rule of its block decides
};

struct Allowed {
    Allow allow = Allow::Carried;
    // As the editors name the field in their messages.
    std::string_view label = {};
    std::int32_t lo = 0;
    std::int32_t hi = 0;
};

namespace allow {
constexpr Allowed Carried() {
    return {};
}
constexpr Allowed Derived() {
    return {Allow::Derived};
}
constexpr Allowed Range(std::string_view label, std::int32_t lo, std::int32_t hi) {
    return {Allow::Range, label, lo, hi};
}
constexpr Allowed Flag(std::string_view label) {
    return Range(label, 0, 1);
}
constexpr Allowed Name(std::string_view label) {
    return {Allow::Name, label};
}
constexpr Allowed Keys(std::string_view label, std::int32_t lo, std::int32_t hi) {
    return {Allow::Keys, label, lo, hi};
}
constexpr Allowed Text(std::string_view label, std::int32_t lo, std::int32_t hi) {
    return {Allow::Text, label, lo, hi};
}
constexpr Allowed OneBit(std::string_view label) {
    return {Allow::OneBit, label};
}
constexpr Allowed ByKind(std::string_view label) {
    return {Allow::ByKind, label};
}
}  // namespace allow

struct FieldInfo {
    std::string_view name;
    std::uint16_t offset;
    std::uint16_t width;
    Coding coding;
    Allowed allowed;
};

// One type per coding, so that a byte field cannot be read as a word by mistake.
struct ByteField {
    FieldInfo info;
};
struct WordField {
    FieldInfo info;
};
struct SWordField {
    FieldInfo info;
};
struct Word24Field {
    FieldInfo info;
};
struct NameField {
    FieldInfo info;
};
struct TextField {
    FieldInfo info;
};
struct CodedField {
    FieldInfo info;
};
struct BytesField {
    FieldInfo info;
};

#define VYL_FIELD_CONSTANT(kind, ident, offset, width, allowed) \
    inline constexpr kind##Field ident{{#ident, offset, width, Coding::kind, allow::allowed}};
#define VYL_FIELD_INFO(kind, ident, offset, width, allowed) \
    FieldInfo{#ident, offset, width, Coding::kind, allow::allowed},

// ---- Directory record: 256 bytes, a zero-terminated command text ----
namespace directory {
inline constexpr std::size_t kRecordSize = 256;
#define VYL_DIRECTORY_FIELDS(X) X(Bytes, text, 0, 256, ByKind("lines"))
VYL_DIRECTORY_FIELDS(VYL_FIELD_CONSTANT)
inline constexpr FieldInfo kFields[] = {VYL_DIRECTORY_FIELDS(VYL_FIELD_INFO)};
}  // namespace directory

// ---- Group record: 64 bytes ----
namespace group {
inline constexpr std::size_t kRecordSize = 64;
#define VYL_GROUP_FIELDS(X)                                          \
    X(Name, GroupName, 0, 16, Name("Group Name"))                    \
    X(Coded, AckCode, 16, 8, Keys("Acknowledge Code", 0, 7))         \
    X(Coded, InterrogateCode, 24, 8, Keys("Interrogate Code", 0, 7)) \
    X(Byte, GroupEnabled, 32, 1, Flag("This Group"))                 \
    X(Byte, ShortCycles, 33, 1, Range("Short Cycles", 0, 9))         \
    X(Byte, ShortTimer, 34, 1, Range("Short Timer", 0, 255))         \
    X(Byte, LongTimer, 35, 1, Range("Long Timer", 0, 255))           \
    X(Bytes, ShiftDirectory, 36, 4, ByKind("directory"))             \
    X(Byte, AutoAck, 40, 1, Flag("Auto ACK"))                        \
    X(Byte, AckRequest, 41, 1, Flag("ACK Request"))                  \
    X(Bytes, Unused42, 42, 22, Carried())
VYL_GROUP_FIELDS(VYL_FIELD_CONSTANT)
inline constexpr FieldInfo kFields[] = {VYL_GROUP_FIELDS(VYL_FIELD_INFO)};
}  // namespace group

// ---- Point record: 80 bytes ----
namespace point {
inline constexpr std::size_t kRecordSize = 80;
// A point's fields are checked only while it is in use (its type is not 0); most of them
// mean something for some types only, so they are ByKind.
#define VYL_POINT_FIELDS(X)                                         \
    X(Name, name, 0, 16, Name("Name"))                              \
    X(Coded, dtmfTag, 16, 7, ByKind("DTMF Tag"))                    \
    X(Byte, reserved0, 23, 1, Carried())                            \
    X(Byte, latched, 24, 1, ByKind("Latched"))                      \
    X(Byte, groupMask, 25, 1, OneBit("Group"))                      \
    X(SWord, binLowSetpoint, 26, 2, ByKind("Low Setpoint count"))   \
    X(SWord, binHighSetpoint, 28, 2, ByKind("High Setpoint count")) \
    X(Byte, disabled, 30, 1, Flag("Disabled"))                      \
    X(Byte, pointType, 31, 1, ByKind("Type"))                       \
    X(Byte, slot, 32, 1, ByKind("Slot"))                            \
    X(Byte, reserved1, 33, 1, Carried())                            \
    X(Byte, reserved2, 34, 1, Carried())                            \
    X(Byte, fahrenheit, 35, 1, ByKind("Fahrenheit"))                \
    X(Bytes, reserved3, 36, 4, Carried())                           \
    X(Byte, pointFlag40, 40, 1, Carried())                          \
    X(Byte, reserved4, 41, 1, Carried())                            \
    X(Byte, port, 42, 1, ByKind("Port"))                            \
    X(Bytes, reserved5, 43, 3, Carried())                           \
    X(SWord, decMaxScaled, 46, 2, ByKind("Decimal Maximum"))        \
    X(SWord, binMin, 48, 2, ByKind("Binary Minimum"))               \
    X(SWord, binLowReset, 50, 2, Derived())                         \
    X(Word24, scaleRatio, 52, 3, Derived())                         \
    X(SWord, binHighReset, 55, 2, Derived())                        \
    X(SWord, decMinScaled, 57, 2, ByKind("Decimal Minimum"))        \
    X(Byte, unitPrefix, 59, 1, Range("Units Prefix", 0, 7))         \
    X(Byte, unitCode, 60, 1, Range("Units", 0, 18))                 \
    X(Byte, unitRate, 61, 1, Range("Units Suffix", 0, 4))           \
    X(Word, binMax, 62, 2, ByKind("Binary Maximum"))                \
    X(SWord, decLowSetpointScaled, 64, 2, ByKind("Low Setpoint"))   \
    X(SWord, decHighSetpointScaled, 66, 2, ByKind("High Setpoint")) \
    X(Byte, decimalCode, 68, 1, ByKind("Scale Code"))               \
    X(Byte, pointFlag69, 69, 1, Carried())                          \
    X(Bytes, reserved6, 70, 10, Carried())
VYL_POINT_FIELDS(VYL_FIELD_CONSTANT)
inline constexpr FieldInfo kFields[] = {VYL_POINT_FIELDS(VYL_FIELD_INFO)};
}  // namespace point

// ---- General block: one record of 128 bytes ----
namespace general {
inline constexpr std::size_t kRecordSize = 128;
#define VYL_GENERAL_FIELDS(X)                                             \
    X(Name, SiteName, 0, 16, Name("Site Name"))                           \
    X(Coded, ShiftChangeCode, 16, 8, Keys("Shift Change Code", 0, 7))     \
    X(Byte, SlaveAddress, 24, 1, Range("Slave Address", 1, 255))          \
    X(Bytes, Unused25, 25, 7, Carried())                                  \
    X(Coded, AccessCode, 32, 8, Keys("Access Code", 0, 7))                \
    X(Byte, AnalogOption40, 40, 1, Carried())                             \
    X(Byte, SquelchPolarity, 41, 1, Flag("Squelch Polarity"))             \
    X(Byte, Unused42, 42, 1, Carried())                                   \
    X(Byte, SecurityLevel, 43, 1, Range("Security Level", 0, 2))          \
    X(Byte, RingsBeforeAnswer, 44, 1, Range("Rings Before Answer", 0, 8)) \
    X(Byte, PrinterEnabled, 45, 1, Flag("Printer Enable"))                \
    X(Byte, DialToneDetect, 46, 1, Flag("Dial Tone Detect"))              \
    X(Bytes, Unused47, 47, 9, Carried())                                  \
    X(Byte, SlaveBaudIndex, 56, 1, Range("Data Port Baud Rate", 0, 5))    \
    X(Byte, PrinterBaudIndex, 57, 1, Range("Printer Baud Rate", 0, 5))    \
    X(Byte, RadioWarmup, 58, 1, Range("Radio Warmup Time", 1, 255))       \
    X(Byte, PulseDialling, 59, 1, Flag("Pulse Dialling"))                 \
    X(Byte, TempAckTime, 60, 1, Range("Temporary Ack Time", 1, 255))      \
    X(Byte, SlaveFormat, 61, 1, ByKind("Data Port Format"))               \
    X(Bytes, Unused62, 62, 2, Carried())                                  \
    X(Bytes, Shifts, 64, 12, ByKind("Shifts"))                            \
    X(Bytes, Unused76, 76, 4, Carried())                                  \
    X(Bytes, slotCardType, 80, 16, ByKind("card"))                        \
    X(Text, TapPassword, 96, 12, Text("TAP Password", 0, 11))             \
    X(Byte, Unused108, 108, 1, Carried())                                 \
    X(Byte, AnnounceNewOnly, 109, 1, Flag("Announce New Alarms Only"))    \
    X(Bytes, Unused110, 110, 2, Carried())                                \
    X(Coded, ControlCode, 112, 8, Keys("Control Code", 3, 3))             \
    X(Bytes, Unused120, 120, 8, Carried())
VYL_GENERAL_FIELDS(VYL_FIELD_CONSTANT)
inline constexpr FieldInfo kFields[] = {VYL_GENERAL_FIELDS(VYL_FIELD_INFO)};

// One of the four 3-byte entries of Shifts, at Shifts offset + 3 x shift index.
inline constexpr std::size_t kShiftCount = 4;
inline constexpr std::size_t kShiftEntrySize = 3;
inline constexpr std::size_t kShiftDayMask = 0;
inline constexpr std::size_t kShiftHourBcd = 1;
inline constexpr std::size_t kShiftMinuteBcd = 2;
}  // namespace general

// ---- Hardware port record: 8 bytes; 16 per slot, 16 slots ----
namespace port {
inline constexpr std::size_t kRecordSize = 8;
// A port record is checked only when its slot holds a card with that port; what it may hold
// depends on the card and the port's type.
#define VYL_PORT_FIELDS(X)                             \
    X(Byte, portMode, 0, 1, ByKind("Port Mode"))       \
    X(Word, debounce, 1, 2, ByKind("Debounce"))        \
    X(Byte, timeUnits, 3, 1, ByKind("Time Units"))     \
    X(Byte, portOptions, 4, 1, ByKind("Port Options")) \
    X(Byte, reserved, 5, 1, Carried())                 \
    X(Word, interval, 6, 2, ByKind("Interval"))
VYL_PORT_FIELDS(VYL_FIELD_CONSTANT)
inline constexpr FieldInfo kFields[] = {VYL_PORT_FIELDS(VYL_FIELD_INFO)};
}  // namespace port

#undef VYL_FIELD_CONSTANT
#undef VYL_FIELD_INFO

// ---- Blocks, in file and wire order ----
enum class BlockId : std::uint8_t { Directory, Group, Point, General, Hardware };

struct BlockInfo {
    BlockId id;
    std::string_view name;
    std::size_t offset;
    std::size_t recordSize;
    std::size_t recordCount;
    std::span<const FieldInfo> fields;
    constexpr std::size_t size() const { return recordSize * recordCount; }
};

inline constexpr std::size_t kDirectoryCount = 6;
inline constexpr std::size_t kGroupCount = 8;
inline constexpr std::size_t kPointCount = 240;
inline constexpr std::size_t kSlotCount = 16;
inline constexpr std::size_t kPortsPerSlot = 16;
inline constexpr std::size_t kProcessorSlotIndex = 15;
inline constexpr std::size_t kNameLength = 16;

inline constexpr BlockInfo kBlocks[] = {
    {BlockId::Directory, "DirectoryBlock", 0, directory::kRecordSize, kDirectoryCount,
     directory::kFields},
    {BlockId::Group, "GroupBlock", 1536, group::kRecordSize, kGroupCount, group::kFields},
    {BlockId::Point, "PointBlock", 2048, point::kRecordSize, kPointCount, point::kFields},
    {BlockId::General, "GeneralBlock", 21248, general::kRecordSize, 1, general::kFields},
    // The hardware block is 16 slots of 16 port records; addressed as 256 port records.
    {BlockId::Hardware, "HardwareBlock", 21376, port::kRecordSize, kSlotCount* kPortsPerSlot,
     port::kFields},
};

inline constexpr std::size_t kImageSize = 23424;

constexpr const BlockInfo& blockInfo(BlockId id) {
    return kBlocks[static_cast<std::size_t>(id)];
}

}  // namespace vyl
