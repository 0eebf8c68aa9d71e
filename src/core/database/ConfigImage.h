// The configuration database: one 23,424-byte image held in file and wire order. 16-bit
// fields are therefore big-endian in memory too; the typed accessors convert, so the bytes
// written to a file or the wire are the held bytes as they stand.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "database/ImageLayout.h"

namespace vyl {

// A view of one record of the image. Elem is std::uint8_t for a writable view and
// const std::uint8_t for a read-only one.
template <class Elem>
class RecordView {
  public:
    explicit RecordView(std::span<Elem> bytes) : bytes_(bytes) {}

    std::span<Elem> bytes() const { return bytes_; }

    std::uint8_t get(ByteField f) const { return at(f.info, 0); }
    std::uint16_t get(WordField f) const { return readWord(f.info); }
    std::int16_t get(SWordField f) const { return static_cast<std::int16_t>(readWord(f.info)); }
    std::uint32_t get(Word24Field f) const {
        return (std::uint32_t{at(f.info, 0)} << 16) | (std::uint32_t{at(f.info, 1)} << 8) |
               at(f.info, 2);
    }
    // The whole 16 characters, padding included.
    std::string get(NameField f) const { return chars(f.info, f.info.width); }
    // The text up to its terminator or the end of the field.
    std::string get(TextField f) const { return chars(f.info, textLength(f.info)); }
    // The stored (still coded) characters up to the terminator or the end of the field.
    std::string get(CodedField f) const { return chars(f.info, textLength(f.info)); }
    std::span<Elem> get(BytesField f) const { return field(f.info); }

    void set(ByteField f, std::uint8_t v) const requires(!std::is_const_v<Elem>) {
        field(f.info)[0] = v;
    }
    void set(WordField f, std::uint16_t v) const requires(!std::is_const_v<Elem>) {
        writeWord(f.info, v);
    }
    void set(SWordField f, std::int16_t v) const requires(!std::is_const_v<Elem>) {
        writeWord(f.info, static_cast<std::uint16_t>(v));
    }
    void set(Word24Field f, std::uint32_t v) const requires(!std::is_const_v<Elem>) {
        auto b = field(f.info);
        b[0] = static_cast<std::uint8_t>(v >> 16);
        b[1] = static_cast<std::uint8_t>(v >> 8);
        b[2] = static_cast<std::uint8_t>(v);
    }
    // Cut to the field and padded with spaces.
    void set(NameField f, std::string_view v) const requires(!std::is_const_v<Elem>) {
        fill(f.info, v, ' ');
    }
    // Cut to the field and zero-filled after the text.
    void set(TextField f, std::string_view v) const requires(!std::is_const_v<Elem>) {
        fill(f.info, v, '\0');
    }
    void set(CodedField f, std::string_view v) const requires(!std::is_const_v<Elem>) {
        fill(f.info, v, '\0');
    }

  private:
    std::span<Elem> field(const FieldInfo& f) const {
        if (std::size_t{f.offset} + f.width > bytes_.size()) {
            throw std::out_of_range("field " + std::string(f.name) + " outside its record");
        }
        return bytes_.subspan(f.offset, f.width);
    }
    std::uint8_t at(const FieldInfo& f, std::size_t i) const { return field(f)[i]; }
    std::uint16_t readWord(const FieldInfo& f) const {
        auto b = field(f);
        return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
    }
    void writeWord(const FieldInfo& f, std::uint16_t v) const {
        auto b = field(f);
        b[0] = static_cast<std::uint8_t>(v >> 8);
        b[1] = static_cast<std::uint8_t>(v);
    }
    std::size_t textLength(const FieldInfo& f) const {
        auto b = field(f);
        std::size_t n = 0;
        while (n < b.size() && b[n] != 0) {
            ++n;
        }
        return n;
    }
    std::string chars(const FieldInfo& f, std::size_t n) const {
        auto b = field(f);
        return std::string(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void fill(const FieldInfo& f, std::string_view v, char pad) const {
        auto b = field(f);
        for (std::size_t i = 0; i < b.size(); ++i) {
            b[i] = static_cast<std::uint8_t>(i < v.size() ? v[i] : pad);
        }
    }

    std::span<Elem> bytes_;
};

using RecordRef = RecordView<std::uint8_t>;
using ConstRecordRef = RecordView<const std::uint8_t>;

class ConfigImage {
  public:
    static constexpr std::size_t kSize = kImageSize;
    using Bytes = std::array<std::uint8_t, kSize>;

    ConfigImage() { bytes_.fill(0); }

    // The image exactly as it is stored in a data file and sent on the wire.
    const Bytes& fileBytes() const { return bytes_; }
    Bytes& fileBytes() { return bytes_; }

    std::span<std::uint8_t> block(BlockId id);
    std::span<const std::uint8_t> block(BlockId id) const;

    // Records by 0-based index; an index out of range throws std::out_of_range.
    RecordRef directory(std::size_t index) { return record(BlockId::Directory, index); }
    RecordRef group(std::size_t index) { return record(BlockId::Group, index); }
    RecordRef point(std::size_t index) { return record(BlockId::Point, index); }
    RecordRef general() { return record(BlockId::General, 0); }
    RecordRef port(std::size_t slotIndex, std::size_t portIndex);

    ConstRecordRef directory(std::size_t index) const { return record(BlockId::Directory, index); }
    ConstRecordRef group(std::size_t index) const { return record(BlockId::Group, index); }
    ConstRecordRef point(std::size_t index) const { return record(BlockId::Point, index); }
    ConstRecordRef general() const { return record(BlockId::General, 0); }
    ConstRecordRef port(std::size_t slotIndex, std::size_t portIndex) const;

    RecordRef record(BlockId id, std::size_t index);
    ConstRecordRef record(BlockId id, std::size_t index) const;

    // The card type of a slot, held in the general block.
    std::uint8_t cardTypeOfSlot(std::size_t slotIndex) const;
    void setCardTypeOfSlot(std::size_t slotIndex, std::uint8_t code);

    friend bool operator==(const ConfigImage&, const ConfigImage&) = default;

  private:
    Bytes bytes_;
};

// The image-wide repair applied after every load and at the end of a New Database.
void NormaliseImage(ConfigImage& image);
// Pads the site, group and point names with spaces from their first zero byte on.
void PadNames(ConfigImage& image);
// What Write changes in the image it sends: every digital point's high reset becomes 1.
void ApplyWriteChanges(ConfigImage& image);
// Exchanges the two bytes of every 16-bit field of the image (point and port records), in
// place, converting a buffer between host order and file order. The image itself is held in
// file order, so this is needed only for buffers that hold host-order words.
void SwapWordFields(std::span<std::uint8_t, kImageSize> bytes);

}  // namespace vyl
