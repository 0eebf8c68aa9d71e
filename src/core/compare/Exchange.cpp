/*
 * Converts a whole configuration image (the general record, groups, directories, points and
 * hardware ports) to and from JSON text, and single records likewise. Each field gets a Codec: one
 * function turns its bytes into readable words, and the other reads words back into bytes or
 * throws Refused with an editor's message. On export, words are kept only when reading them back
 * gives the same bytes; otherwise the field goes as {"hex": ...}. On import, the text is first
 * parsed under bounds, then walked record by record, with each Refused turned into a Failed that
 * carries the JSON path. Directories travel as the lines the directory window lists, checked by
 * the line editor's own validation.
 */
#include "compare/Exchange.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "compare/Compare.h"
#include "directories/DigitCoding.h"
#include "directories/Directory.h"
#include "directories/DirectoryListing.h"
#include "directories/DirectoryRules.h"
#include "hardware/CardTypes.h"
#include "platform/Prompter.h"
#include "points/AlarmDialogBehaviour.h"
#include "points/Analog.h"
#include "settings/GeneralDialogBehaviour.h"
#include "settings/GroupDialogBehaviour.h"
#include "settings/PLCDialogBehaviour.h"
#include "settings/ShiftDialogBehaviour.h"
#include "shell/ShowableText.h"

namespace vyl::exchange {

namespace {

using json = nlohmann::ordered_json;
using In = std::span<const std::uint8_t>;
using Out = std::span<std::uint8_t>;

// A value an editor would refuse, with the editor's message.
struct Refused {
    // Message shown to the user as it stands, after the path is prefixed by failureText.
    std::string message;
};
// A refused value with the path of the JSON value.
struct Failed {
    // Path such as "groups[3].ackCode"; for a single record it starts with a dot, which
    // failureText removes.
    std::string path;
    std::string message;
};

// The two directions for one field. read is the inverse of words; exportField also uses it to test
// whether the words round-trip.
struct Codec {
    // May give null, for a list byte that matches no item; read then refuses that null, so
    // exportField falls back to hex.
    std::function<json(In)> words;
    // Writes every byte of the field, or throws Refused.
    std::function<void(const json&, Out)> read;
};

// Lowercase, two digits per byte, high nibble first: {0x1F, 0xA0} gives "1fa0".
std::string hexOf(In bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Either case is accepted. The string needs exactly two digits per output byte, so an empty span
// takes only "". Nothing is written unless the whole string passes.
void readHex(const json& v, Out out) {
    if (!v.is_string()) {
        throw Refused{"expected " + std::to_string(out.size()) + " bytes as hex digits"};
    }
    const auto& s = v.get_ref<const std::string&>();
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        // The cast to unsigned char keeps tolower defined for bytes above 0x7F; those bytes then
        // fall outside 'a'..'f' and give -1.
        const int l = std::tolower(static_cast<unsigned char>(c));
        return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
    };
    if (s.size() != out.size() * 2 ||
        std::any_of(s.begin(), s.end(), [&](char c) { return nibble(c) < 0; })) {
        throw Refused{"expected " + std::to_string(out.size()) + " bytes as hex digits"};
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        // For "a0": 10 * 16 + 0 = 160.
        out[i] = static_cast<std::uint8_t>(nibble(s[2 * i]) * 16 + nibble(s[2 * i + 1]));
    }
}

// With toTerminator, the text stops at the first zero byte, or takes the whole span if there is
// none. Without it, every byte is kept, zeros included.
std::string chars(In bytes, bool toTerminator) {
    std::size_t n = bytes.size();
    if (toTerminator) {
        n = static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin());
    }
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

// The reference points into v, so it is valid only as long as v is.
const std::string& text(const json& v) {
    if (!v.is_string()) {
        throw Refused{"expected a text"};
    }
    return v.get_ref<const std::string&>();
}

// Texts travel as JSON strings, which hold printable characters only; other bytes go as hex.
void requirePrintable(std::string_view s) {
    // Allowed bytes are 0x20 to 0x7E, so a zero byte, a tab or any byte above 0x7E is refused.
    if (std::any_of(s.begin(), s.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u < 0x20 || u > 0x7E;
        })) {
        throw Refused{"only printable ASCII characters can be stored here"};
    }
}

// Copies s, then pads with pad up to the field's width. Callers check that s fits first, because a
// longer s would be cut at out.size().
void fill(Out out, std::string_view s, char pad) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(i < s.size() ? s[i] : pad);
    }
}

// For an empty or all-space string, find_last_not_of gives npos, and npos + 1 wraps to 0, so
// everything is erased.
std::string trimRight(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Fixed-width names padded with spaces: words trims the trailing spaces and read pads them back. A
// name holding a zero byte, or spaces it meant to keep at its end, does not round-trip, so
// exportField writes it as hex.
Codec nameCodec(std::string tooLong) {
    return {[](In b) { return json(trimRight(chars(b, false))); },
            [tooLong](const json& v, Out out) {
                const auto& s = text(v);
                if (s.size() > out.size()) {
                    throw Refused{tooLong};
                }
                requirePrintable(s);
                fill(out, s, ' ');
            }};
}

// Zero-terminated, zero-padded texts, limited to the smaller of maxLength and the width. A text
// that fills the whole width has no terminator, so chars takes every byte.
Codec textCodec(std::size_t maxLength, std::string tooLong) {
    return {[](In b) { return json(chars(b, true)); },
            [maxLength, tooLong](const json& v, Out out) {
                const auto& s = text(v);
                if (s.size() > std::min(maxLength, out.size())) {
                    throw Refused{tooLong};
                }
                requirePrintable(s);
                fill(out, s, '\0');
            }};
}

// Limits for dial-key codes. maxLength and exactLength count the characters as written, not as
// encoded.
struct CodedRules {
    std::size_t maxLength;
    std::string tooLong;
    std::string invalid;
    // 0 means there is no minimum; tooShort is used only when this is nonzero.
    std::size_t exactLength = 0;
    std::string tooShort = {};
};

// Stored codes are decoded by DecodeDigits for words. read checks, in order, too long, then too
// short, then IsDialKeyText, and only then encodes and zero-pads.
Codec codedCodec(CodedRules r) {
    return {[](In b) { return json(DecodeDigits(chars(b, true))); },
            [r](const json& v, Out out) {
                const auto& s = text(v);
                if (s.size() > std::min(r.maxLength, out.size())) {
                    throw Refused{r.tooLong};
                }
                if (r.exactLength != 0 && s.size() < r.exactLength) {
                    throw Refused{r.tooShort};
                }
                if (!IsDialKeyText(s)) {
                    throw Refused{r.invalid};
                }
                fill(out, EncodeDigits(s), '\0');
            }};
}

// Bytes are read big-endian. Only two-byte signed fields are sign-extended: {0xFF, 0xFE} gives -2
// when signed and 65534 otherwise.
std::int64_t valueOf(In b, bool isSigned) {
    std::uint32_t v = 0;
    for (std::uint8_t x : b) {
        v = (v << 8) | x;
    }
    if (isSigned && b.size() == 2) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    }
    return v;
}

// min and max are in JSON units, that is, after multiplying by scale. The same message may be
// given for more than one case.
struct NumberRules {
    std::int64_t min;
    std::int64_t max;
    std::string tooSmall;
    std::string tooLarge;
    std::string notNumber;
    // The JSON value is the stored value times scale.
    std::int64_t scale = 1;
    bool isSigned = false;
};

// words multiplies by scale. read checks the value is an integer, then checks the upper bound
// before the lower, then divides by scale with truncation. For a scale of 10, 57 is stored as 5,
// and that byte exports as 50.
Codec numberCodec(NumberRules r) {
    return {[r](In b) { return json(valueOf(b, r.isSigned) * r.scale); },
            [r](const json& v, Out out) {
                // A fraction such as 3.5, a string or null all get notNumber.
                if (!v.is_number_integer()) {
                    throw Refused{r.notNumber};
                }
                const std::int64_t n = v.get<std::int64_t>();
                if (n > r.max) {
                    throw Refused{r.tooLarge};
                }
                if (n < r.min) {
                    throw Refused{r.tooSmall};
                }
                // A negative n wraps through uint32: -2 becomes 0xFFFFFFFE, and a two-byte field
                // keeps FF FE.
                auto stored = static_cast<std::uint32_t>(n / r.scale);
                // Writes big-endian from the last byte backwards; bytes beyond the field's width
                // are dropped by the shift.
                for (std::size_t i = out.size(); i-- > 0;) {
                    out[i] = static_cast<std::uint8_t>(stored);
                    stored >>= 8;
                }
            }};
}

// Unsigned ranges follow the width: 1 byte gives 0..255, 2 gives 0..65535, 3 gives 0..16777215.
// Signed is always -32768..32767, since only SWord asks for it. All three messages are the same
// range text.
Codec plainNumber(std::size_t width, bool isSigned) {
    const std::int64_t max = isSigned ? 32767 : (std::int64_t{1} << (8 * width)) - 1;
    const std::int64_t min = isSigned ? -32768 : 0;
    const std::string range =
        "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    return numberCodec({min, max, range, range, range, 1, isSigned});
}

// A point's counts (its binary minimum, setpoints and resets). Their words are signed, or for
// a point whose counts are unsigned (an unsigned register, an RF power input) the count as the
// register holds it, 0 to 65535; either form is read back into the same two bytes.
constexpr std::array<std::string_view, 5> kCountFields = {
    "binMin", "binLowSetpoint", "binHighSetpoint", "binLowReset", "binHighReset"};
const std::string kCountRange = "expected a whole number from -32768 to 65535";

// Both forms accept -32768..65535 and write the same two bytes for -2 and 65534. Only words
// differs: FF FE reads as -2 when signed and 65534 when unsigned.
Codec countCodec(bool unsignedWords) {
    return numberCodec({-32768, 65535, kCountRange, kCountRange, kCountRange, 1, !unsignedWords});
}

// Reads the point type and the signed-range bit straight from the record at their field offsets,
// so it needs a full point record.
bool countsUnsigned(In record) {
    points::AnalogEntry e;
    e.pointType = record[point::pointType.info.offset];
    e.isSigned = (record[point::decimalCode.info.offset] & points::kSignedRangeBit) != 0;
    return points::CountsUnsigned(e);
}

// words gives true for any nonzero byte, but read writes only 1 or 0. A byte such as 2 therefore
// fails the round trip and exports as hex.
Codec boolCodec() {
    return {[](In b) { return json(b[0] != 0); },
            [](const json& v, Out out) {
                if (!v.is_boolean()) {
                    throw Refused{"expected true or false"};
                }
                out[0] = v.get<bool>() ? 1 : 0;
            }};
}

struct Item {
    std::string text;
    std::uint8_t value;
};

// For example: "Busy Low", "Busy High". This is used in refusals.
std::string itemList(const std::vector<Item>& items) {
    std::string s;
    for (const auto& i : items) {
        s += (s.empty() ? "" : ", ") + ("\"" + i.text + "\"");
    }
    return s;
}

// Takes the first exact, case-sensitive match. A value that is not a string is refused by text()
// with "expected a text".
std::uint8_t itemValue(const std::vector<Item>& items, const json& v) {
    const auto& s = text(v);
    for (const auto& i : items) {
        if (i.text == s) {
            return i.value;
        }
    }
    throw Refused{"\"" + s + "\" is not one of " + itemList(items)};
}

// Returns null when no item has the byte; reading that null back is refused.
json itemWords(const std::vector<Item>& items, std::uint8_t value) {
    for (const auto& i : items) {
        if (i.value == value) {
            return i.text;
        }
    }
    return nullptr;
}

// Single-byte choice: the byte is the value of the item whose text matches.
Codec listCodec(std::vector<Item> items) {
    return {[items](In b) { return itemWords(items, b[0]); },
            [items](const json& v, Out out) { out[0] = itemValue(items, v); }};
}

// One list item per byte of the field.
Codec listArrayCodec(std::vector<Item> items) {
    // An array of exactly out.size() entries. One unknown byte makes the whole field fail its
    // round trip and go as hex.
    return {[items](In b) {
                json a = json::array();
                for (std::uint8_t x : b) {
                    a.push_back(itemWords(items, x));
                }
                return a;
            },
            [items](const json& v, Out out) {
                if (!v.is_array() || v.size() != out.size()) {
                    throw Refused{"expected " + std::to_string(out.size()) + " entries"};
                }
                for (std::size_t i = 0; i < out.size(); ++i) {
                    out[i] = itemValue(items, v[i]);
                }
            }};
}

// Item i gets value i, in the array's order.
template <std::size_t N>
std::vector<Item> itemsOf(const std::array<std::string_view, N>& texts) {
    std::vector<Item> items;
    for (std::size_t i = 0; i < N; ++i) {
        items.push_back({std::string(texts[i]), static_cast<std::uint8_t>(i)});
    }
    return items;
}

Codec hexCodec() {
    return {[](In b) { return json(hexOf(b)); }, [](const json& v, Out out) { readHex(v, out); }};
}

// The four shift entries: the days by name and the start as "HH:MM".
Codec shiftsCodec() {
    return {[](In b) {
                const auto& dayNames = ShiftDialogBehaviour::kDayLabels;
                json a = json::array();
                for (std::size_t s = 0; s < general::kShiftCount; ++s) {
                    const auto* e = b.data() + s * general::kShiftEntrySize;
                    json dayList = json::array();
                    for (std::size_t d = 0; d < dayNames.size(); ++d) {
                        // Days come out in label order, whatever the order of the bits.
                        if ((e[general::kShiftDayMask] >> d) & 1u) {
                            dayList.push_back(dayNames[d]);
                        }
                    }
                    char start[8];
                    // %02X shows BCD as decimal digits: 0x23 and 0x45 give "23:45". A byte that is
                    // not BCD, such as 0x1A, shows "1A", which read refuses, so the field goes as
                    // hex.
                    std::snprintf(start, sizeof start, "%02X:%02X", e[general::kShiftHourBcd],
                                  e[general::kShiftMinuteBcd]);
                    a.push_back({{"days", dayList}, {"start", start}});
                }
                return a;
            },
            [](const json& v, Out out) {
                const auto& dayNames = ShiftDialogBehaviour::kDayLabels;
                if (!v.is_array() || v.size() != general::kShiftCount) {
                    throw Refused{"expected 4 shifts"};
                }
                for (std::size_t s = 0; s < general::kShiftCount; ++s) {
                    const json& e = v[s];
                    // e.size() == 2 together with the two contains checks means no other keys are
                    // allowed.
                    if (!e.is_object() || !e.contains("days") || !e.contains("start") ||
                        !e["days"].is_array() || e.size() != 2) {
                        throw Refused{"expected {\"days\": [...], \"start\": \"HH:MM\"}"};
                    }
                    std::uint8_t mask = 0;
                    for (const auto& d : e["days"]) {
                        auto it = std::find(dayNames.begin(), dayNames.end(),
                                            d.is_string() ? d.get<std::string>() : "");
                        if (it == dayNames.end()) {
                            throw Refused{"days are MON, TUE, WED, THU, FRI, SAT and SUN"};
                        }
                        // A repeated day just sets the same bit again. ["TUE", "MON"] reads fine
                        // and exports as ["MON", "TUE"].
                        mask |= static_cast<std::uint8_t>(1u << (it - dayNames.begin()));
                    }
                    const auto& start = text(e["start"]);
                    const auto digit = [&](std::size_t i) {
                        return std::isdigit(static_cast<unsigned char>(start[i])) != 0;
                    };
                    const bool shaped = start.size() == 5 && start[2] == ':' && digit(0) &&
                                        digit(1) && digit(3) && digit(4);
                    // Hour and minute are -1 when the text is not shaped like DD:DD, so the check
                    // below refuses it.
                    const int hour = shaped ? (start[0] - '0') * 10 + (start[1] - '0') : -1;
                    const int minute = shaped ? (start[3] - '0') * 10 + (start[4] - '0') : -1;
                    // Minutes may only be 0, 15, 30 or 45; hours 0 to 23.
                    if (hour < 0 || hour > 23 || minute < 0 || minute % 15 != 0 || minute > 45) {
                        throw Refused{"the start is HH:MM, 00:00 to 23:45 in steps of 15 minutes"};
                    }
                    auto* o = out.data() + s * general::kShiftEntrySize;
                    o[general::kShiftDayMask] = mask;
                    // Packs decimal into BCD: hour 23 becomes 2 * 16 + 3 = 0x23.
                    o[general::kShiftHourBcd] =
                        static_cast<std::uint8_t>((hour / 10) * 16 + hour % 10);
                    o[general::kShiftMinuteBcd] =
                        static_cast<std::uint8_t>((minute / 10) * 16 + minute % 10);
                }
            }};
}

// Slot choices in their listed order, followed by PROCESSOR, each mapped to the card code stored
// in the field.
std::vector<Item> cardItems() {
    std::vector<Item> items;
    for (std::size_t c = 0; c < hardware::kSlotChoiceCount; ++c) {
        items.push_back(
            {std::string(hardware::kSlotChoiceNames[c]), hardware::CardOfSlotChoice(c)});
    }
    items.push_back({"PROCESSOR", hardware::card::Processor});
    return items;
}

// JSON keys are field names with the first letter lowercased: "SiteName" becomes "siteName".
std::string keyOf(std::string_view name) {
    std::string k(name);
    if (!k.empty()) {
        k[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(k[0])));
    }
    return k;
}

// Used for fields that have no override, chosen by how the field is coded. The return after the
// switch covers a coding value outside the listed cases.
Codec defaultCodec(const FieldInfo& f) {
    switch (f.coding) {
        case Coding::Byte:
            return plainNumber(1, false);
        case Coding::Word:
            return plainNumber(2, false);
        case Coding::SWord:
            return plainNumber(2, true);
        case Coding::Word24:
            return plainNumber(3, false);
        case Coding::Name:
            return nameCodec("more than the " + std::to_string(f.width) + " allowable characters");
        case Coding::Text:
            return textCodec(f.width, "more than " + std::to_string(f.width) + " characters");
        case Coding::Coded:
            return codedCodec({f.width, "more than " + std::to_string(f.width) + " digits",
                               "Invalid digit found, use 0-9, *, #, A, B, C and D only."});
        case Coding::Bytes:
            return hexCodec();
    }
    return hexCodec();
}

// The editors' words for the fields that have them, with the editors' checks.
std::map<std::pair<BlockId, std::string_view>, Codec> buildOverrides() {
    using G = GeneralDialogBehaviour;
    using Gr = GroupDialogBehaviour;
    using P = PLCDialogBehaviour;
    // Turns the editors' string_view constants into owned messages.
    const auto s = [](std::string_view v) { return std::string(v); };
    std::map<std::pair<BlockId, std::string_view>, Codec> m;
    // Keys use the field names as FieldInfo gives them, before keyOf changes them.
    const auto gen = [&](std::string_view name, Codec c) {
        m[{BlockId::General, name}] = std::move(c);
    };
    const auto grp = [&](std::string_view name, Codec c) {
        m[{BlockId::Group, name}] = std::move(c);
    };
    gen("SiteName", nameCodec("The Site Name has more than the 16 allowable characters."));
    gen("ShiftChangeCode", codedCodec({7, s(ShiftDialogBehaviour::kTooManyDigits),
                                       s(ShiftDialogBehaviour::kInvalidDigit)}));
    // A value that is not a number gets the too-small message.
    gen("SlaveAddress", numberCodec({1, 255, s(P::kAddressTooSmall), s(P::kAddressTooLarge),
                                     s(P::kAddressTooSmall)}));
    gen("AccessCode", codedCodec({7, s(G::kAccessCodeTooLong), s(G::kAccessCodeInvalid)}));
    gen("SquelchPolarity", listCodec({{"Busy Low", 0}, {"Busy High", 1}}));
    gen("SecurityLevel", listCodec(itemsOf(G::kSecurityLabels)));
    {
        // Items 0 to 7 store bytes 1 to 8, and the never item stores 0.
        std::vector<Item> rings;
        for (std::size_t i = 0; i < 8; ++i) {
            rings.push_back({s(G::kRingsItems[i]), static_cast<std::uint8_t>(i + 1)});
        }
        rings.push_back({s(G::kRingsItems[G::kNeverIndex]), 0});
        gen("RingsBeforeAnswer", listCodec(rings));
    }
    gen("PrinterEnabled", boolCodec());
    gen("DialToneDetect", boolCodec());
    gen("SlaveBaudIndex", listCodec(itemsOf(P::kBaudItems)));
    gen("PrinterBaudIndex", listCodec(itemsOf(P::kBaudItems)));
    // The JSON value is the stored byte times G::kWarmupStepMs, and the 25..6375 bounds apply
    // before division.
    gen("RadioWarmup", numberCodec({25, 6375, s(G::kWarmupTooSmall), s(G::kWarmupTooLarge),
                                    s(G::kWarmupNotNumber), G::kWarmupStepMs}));
    gen("PulseDialling", boolCodec());
    gen("TempAckTime", numberCodec({1, 255, s(G::kTempAckTooSmall), s(G::kTempAckTooLarge),
                                    s(G::kTempAckNotNumber)}));
    gen("Shifts", shiftsCodec());
    gen("slotCardType", listArrayCodec(cardItems()));
    gen("TapPassword", textCodec(11, s(G::kTapPasswordTooLong)));
    gen("AnnounceNewOnly", boolCodec());
    // maxLength and exactLength are both 3, so exactly three characters are accepted.
    gen("ControlCode", codedCodec({3, s(G::kControlCodeTooLong), s(G::kControlCodeInvalid), 3,
                                   s(G::kControlCodeTooShort)}));

    grp("GroupName", nameCodec("The Group Name has more than the 16 allowable characters."));
    grp("AckCode", codedCodec({7, s(Gr::kAckTooLong), s(Gr::kAckInvalid)}));
    grp("InterrogateCode", codedCodec({7, s(Gr::kInterrogateTooLong), s(Gr::kInterrogateInvalid)}));
    grp("GroupEnabled", boolCodec());
    // Values under the minimum get the not-a-number message.
    grp("ShortCycles", numberCodec({0, 9, s(Gr::kShortCyclesNotNumber), s(Gr::kShortCyclesTooLarge),
                                    s(Gr::kShortCyclesNotNumber)}));
    grp("ShortTimer", numberCodec({0, 255, s(Gr::kShortTimerNotNumber), s(Gr::kShortTimerTooLarge),
                                   s(Gr::kShortTimerNotNumber)}));
    grp("LongTimer", numberCodec({0, 255, s(Gr::kLongTimerNotNumber), s(Gr::kLongTimerTooLarge),
                                  s(Gr::kLongTimerNotNumber)}));
    grp("ShiftDirectory", listArrayCodec(itemsOf(Gr::kDirectoryLabels)));
    grp("AutoAck", boolCodec());
    grp("AckRequest", boolCodec());

    {
        // Every byte value 0 to 255 that PointTypeName names becomes an item.
        std::vector<Item> types;
        for (int t = 0; t < 256; ++t) {
            std::string name = compare::PointTypeName(static_cast<std::uint8_t>(t));
            if (!name.empty()) {
                types.push_back({std::move(name), static_cast<std::uint8_t>(t)});
            }
        }
        m[{BlockId::Point, "pointType"}] = listCodec(types);
    }
    // Registered in the signed form; exportRecord swaps in the unsigned form for points whose
    // counts are unsigned.
    for (std::string_view count : kCountFields) {
        m[{BlockId::Point, count}] = countCodec(false);
    }
    m[{BlockId::Point, "latched"}] = boolCodec();
    m[{BlockId::Point, "disabled"}] = boolCodec();
    m[{BlockId::Point, "name"}] =
        nameCodec("The point name has more than the 16 allowable characters.");
    m[{BlockId::Point, "dtmfTag"}] = codedCodec({points::AlarmDialogBehaviour::kDtmfTagMaxLength,
                                                 s(points::AlarmDialogBehaviour::kDtmfTooLong),
                                                 s(points::AlarmDialogBehaviour::kDtmfInvalid)});
    return m;
}

// Overrides are built once, on the first call. Default codecs are made lazily and cached per block
// and field name. References stay valid because std::map nodes never move.
const Codec& codecOf(BlockId block, const FieldInfo& f) {
    static const auto overrides = buildOverrides();
    static std::map<std::pair<BlockId, std::string_view>, Codec> defaults;
    if (auto it = overrides.find({block, f.name}); it != overrides.end()) {
        return it->second;
    }
    auto [it, added] = defaults.try_emplace({block, f.name});
    if (added) {
        it->second = defaultCodec(f);
    }
    return it->second;
}

// The field's words when they give back exactly its bytes; its bytes as hex otherwise.
json exportField(const Codec& c, In bytes) {
    json w = c.words(bytes);
    try {
        std::vector<std::uint8_t> back(bytes.size(), 0);
        c.read(w, back);
        if (std::equal(back.begin(), back.end(), bytes.begin())) {
            return w;
        }
    } catch (const Refused&) {
    }
    return json{{"hex", hexOf(bytes)}};
}

// A one-key object {"hex": ...} is taken as raw bytes for any field, which is how exportField's
// fallback comes back in. Refusals gain the field's path.
void importField(const Codec& c, const json& v, Out out, const std::string& path) {
    try {
        if (v.is_object() && v.size() == 1 && v.contains("hex")) {
            readHex(v["hex"], out);
        } else {
            c.read(v, out);
        }
    } catch (const Refused& r) {
        throw Failed{path, r.message};
    }
}

// Fields come out in the record's layout order, which ordered_json keeps.
json exportRecord(BlockId block, In bytes) {
    json o = json::object();
    const bool unsignedCounts = block == BlockId::Point && countsUnsigned(bytes);
    static const Codec unsignedCount = countCodec(true);
    for (const auto& f : blockInfo(block).fields) {
        const bool count = unsignedCounts && std::find(kCountFields.begin(), kCountFields.end(),
                                                       f.name) != kCountFields.end();
        // Keys come from keyOf, and each field's bytes are its offset and width in the record.
        o[keyOf(f.name)] = exportField(count ? unsignedCount : codecOf(block, f),
                                       bytes.subspan(f.offset, f.width));
    }
    // Only equal, non-empty text codes are moved to hex. A code already in hex is not a string and
    // is left alone.
    if (block == BlockId::Group) {
        // Equal codes would be refused on the way back in: the second travels as bytes.
        const json& ack = o["ackCode"];
        const json& interrogate = o["interrogateCode"];
        if (ack.is_string() && interrogate.is_string() && !ack.get<std::string>().empty() &&
            ack == interrogate) {
            o["interrogateCode"] =
                json{{"hex", hexOf(bytes.subspan(group::InterrogateCode.info.offset,
                                                 group::InterrogateCode.info.width))}};
        }
    }
    return o;
}

// A non-object reports at path; a missing key reports at path.key.
const json& member(const json& o, std::string_view key, const std::string& path) {
    if (!o.is_object()) {
        throw Failed{path, "expected an object"};
    }
    auto it = o.find(std::string(key));
    if (it == o.end()) {
        throw Failed{path + "." + std::string(key), "missing"};
    }
    return *it;
}

// Reports the first key, in document order, that is not in keys.
void noOtherKeys(const json& o, const std::vector<std::string>& keys, const std::string& path) {
    if (!o.is_object()) {
        throw Failed{path, "expected an object"};
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
            throw Failed{path + "." + it.key(), "not a key of this record"};
        }
    }
}

// Every field is required and is read in layout order; the first refusal stops. bytes may be
// partly written when it throws, and callers then discard them.
void importRecord(BlockId block, const json& o, Out bytes, const std::string& path) {
    std::vector<std::string> keys;
    for (const auto& f : blockInfo(block).fields) {
        const std::string key = keyOf(f.name);
        keys.push_back(key);
        importField(codecOf(block, f), member(o, key, path), bytes.subspan(f.offset, f.width),
                    path + "." + key);
    }
    if (block == BlockId::Group) {
        // Compares the JSON values, so an interrogate code given as hex never equals a text ack
        // code. Both keys exist here, because member required them above.
        const json& ack = o["ackCode"];
        if (ack.is_string() && !ack.get<std::string>().empty() && ack == o["interrogateCode"]) {
            throw Failed{path + ".ackCode", std::string(GroupDialogBehaviour::kCodesEqual)};
        }
    }
    // Runs last, so a missing or refused field is reported before an unknown key.
    return noOtherKeys(o, keys, path);
}

// ---- Directories: the lines as the directory window lists them ----

class CollectingPrompter : public Prompter {
  public:
    std::vector<std::string> texts;
    Answer show(const Message& m) override {
        texts.push_back(m.text);
        return m.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
    DiscardAnswer confirmDiscard(const std::string&) override { return DiscardAnswer::Keep; }
};

// Joins the row's segment texts and drops leading and trailing spaces; a row of spaces becomes "".
std::string listedLine(const DecodedDirectory& dir, std::size_t l) {
    std::string t;
    for (const auto& s : ListingRowOf(dir, l).segments) {
        t += s.text;
    }
    const auto b = t.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : trimRight(t.substr(b));
}

// A listed line back into the line editor's form: each label starts a command, the text up
// to the next label is its value.
LineEditBuffer parseListedLine(const std::string& line) {
    // The line is matched with a space in front, so the first label must match at position 0,
    // space included.
    const std::string t = " " + line;
    LineEditBuffer buffer;
    std::size_t count = 0;
    std::size_t i = 0;
    // The longest label matching at position at, so a label that is a prefix of another does not
    // cut it short.
    const auto labelAt = [&](std::size_t at) -> const CommandInfo* {
        const CommandInfo* best = nullptr;
        for (const auto& c : DirCommands()) {
            if (t.compare(at, c.label.size(), c.label) == 0 &&
                (best == nullptr || c.label.size() > best->label.size())) {
                best = &c;
            }
        }
        return best;
    };
    // Each label starts a command, and its value runs up to the next position where any label
    // matches. With labels L1 and L2, " L1abcL2" gives L1 with "abc", then L2 with "".
    while (i < t.size()) {
        const CommandInfo* c = labelAt(i);
        if (c == nullptr) {
            throw Refused{"the line must start with a command such as [DIAL]"};
        }
        // Checked before the next command is stored, so at most kLineCommands fit.
        if (count == kLineCommands) {
            throw Refused{"a line holds at most 12 commands"};
        }
        i += c->label.size();
        std::size_t e = i;
        while (e < t.size() && labelAt(e) == nullptr) {
            ++e;
        }
        buffer.commands[count] = c->command;
        buffer.values[count] = t.substr(i, e - i);
        ++count;
        i = e;
    }
    return buffer;
}

// Builds a directory from its listed lines. Each line is parsed, then validated as the line editor
// would, converted, and checked against the width. The whole directory is then checked for
// capacity and encoded, and the tail fills the bytes after the encoding. "letter" is allowed but
// not read. Lines that are not given stay as DecodedDirectory leaves them.
DirectoryRecord directoryFromWords(const json& o, const std::string& path) {
    const json& lines = member(o, "lines", path);
    const json& tail = member(o, "tail", path);
    noOtherKeys(o, {"letter", "lines", "tail"}, path);
    if (!lines.is_array() || lines.size() > kDirectoryLines) {
        throw Failed{path + ".lines", "expected at most 20 lines"};
    }
    DecodedDirectory dir;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::string linePath = path + ".lines[" + std::to_string(l) + "]";
        try {
            LineEditBuffer buffer = parseListedLine(text(lines[l]));
            if (buffer.empty()) {
                throw Refused{"a line holds at least one command"};
            }
            CollectingPrompter prompter;
            if (!ValidateLine(buffer, prompter).accepted) {
                throw Refused{prompter.texts.empty() ? std::string("the line is refused")
                                                     : prompter.texts.front()};
            }
            // LineFromBuffer writes straight into the directory's line l.
            if (!LineFromBuffer(buffer, dir.lines[l])) {
                throw Refused{"the line does not fit"};
            }
            // A true result means the line had to be cut, which is refused instead.
            if (CutLineToWidth(dir.lines[l])) {
                throw Refused{std::string(kLineTooWide)};
            }
        } catch (const Refused& r) {
            throw Failed{linePath, r.message};
        }
    }
    CollectingPrompter prompter;
    if (CheckDirectoryCapacity(dir, prompter)) {
        throw Failed{path + ".lines",
                     prompter.texts.empty() ? std::string("too long") : prompter.texts.front()};
    }
    DirectoryRecord record = EncodeDirectory(dir);
    const std::size_t used = std::min(EncodedLength(dir), record.size());
    // The bytes after the terminator; when the lines were edited they no longer fit exactly,
    // and are cut or zero-filled.
    const std::size_t given = tail.is_string() ? tail.get_ref<const std::string&>().size() / 2 : 0;
    std::vector<std::uint8_t> rest(given);
    try {
        readHex(tail, rest);
    } catch (const Refused& r) {
        throw Failed{path + ".tail", "expected hex digits"};
    }
    // Extra tail bytes are dropped; missing ones leave what EncodeDirectory put there.
    std::copy_n(rest.begin(), std::min(rest.size(), record.size() - used),
                record.begin() + static_cast<std::ptrdiff_t>(used));
    return record;
}

// bytes must be no longer than a DirectoryRecord. The lines and tail are kept only when
// directoryFromWords rebuilds exactly the same record; otherwise the record goes as letter plus
// hex.
json exportDirectory(std::size_t index, In bytes) {
    DirectoryRecord record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    const DecodedDirectory dir = DecodeDirectory(record);
    json o = {{"letter", std::string(1, DirectoryLetter(index))}};
    json lines = json::array();
    for (std::size_t l = 0; l < dir.lineCount() && l < kDirectoryLines; ++l) {
        lines.push_back(listedLine(dir, l));
    }
    const std::size_t used = std::min(EncodedLength(dir), record.size());
    o["lines"] = lines;
    o["tail"] = hexOf(In(record).subspan(used));
    try {
        if (directoryFromWords(o, "") == record) {
            return o;
        }
    } catch (const Failed&) {
    }
    return {{"letter", std::string(1, DirectoryLetter(index))}, {"hex", hexOf(bytes)}};
}

// Any object containing "hex" is the raw form. Then only letter and hex may appear, and hex must
// hold exactly the record's size.
DirectoryRecord importDirectory(const json& o, const std::string& path) {
    if (o.is_object() && o.contains("hex")) {
        noOtherKeys(o, {"letter", "hex"}, path);
        DirectoryRecord record{};
        try {
            readHex(o["hex"], record);
        } catch (const Refused& r) {
            throw Failed{path + ".hex", r.message};
        }
        return record;
    }
    if (!o.is_object()) {
        throw Failed{path, "expected an object"};
    }
    return directoryFromWords(o, path);
}

// The path here has no leading dot, since these keys sit at the document's top.
const json& arrayOf(const json& doc, std::string_view key, std::size_t size) {
    const json& a = member(doc, key, "");
    if (!a.is_array() || a.size() != size) {
        throw Failed{std::string(key), "expected " + std::to_string(size) + " entries"};
    }
    return a;
}

// For example, at("groups", 3) gives "groups[3]".
std::string at(std::string_view key, std::size_t i) {
    return std::string(key) + "[" + std::to_string(i) + "]";
}

// Slots are numbered from 1, except the processor slot.
std::string slotName(std::size_t slot) {
    return slot == kProcessorSlotIndex ? std::string("processor") : std::to_string(slot + 1);
}

// ".ackCode: missing" becomes "ackCode: missing"; a path of "" gives ": message".
std::string failureText(const Failed& f) {
    std::string where = f.path;
    if (!where.empty() && where[0] == '.') {
        where.erase(0, 1);
    }
    return where + ": " + f.message;
}

// ---- Reading the text: bounded, and every key once ----

constexpr std::size_t kMaxDepth = 16;
// A whole configuration holds about 10,000 values, a record at most 33 keys. The keys of an
// object are kept in order and looked up one by one, so their number is what bounds the time.
constexpr std::size_t kMaxValues = 100'000;
constexpr std::size_t kMaxKeys = 256;

// Parses the text, refusing while it reads what no configuration holds, before it can take
// memory or time: nesting deeper than kMaxDepth, more than kMaxValues values or kMaxKeys keys
// in one object, and a key given twice in one object (the last would silently win). Throws
// Failed with the JSON path.
json parseBounded(std::string_view text) {
    // One entry per open object or array, used both for the limits and to name the JSON path of a
    // refusal.
    struct Level {
        bool array = false;
        std::size_t count = 0;  // elements begun, in an array
        std::string key;        // the current key, in an object
        std::set<std::string> keys;
    };
    std::vector<Level> levels;
    std::size_t values = 0;
    // An array contributes the index of the element most recently begun; an object contributes its
    // current key.
    const auto where = [&] {
        std::string path;
        for (const auto& l : levels) {
            if (l.array && l.count > 0) {
                path += "[" + std::to_string(l.count - 1) + "]";
            } else if (!l.array && !l.key.empty()) {
                path += "." + l.key;
            }
        }
        return path;
    };
    // Counts every value and container, and bumps the enclosing array's count first, so where()
    // already names the new element.
    const auto begin = [&] {
        if (!levels.empty() && levels.back().array) {
            ++levels.back().count;
        }
        if (++values > kMaxValues) {
            throw Failed{where(), "more values than any configuration holds"};
        }
    };
    // A Failed thrown here leaves json::parse as it is, so callers catch it apart from
    // json::exception. Returning true keeps every value.
    const json::parser_callback_t check = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                begin();
                // Checked after counting, so at most kMaxDepth containers are open at once.
                if (levels.size() >= kMaxDepth) {
                    throw Failed{where(), "nested deeper than any configuration"};
                }
                levels.push_back({event == json::parse_event_t::array_start, 0, {}, {}});
                break;
            case json::parse_event_t::key: {
                Level& l = levels.back();
                // On a key event, parsed holds the key as a string.
                l.key = parsed.get<std::string>();
                if (!l.keys.insert(l.key).second) {
                    throw Failed{where(), "given twice"};
                }
                if (l.keys.size() > kMaxKeys) {
                    throw Failed{where(), "more keys than any record holds"};
                }
                break;
            }
            case json::parse_event_t::value:
                begin();
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                levels.pop_back();
                break;
        }
        return true;
    };
    return json::parse(text.begin(), text.end(), check);
}

// Refusals quote the document (its keys, its values): never its control characters.
template <typename Result>
Result refused(std::string_view error) {
    // Result must be an aggregate whose first member is an optional, left empty here.
    return {std::nullopt, ShowableText(error)};
}

}  // namespace

namespace {

// Keys are written in this order: format, version, general, groups, directories, points and
// hardware. Import looks them up by name, so the order it meets them in does not matter.
json exportDocument(const ConfigImage& image) {
    json doc;
    doc["format"] = kFormat;
    doc["version"] = kVersion;
    doc["general"] = exportRecord(BlockId::General, image.record(BlockId::General, 0).bytes());
    json groups = json::array();
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        groups.push_back(exportRecord(BlockId::Group, image.group(g).bytes()));
    }
    doc["groups"] = groups;
    json dirs = json::array();
    for (std::size_t d = 0; d < kDirectoryCount; ++d) {
        dirs.push_back(exportDirectory(d, image.directory(d).bytes()));
    }
    doc["directories"] = dirs;
    json pts = json::array();
    for (std::size_t p = 0; p < kPointCount; ++p) {
        pts.push_back(exportRecord(BlockId::Point, image.point(p).bytes()));
    }
    doc["points"] = pts;
    json slots = json::array();
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        json ports = json::array();
        for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
            ports.push_back(exportRecord(BlockId::Hardware, image.port(s, p).bytes()));
        }
        // The slot name is for reading only; import allows the key but does not read it.
        slots.push_back({{"slot", slotName(s)}, {"ports", ports}});
    }
    doc["hardware"] = slots;
    return doc;
}

// One line per value: the head, then the keys and (from 1) the positions down to it.
void addLines(const std::string& head, const json& v, std::string& out) {
    // With head "General:" and {"siteName": "X"}, this gives the line General: siteName "X". Empty
    // objects and arrays print as {} and [].
    if (v.is_object() && !v.empty()) {
        for (const auto& [key, item] : v.items()) {
            addLines(head + " " + key, item, out);
        }
    } else if (v.is_array() && !v.empty()) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            addLines(head + " " + std::to_string(i + 1), v[i], out);
        }
    } else {
        out += head + " " + v.dump() + "\n";
    }
}

}  // namespace

// Indented by two, with a final newline.
std::string ExportJson(const ConfigImage& image) {
    return exportDocument(image).dump(2) + "\n";
}

// The same document as ExportJson, flattened to one line per value. Each line starts with the
// record's place name, and the slot names and the format keys are left out.
std::string ExportLines(const ConfigImage& image) {
    const json doc = exportDocument(image);
    std::string out;
    addLines("General:", doc["general"], out);
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        addLines(compare::PlaceOf(BlockId::Group, g) + ":", doc["groups"][g], out);
    }
    for (std::size_t d = 0; d < kDirectoryCount; ++d) {
        json dir = doc["directories"][d];
        dir.erase("letter");  // the place names it
        addLines(compare::PlaceOf(BlockId::Directory, d) + ":", dir, out);
    }
    for (std::size_t p = 0; p < kPointCount; ++p) {
        addLines(compare::PlaceOf(BlockId::Point, p) + ":", doc["points"][p], out);
    }
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
            // Hardware places are numbered across slots: slot s, port p is s * kPortsPerSlot + p.
            addLines(compare::PlaceOf(BlockId::Hardware, s * kPortsPerSlot + p) + ":",
                     doc["hardware"][s]["ports"][p], out);
        }
    }
    return out;
}

// Checks the size, then parses under bounds, then checks the format and the version, then reads
// every section in document order. The image is local and is returned only when every section has
// been read, so a refusal leaves nothing half applied.
ImportResult ImportJson(std::string_view textIn) {
    using R = ImportResult;
    if (textIn.size() > kMaxImportBytes) {
        return refused<R>(kTooLarge);
    }
    json doc;
    try {
        doc = parseBounded(textIn);
    } catch (const Failed& f) {
        return refused<R>(failureText(f));
    } catch (const json::exception& e) {
        // Not only syntax: a number too large for any type ("1e999") is refused here too.
        return refused<R>(std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormat) {
        return refused<R>("not a VYL configuration: \"format\" must be \"" + std::string(kFormat) +
                          "\"");
    }
    // The version must be an integer, so 1.0 is refused even when it compares equal.
    if (!doc.contains("version") || !doc["version"].is_number_integer() ||
        doc["version"] != kVersion) {
        return refused<R>("version " +
                          (doc.contains("version") ? doc["version"].dump() : "(none)") +
                          " of the configuration format is not known; this program reads "
                          "version " +
                          std::to_string(kVersion));
    }
    ConfigImage image;
    try {
        // Runs before the sections, so an unknown top-level key is reported first.
        noOtherKeys(doc,
                    {"format", "version", "general", "groups", "directories", "points", "hardware"},
                    "");
        importRecord(BlockId::General, member(doc, "general", ""), image.general().bytes(),
                     "general");
        const json& groups = arrayOf(doc, "groups", kGroupCount);
        for (std::size_t g = 0; g < kGroupCount; ++g) {
            importRecord(BlockId::Group, groups[g], image.group(g).bytes(), at("groups", g));
        }
        const json& dirs = arrayOf(doc, "directories", kDirectoryCount);
        for (std::size_t d = 0; d < kDirectoryCount; ++d) {
            const auto record = importDirectory(dirs[d], at("directories", d));
            // The directory's bytes are copied in whole, tail included.
            std::copy(record.begin(), record.end(), image.directory(d).bytes().begin());
        }
        const json& pts = arrayOf(doc, "points", kPointCount);
        for (std::size_t p = 0; p < kPointCount; ++p) {
            importRecord(BlockId::Point, pts[p], image.point(p).bytes(), at("points", p));
        }
        const json& slots = arrayOf(doc, "hardware", kSlotCount);
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            const std::string path = at("hardware", s);
            noOtherKeys(slots[s], {"slot", "ports"}, path);
            const json& ports = member(slots[s], "ports", path);
            // The message says 16 entries; the check is against kPortsPerSlot.
            if (!ports.is_array() || ports.size() != kPortsPerSlot) {
                throw Failed{path + ".ports", "expected 16 entries"};
            }
            for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
                importRecord(BlockId::Hardware, ports[p], image.port(s, p).bytes(),
                             path + ".ports[" + std::to_string(p) + "]");
            }
        }
    } catch (const Failed& f) {
        return refused<R>(failureText(f));
    } catch (const json::exception& e) {
        // Type errors that the checks above let through land here.
        return refused<R>(std::string("not a VYL configuration: ") + e.what());
    }
    return {image, {}};
}

namespace {

// The blocks that this exchange can write and read.
bool exchanged(BlockId block) {
    return block == BlockId::General || block == BlockId::Group || block == BlockId::Directory ||
           block == BlockId::Point || block == BlockId::Hardware;
}

}  // namespace

// Returns an empty string for other blocks. bytes are zero-padded or cut to the record size, and a
// directory's letter comes from index modulo kDirectoryCount.
std::string ExportRecordJson(BlockId block, std::size_t index, In bytes) {
    if (!exchanged(block)) {
        return {};
    }
    std::vector<std::uint8_t> record(blockInfo(block).recordSize, 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    const json o = block == BlockId::Directory ? exportDirectory(index % kDirectoryCount, record)
                                               : exportRecord(block, record);
    return o.dump(2) + "\n";
}

RecordImportResult ImportRecordJson(BlockId block, std::string_view text) {
    using R = RecordImportResult;
    if (!exchanged(block)) {
        // Returned as it stands, without going through ShowableText.
        return {std::nullopt, "not a record of the configuration"};
    }
    if (text.size() > kMaxImportBytes) {
        return refused<R>(kTooLarge);
    }
    json o;
    try {
        o = parseBounded(text);
    } catch (const Failed& f) {
        return refused<R>(failureText(f));
    } catch (const json::exception& e) {
        return refused<R>(std::string("not valid JSON: ") + e.what());
    }
    // Zero-filled first, so any byte that no field covers stays zero.
    std::vector<std::uint8_t> record(blockInfo(block).recordSize, 0);
    try {
        if (block == BlockId::Directory) {
            // Takes either the raw hex form or the listed lines, as for a whole document.
            const DirectoryRecord dir = importDirectory(o, "");
            std::copy(dir.begin(), dir.end(), record.begin());
        } else {
            importRecord(block, o, record, "");
        }
    } catch (const Failed& f) {
        return refused<R>(failureText(f));
    } catch (const json::exception& e) {
        return refused<R>(std::string("not a VYL configuration: ") + e.what());
    }
    return {record, {}};
}

}  // namespace vyl::exchange
