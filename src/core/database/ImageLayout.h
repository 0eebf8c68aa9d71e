// The one place where every block, record and field of the configuration image is defined:
// offset, width and coding. Editors, reports, the CLI and the transfer all read fields through
// these definitions.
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

struct FieldInfo {
    std::string_view name;
    std::uint16_t offset;
    std::uint16_t width;
    Coding coding;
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

#define VYL_FIELD_CONSTANT(kind, ident, offset, width) \
    inline constexpr kind##Field ident{{#ident, offset, width, Coding::kind}};
#define VYL_FIELD_INFO(kind, ident, offset, width) FieldInfo{#ident, offset, width, Coding::kind},

// ---- Directory record: 256 bytes, a zero-terminated command text ----
namespace directory {
inline constexpr std::size_t kRecordSize = 256;
#define VYL_DIRECTORY_FIELDS(X) X(Bytes, text, 0, 256)
VYL_DIRECTORY_FIELDS(VYL_FIELD_CONSTANT)
inline constexpr FieldInfo kFields[] = {VYL_DIRECTORY_FIELDS(VYL_FIELD_INFO)};
}  // namespace directory

// ---- Group record: 64 bytes ----
namespace group {
inline constexpr std::size_t kRecordSize = 64;
#define VYL_GROUP_FIELDS(X)          \
    X(Name, GroupName, 0, 16)        \
    X(Coded, AckCode, 16, 8)         \
    X(Coded, InterrogateCode, 24, 8) \
    X(Byte, GroupEnabled, 32, 1)     \
    X(Byte, ShortCycles, 33, 1)      \
    X(Byte, ShortTimer, 34, 1)       \
    X(Byte, LongTimer, 35, 1)        \
    X(Bytes, ShiftDirectory, 36, 4)  \
    X(Byte, AutoAck, 40, 1)          \
    X(Byte, AckRequest, 41, 1)       \
    X(Bytes, Unused42, 42, 22)
VYL_GROUP_FIELDS(VYL_FIELD_CONSTANT)
inline constexpr FieldInfo kFields[] = {VYL_GROUP_FIELDS(VYL_FIELD_INFO)};
}  // namespace group

// ---- Point record: 80 bytes ----
namespace point {
inline constexpr std::size_t kRecordSize = 80;
#define VYL_POINT_FIELDS(X)                \
    X(Name, name, 0, 16)                   \
    X(Coded, dtmfTag, 16, 7)               \
    X(Byte, reserved0, 23, 1)              \
    X(Byte, latched, 24, 1)                \
    X(Byte, groupMask, 25, 1)              \
    X(SWord, binLowSetpoint, 26, 2)        \
    X(SWord, binHighSetpoint, 28, 2)       \
    X(Byte, disabled, 30, 1)               \
    X(Byte, pointType, 31, 1)              \
    X(Byte, slot, 32, 1)                   \
    X(Byte, reserved1, 33, 1)              \
    X(Byte, reserved2, 34, 1)              \
    X(Byte, fahrenheit, 35, 1)             \
    X(Bytes, reserved3, 36, 4)             \
    X(Byte, pointFlag40, 40, 1)            \
    X(Byte, reserved4, 41, 1)              \
    X(Byte, port, 42, 1)                   \
    X(Bytes, reserved5, 43, 3)             \
    X(SWord, decMaxScaled, 46, 2)          \
    X(SWord, binMin, 48, 2)                \
    X(SWord, binLowReset, 50, 2)           \
    X(Word24, scaleRatio, 52, 3)           \
    X(SWord, binHighReset, 55, 2)          \
    X(SWord, decMinScaled, 57, 2)          \
    X(Byte, unitPrefix, 59, 1)             \
    X(Byte, unitCode, 60, 1)               \
    X(Byte, unitRate, 61, 1)               \
    X(Word, binMax, 62, 2)                 \
    X(SWord, decLowSetpointScaled, 64, 2)  \
    X(SWord, decHighSetpointScaled, 66, 2) \
    X(Byte, decimalCode, 68, 1)            \
    X(Byte, pointFlag69, 69, 1)            \
    X(Bytes, reserved6, 70, 10)
VYL_POINT_FIELDS(VYL_FIELD_CONSTANT)
inline constexpr FieldInfo kFields[] = {VYL_POINT_FIELDS(VYL_FIELD_INFO)};
}  // namespace point

// ---- General block: one record of 128 bytes ----
namespace general {
inline constexpr std::size_t kRecordSize = 128;
#define VYL_GENERAL_FIELDS(X)         \
    X(Name, SiteName, 0, 16)          \
    X(Coded, ShiftChangeCode, 16, 8)  \
    X(Byte, SlaveAddress, 24, 1)      \
    X(Bytes, Unused25, 25, 7)         \
    X(Coded, AccessCode, 32, 8)       \
    X(Byte, AnalogOption40, 40, 1)    \
    X(Byte, SquelchPolarity, 41, 1)   \
    X(Byte, Unused42, 42, 1)          \
    X(Byte, SecurityLevel, 43, 1)     \
    X(Byte, RingsBeforeAnswer, 44, 1) \
    X(Byte, PrinterEnabled, 45, 1)    \
    X(Byte, DialToneDetect, 46, 1)    \
    X(Bytes, Unused47, 47, 9)         \
    X(Byte, SlaveBaudIndex, 56, 1)    \
    X(Byte, PrinterBaudIndex, 57, 1)  \
    X(Byte, RadioWarmup, 58, 1)       \
    X(Byte, PulseDialling, 59, 1)     \
    X(Byte, TempAckTime, 60, 1)       \
    X(Byte, SlaveFormat, 61, 1)       \
    X(Bytes, Unused62, 62, 2)         \
    X(Bytes, Shifts, 64, 12)          \
    X(Bytes, Unused76, 76, 4)         \
    X(Bytes, slotCardType, 80, 16)    \
    X(Text, TapPassword, 96, 12)      \
    X(Byte, Unused108, 108, 1)        \
    X(Byte, AnnounceNewOnly, 109, 1)  \
    X(Bytes, Unused110, 110, 2)       \
    X(Coded, ControlCode, 112, 8)     \
    X(Bytes, Unused120, 120, 8)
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
#define VYL_PORT_FIELDS(X)     \
    X(Byte, portMode, 0, 1)    \
    X(Word, debounce, 1, 2)    \
    X(Byte, timeUnits, 3, 1)   \
    X(Byte, portOptions, 4, 1) \
    X(Byte, reserved, 5, 1)    \
    X(Word, interval, 6, 2)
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
