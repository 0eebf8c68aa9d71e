/*
 * Gives bounds-checked access to the image's blocks, records and ports, plus whole-image passes
 * that repair, pad or byte-swap it. Each record view is a subspan placed by blockInfo's offset and
 * record size, and every index is checked before the span is cut. NormaliseImage resets
 * out-of-range or zero values to fixed ones, forces the processor slot's port modes and card type,
 * refills two text fields and ends with PadNames. ApplyWriteChanges touches only point records,
 * and SwapWordFields only point and hardware records.
 */
#include "database/ConfigImage.h"

#include <algorithm>
#include <string>

namespace vyl {

namespace {

// The message names the kind and the index, as in "slot index 9 out of range"; an index equal to
// count is already out.
void checkIndex(std::size_t index, std::size_t count, const char* what) {
    if (index >= count) {
        throw std::out_of_range(std::string(what) + " index " + std::to_string(index) +
                                " out of range");
    }
}

}  // namespace

std::span<std::uint8_t> ConfigImage::block(BlockId id) {
    const auto& b = blockInfo(id);
    return std::span<std::uint8_t>(bytes_).subspan(b.offset, b.size());
}

std::span<const std::uint8_t> ConfigImage::block(BlockId id) const {
    const auto& b = blockInfo(id);
    return std::span<const std::uint8_t>(bytes_).subspan(b.offset, b.size());
}

RecordRef ConfigImage::record(BlockId id, std::size_t index) {
    const auto& b = blockInfo(id);
    checkIndex(index, b.recordCount, b.name.data());
    // A record starts at index times the record size within its block, so index 2 of a 40-byte
    // record begins at byte 80 of the block.
    return RecordRef(block(id).subspan(index * b.recordSize, b.recordSize));
}

ConstRecordRef ConfigImage::record(BlockId id, std::size_t index) const {
    const auto& b = blockInfo(id);
    checkIndex(index, b.recordCount, b.name.data());
    return ConstRecordRef(block(id).subspan(index * b.recordSize, b.recordSize));
}

RecordRef ConfigImage::port(std::size_t slotIndex, std::size_t portIndex) {
    // Both indexes are checked before they are flattened, so a port index past kPortsPerSlot
    // throws instead of reaching the next slot's first port.
    checkIndex(slotIndex, kSlotCount, "slot");
    checkIndex(portIndex, kPortsPerSlot, "port");
    return record(BlockId::Hardware, slotIndex * kPortsPerSlot + portIndex);
}

ConstRecordRef ConfigImage::port(std::size_t slotIndex, std::size_t portIndex) const {
    checkIndex(slotIndex, kSlotCount, "slot");
    checkIndex(portIndex, kPortsPerSlot, "port");
    return record(BlockId::Hardware, slotIndex * kPortsPerSlot + portIndex);
}

std::uint8_t ConfigImage::cardTypeOfSlot(std::size_t slotIndex) const {
    checkIndex(slotIndex, kSlotCount, "slot");
    return general().get(general::slotCardType)[slotIndex];
}

void ConfigImage::setCardTypeOfSlot(std::size_t slotIndex, std::uint8_t code) {
    checkIndex(slotIndex, kSlotCount, "slot");
    general().get(general::slotCardType)[slotIndex] = code;
}

void PadNames(ConfigImage& image) {
    auto pad = [](RecordRef rec, NameField f) {
        // The name is taken as raw bytes so that the span can be written. A name with no zero byte
        // is left as it is, and an all-zero name becomes all spaces.
        auto b = rec.get(BytesField{f.info});
        auto firstZero = std::find(b.begin(), b.end(), std::uint8_t{0});
        std::fill(firstZero, b.end(), std::uint8_t{' '});
    };
    pad(image.general(), general::SiteName);
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        pad(image.group(g), group::GroupName);
    }
    for (std::size_t p = 0; p < kPointCount; ++p) {
        pad(image.point(p), point::name);
    }
}

void ApplyWriteChanges(ConfigImage& image) {
    // Point type 1 is a digital input.
    for (std::size_t i = 0; i < kPointCount; ++i) {
        auto rec = image.point(i);
        if (rec.get(point::pointType) == 1) {
            rec.set(point::binHighReset, std::int16_t{1});
        }
    }
}

void NormaliseImage(ConfigImage& image) {
    for (std::size_t p = 0; p < kPointCount; ++p) {
        auto rec = image.point(p);
        // Each unit code above its highest accepted value is reset to 0; a code in range is kept.
        if (rec.get(point::unitPrefix) > 7) {
            rec.set(point::unitPrefix, 0);
        }
        if (rec.get(point::unitCode) > 18) {
            rec.set(point::unitCode, 0);
        }
        if (rec.get(point::unitRate) > 4) {
            rec.set(point::unitRate, 0);
        }
    }
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        auto rec = image.group(g);
        // A zero group count or timer takes a fixed default, and a nonzero one is kept.
        if (rec.get(group::ShortCycles) == 0) {
            rec.set(group::ShortCycles, 5);
        }
        if (rec.get(group::ShortTimer) == 0) {
            rec.set(group::ShortTimer, 4);
        }
        if (rec.get(group::LongTimer) == 0) {
            rec.set(group::LongTimer, 30);
        }
    }
    // The processor slot's first three ports get modes 1, 2 and 3, whatever they held before.
    for (std::uint8_t p = 0; p < 3; ++p) {
        image.port(kProcessorSlotIndex, p).set(port::portMode, static_cast<std::uint8_t>(p + 1));
    }

    auto gen = image.general();
    // Unlike the fields around it, this is set on every pass, not only when zero.
    image.setCardTypeOfSlot(kProcessorSlotIndex, 0x90);
    if (gen.get(general::RadioWarmup) == 0) {
        gen.set(general::RadioWarmup, 5);
    }
    if (gen.get(general::TempAckTime) == 0) {
        gen.set(general::TempAckTime, 60);
    }
    // Only the text and its terminator are replaced; bytes after it are carried.
    auto writeTerminated = [](std::span<std::uint8_t> b, std::string_view text) {
        std::copy(text.begin(), text.end(), b.begin());
        b[text.size()] = 0;
    };
    // The stored text is read up to its first zero, so a code of any length other than three is
    // rewritten.
    if (gen.get(general::ControlCode).size() != 3) {
        writeTerminated(gen.get(BytesField{general::ControlCode.info}), "868");
    }
    // An empty password means that the field's first byte is zero.
    if (gen.get(general::TapPassword).empty()) {
        writeTerminated(gen.get(BytesField{general::TapPassword.info}), "RK7");
    }
    // Names are padded on every normalise, so a loaded name cut short by a zero reads back filled
    // with spaces.
    PadNames(image);
}

void SwapWordFields(std::span<std::uint8_t, kImageSize> bytes) {
    for (BlockId id : {BlockId::Point, BlockId::Hardware}) {
        const auto& b = blockInfo(id);
        for (std::size_t r = 0; r < b.recordCount; ++r) {
            for (const auto& f : b.fields) {
                // Only Word and SWord fields are swapped; three-byte fields and text keep their
                // byte order.
                if (f.coding == Coding::Word || f.coding == Coding::SWord) {
                    // The field's first byte lies at the block offset, plus the record's start,
                    // plus the field's offset within the record.
                    auto* w = bytes.data() + b.offset + r * b.recordSize + f.offset;
                    std::swap(w[0], w[1]);
                }
            }
        }
    }
}

}  // namespace vyl
