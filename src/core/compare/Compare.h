// What differs between two configuration images, in the editors' words. One table of rows
// covers every byte of every record: each subsystem adds its rows, and a byte that no row
// shows in words is reported as itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "database/ConfigImage.h"

namespace vyl::compare {

struct Difference {
    // Where: "General", "Group 2", "Directory A", "Point 17", "Slot 3, port 2", "Shift 3".
    std::string place;
    // What: "Site Name", "line 2", "byte 118"; may be empty.
    std::string field;
    std::string from;
    std::string to;
    // The field is a position within the place ("line 2", "byte 118") rather than a name.
    bool positional = false;
    // The record that holds the bytes.
    BlockId block = BlockId::General;
    std::size_t record = 0;

    friend bool operator==(const Difference&, const Difference&) = default;
};

// "General: Site Name "NORTH" -> "SOUTH"", "Directory A, line 2: ... -> ...".
std::string Text(const Difference& d);

struct CompareOptions {
    // The access code, control code and TAP password show as "****" (see Secrets.h), their
    // bytes too when only bytes differ.
    bool maskCodes = false;
};

// The differences from a to b byte for byte, in image order (Verify: a unit that holds
// another stored form than the one sent holds something else). A byte is given in words
// where an editor shows it.
std::vector<Difference> Compare(const ConfigImage& a, const ConfigImage& b,
                                CompareOptions options = {});

// Two data files compared as the editors and the unit see them.
struct Comparison {
    std::vector<Difference> differences;
    // Records with bytes that differ but mean the same: the text after a terminator, a name
    // padded with zeros or spaces, an empty directory stored as nothing or as "&", an unused
    // point, the ports a slot's card does not have. Counted, not listed.
    std::size_t storedForms = 0;
};
// As Compare, but only what the editors and the unit tell apart differs; the bytes Write sets
// anyway (ApplyWriteChanges) are set in both before they are compared.
Comparison CompareFiles(const ConfigImage& a, const ConfigImage& b, CompareOptions options = {});

// "235 stored-form differences are not listed (the same settings stored another way)."
std::string StoredFormsText(std::size_t count);

// The place name of a record: "Directory A", "Group 2", "Point 17", "General",
// "Slot 3, port 2" ("Processor card, port 1" for the processor's ports).
std::string PlaceOf(BlockId block, std::size_t record);

// A point type as the points window names it, with "MODBUS " before the Modbus register
// types (which the window names as their card counterparts); empty for an unknown code.
std::string PointTypeName(std::uint8_t type);

// One value of a row as an editor shows it.
struct Shown {
    std::string field;
    std::string value;
    bool positional = false;
    // Overrides the record's place ("Shift 3" within the general block).
    std::string place;
};

struct Range {
    std::uint16_t offset;
    std::uint16_t width;
};

struct Row;
// What a row's bytes mean, as a key: rows whose keys are equal store the same settings.
using Meaning = std::string (*)(std::span<const std::uint8_t> record, const Row& row);

// A row of the table: the bytes of one record it covers, and what the editors show of them.
struct Row {
    BlockId block;
    std::vector<Range> ranges;
    std::vector<Shown> (*show)(const ConfigImage& image, std::size_t record);
    // Null: every byte counts.
    Meaning meaning = nullptr;
};

// The rows in image order; bytes of a record that no row covers are added as rows of their
// own (shown only as bytes).
const std::vector<Row>& Rows();

}  // namespace vyl::compare
