/*
 * Builds the warnings report by running five check sections in a fixed order (general, groups,
 * points, directories, stored values), each of which reports its lines through an Emit callback.
 * GenerateWarnings feeds those lines into a PageWalker for the requested page and puts two blank
 * lines after each section that produced any. WarningLines runs the same sections and keeps only
 * the lines. The checks read the image and change nothing.
 */
#include "reports/Warnings.h"

#include <array>
#include <functional>
#include <optional>

#include "directories/DigitCoding.h"
#include "directories/Directory.h"
#include "points/PointDefaults.h"
#include "points/PointSources.h"
#include "reports/StoredValues.h"

namespace vyl::reports {

namespace {

using Emit = std::function<void(std::string_view)>;

bool allSpaces(const std::string& s) {
    return s.find_first_not_of(' ') == std::string::npos;
}

std::string groupLabel(std::size_t g) {
    return "Group " + std::to_string(g + 1);
}

std::string directoryLabel(std::size_t d) {
    return std::string("Directory ") + DirectoryLetter(d);
}

std::string lineLabel(std::size_t d, std::size_t line) {
    return directoryLabel(d) + ", Line " + std::to_string(line + 1);
}

std::span<const std::uint8_t> directoryText(const ConfigImage& image, std::size_t d) {
    return image.directory(d).get(directory::text);
}

bool directoryEmpty(const ConfigImage& image, std::size_t d) {
    const auto t = directoryText(image, d);
    // A directory counts as empty when its text ends or breaks to a new line at its very first
    // byte.
    return t[0] == 0 || t[0] == '&';
}

bool pointEnabled(ConstRecordRef p) {
    return p.get(point::disabled) == 0;
}

void generalChecks(const ConfigImage& image, const Emit& emit) {
    const auto g = image.general();
    const std::uint8_t level = g.get(general::SecurityLevel);
    // Level 0 needs no access code.
    if (level != 0 && g.get(general::AccessCode).empty()) {
        // One digit, as the General section shows the level.
        const char digit = static_cast<char>('0' + (level + 1) % 10);
        emit(std::string("Security level in General is ") + digit +
             " but there is no Access Code.");
    }
    if (allSpaces(g.get(general::SiteName))) {
        emit("There is no Site Name in the General section.");
    }
}

void groupChecks(const ConfigImage& image, const Emit& emit) {
    static constexpr std::array<std::string_view, 4> kShiftTexts = {
        ", Shift 1 uses directory ", ", Shift 2 uses directory ", ", Shift 3 uses directory ",
        ", Shift 4 uses directory "};
    for (std::size_t gi = 0; gi < kGroupCount; ++gi) {
        const auto g = image.group(gi);
        const std::string label = groupLabel(gi);
        // A disabled group only gets the test for enabled points that count for it, with at most
        // one line, and skips the group's other checks.
        if (g.get(group::GroupEnabled) == 0) {
            for (std::size_t p = 0; p < kPointCount; ++p) {
                const auto pt = image.point(p);
                // A point counts for one group only, the highest bit of its mask: mask 0b101
                // counts for index 2, so it is reported only under Group 3.
                if (pointEnabled(pt) && GroupUsedByMask(pt.get(point::groupMask)) == gi) {
                    emit(label + " is disabled but has enabled Points using it.");
                    break;
                }
            }
            continue;
        }
        if (g.get(group::AckCode).empty()) {
            emit(label + " does not have an acknowledge code.");
        }
        if (g.get(group::InterrogateCode).empty()) {
            emit(label + " does not have an interrogate code.");
        }
        const auto shifts = g.get(group::ShiftDirectory);
        // Each entry is one shift's directory byte, in shift order, matching kShiftTexts.
        for (std::size_t s = 0; s < shifts.size(); ++s) {
            const std::size_t d = shifts[s];
            // Loading keeps these to 0-5; anything else names no directory.
            if (d < kDirectoryCount && directoryEmpty(image, d)) {
                emit(label + std::string(kShiftTexts[s]) + DirectoryLetter(d) + " which is empty.");
            }
        }
        if (g.get(group::ShortTimer) == 0) {
            emit(label + " Short Timer is set to zero.");
        }
        if (g.get(group::ShortCycles) == 0) {
            emit(label + " Short Cycles is set to zero.");
        }
        if (g.get(group::LongTimer) == 0) {
            emit(label + " Long Timer is set to zero.");
        }
        if (allSpaces(g.get(group::GroupName))) {
            emit(label + " does not have a name.");
        }
    }
}

// A port of a card or of the processor serves one point: two enabled points on one are
// named, the later one with the first that uses the port.
void sharedSourceChecks(const ConfigImage& image, const Emit& emit) {
    // One entry per port of every slot; slots are numbered from 1, so slot 2, port 3 lands at
    // kPortsPerSlot + 3.
    std::array<std::optional<std::size_t>, kSlotCount * kPortsPerSlot> firstUser{};
    for (std::size_t p = 0; p < kPointCount; ++p) {
        const auto pt = image.point(p);
        // Disabled points and points with no hardware source take no part.
        const auto source = pointEnabled(pt) ? points::HardwareSourceOf(pt, image) : std::nullopt;
        if (!source) {
            continue;
        }
        auto& first = firstUser[(std::size_t{source->slot} - 1) * kPortsPerSlot + source->port];
        if (!first) {
            first = p;
            continue;
        }
        // The source kind is derived from the first user, not the later point; a third point on
        // the same port gives its own line, again naming the first.
        const std::uint8_t t = points::derivePointType(image.point(*first), image);
        emit("Point " + std::to_string(*first + 1) + " and Point " + std::to_string(p + 1) +
             " share " + points::SourceName(*source) + " (" + std::string(points::SourceKind(t)) +
             "), which can serve only one point.");
    }
}

void pointChecks(const ConfigImage& image, const Emit& emit) {
    bool anyEnabled = false;
    // The scan stops at the first enabled point.
    for (std::size_t p = 0; p < kPointCount && !anyEnabled; ++p) {
        anyEnabled = pointEnabled(image.point(p));
    }
    if (!anyEnabled) {
        emit("There are no points enabled - no alarm reporting will occur.");
    }
    for (std::size_t p = 0; p < kPointCount; ++p) {
        const auto pt = image.point(p);
        if (pointEnabled(pt) && allSpaces(pt.get(point::name))) {
            emit("Point " + std::to_string(p + 1) + " does not have a name.");
        }
    }
    sharedSourceChecks(image, emit);
}

// A command with its argument as it is stored, and the directory line it is on.
struct StoredCommand {
    char letter;
    std::string argument;
    std::size_t line;
};

// Parses the directory text up to a zero byte or its end: each '&' starts the next line (counted
// from 0), bytes outside a command are skipped, and an argument runs until zero, '&' or the next
// command letter.
std::vector<StoredCommand> storedCommands(std::span<const std::uint8_t> text) {
    std::vector<StoredCommand> out;
    std::size_t line = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] != 0) {
        const std::uint8_t b = text[i];
        if (b == '&') {
            ++line;
            ++i;
            continue;
        }
        if (!IsCommandLetter(b)) {
            ++i;
            continue;
        }
        StoredCommand c{static_cast<char>(b), {}, line};
        ++i;
        while (i < text.size() && text[i] != 0 && text[i] != '&' &&
               (!IsCommandLetter(text[i]) || text[i] == static_cast<std::uint8_t>('X'))) {
            c.argument += static_cast<char>(text[i]);
            ++i;
        }
        out.push_back(std::move(c));
    }
    return out;
}

// The default-value tests compare with what the directory editor inserts for a new command.
std::string_view defaultOf(DirCommand c) {
    const CommandInfo* info = FindDirCommand(c);
    // A command with no entry gets an empty default, which then matches only an empty argument.
    return info != nullptr ? info->defaultArgument : std::string_view{};
}

// Returns the text that follows the line label, or an empty string for no warning. Dial, DTMF,
// Patch and TAP arguments are decoded before the tests; 2 Tone, 5 Tone and Wait compare the stored
// bytes with the editor's default.
std::string argumentMessage(const StoredCommand& c) {
    using enum DirCommand;
    const auto cmd = static_cast<DirCommand>(c.letter);
    switch (cmd) {
        case Dial: {
            const std::string a = DecodeDigits(c.argument);
            // The default is tested first, so "0000" is reported as the default and not as too
            // short.
            if (a == "0000") {
                return " has a Dial command with the default value '0000'.";
            }
            if (a.empty()) {
                return " has a Dial command without any numbers.";
            }
            // For example, five decoded digits such as "55512" are reported as too short; seven or
            // more pass.
            if (a.size() < 7) {
                return " has a Dial command with less than 7 digits.";
            }
            return {};
        }
        case Dtmf:
        case Patch: {
            const std::string a = DecodeDigits(c.argument);
            const std::string what = cmd == Dtmf ? "DTMF" : "Patch";
            if (a == "0000") {
                return " contains a " + what + " command with the default value '0000'.";
            }
            if (a.empty()) {
                return " contains a " + what + " command with no digits.";
            }
            return {};
        }
        case Tap: {
            const std::string a = DecodeTap(c.argument);
            if (a == "0000") {
                return " contains a TAP paging command with the default value '0000'.";
            }
            if (a.empty()) {
                return " contains a TAP paging command with no digits.";
            }
            return {};
        }
        case TwoTone:
            // The message quotes the argument exactly as stored.
            if (c.argument == defaultOf(TwoTone)) {
                return " contains a 2 Tone paging command with the default value '" + c.argument +
                       "'.";
            }
            return {};
        case FiveTone:
            if (c.argument == defaultOf(FiveTone)) {
                return " contains a 5 Tone paging command with the default value '" + c.argument +
                       "'.";
            }
            return {};
        case Wait:
            if (c.argument == defaultOf(Wait)) {
                return " contains a Wait command with the default value '" + c.argument + "'.";
            }
            // Tested after the default, so an empty default gives the default message instead.
            if (c.argument.empty()) {
                return " contains a Wait command with no value.";
            }
            return {};
        default:
            return {};
    }
}

// For example, n = 2 gives " has 2" followed by the plural text.
std::string plural(std::size_t n, std::string_view one, std::string_view many) {
    return " has " + std::to_string(n) + std::string(n == 1 ? one : many);
}

void directoryChecks(const ConfigImage& image, const Emit& emit) {
    for (std::size_t d = 0; d < kDirectoryCount; ++d) {
        const auto text = directoryText(image, d);
        // Only the first byte is tested: any text beginning with the Auto Ack letter is reported.
        if (text[0] == static_cast<std::uint8_t>(DirCommand::AutoAck)) {
            emit(directoryLabel(d) +
                 " has Auto Ack as the only entry - no alarms will be reported.");
        }
        const auto commands = storedCommands(text);
        for (const auto& c : commands) {
            const std::string m = argumentMessage(c);
            if (!m.empty()) {
                emit(lineLabel(d, c.line) + m);
            }
        }
        // TAP count, then Dial and TAP order, line by line. Lines are counted over the whole
        // record, past the terminating zero too, and every command letter counts, the Auto
        // Ack letter inside an argument as well.
        std::vector<std::vector<char>> lines(1);
        // lines starts with one entry, so line numbers count from 0 here as they do in
        // StoredCommand.
        for (const std::uint8_t byte : text) {
            if (byte == '&') {
                lines.emplace_back();
            } else if (IsCommandLetter(byte)) {
                lines.back().push_back(static_cast<char>(byte));
            }
        }
        for (std::size_t l = 0; l < lines.size(); ++l) {
            std::size_t taps = 0;
            for (char letter : lines[l]) {
                taps += letter == static_cast<char>(DirCommand::Tap) ? 1u : 0u;
            }
            // A line holding three TAP letters reads "contains 3 TAP paging commands."
            if (taps > 1) {
                emit(lineLabel(d, l) + " contains " + std::to_string(taps) +
                     " TAP paging commands.");
            }
        }
        for (std::size_t l = 0; l < lines.size(); ++l) {
            auto seq = lines[l];
            // Only the first kLineCommands letters of a line take part in the order test.
            if (seq.size() > kLineCommands) {
                seq.resize(kLineCommands);
            }
            std::size_t taps = 0;
            std::size_t tapAt = 0;
            for (std::size_t k = 0; k < seq.size(); ++k) {
                if (seq[k] == static_cast<char>(DirCommand::Tap)) {
                    ++taps;
                    tapAt = k;
                }
            }
            // Only lines that begin with Dial and have exactly one TAP among the kept letters are
            // tested.
            if (taps != 1 || seq.empty() || seq[0] != static_cast<char>(DirCommand::Dial)) {
                continue;
            }
            // Dial, Wait, TAP gives tapAt 2: "has 1 command between"; Dial, TAP, Wait, Wait gives
            // "has 2 commands following"; Dial, TAP alone gives nothing.
            if (tapAt != 1) {
                emit(lineLabel(d, l) + plural(tapAt - 1,
                                              " command between the Dial and TAP commands.",
                                              " commands between the Dial and TAP commands."));
            } else if (seq.size() > 2) {
                emit(lineLabel(d, l) + plural(seq.size() - 2, " command following the TAP command.",
                                              " commands following the TAP command."));
            }
        }
    }
}

// Last, after the report's own sections: the values no editor could have stored.
void storedValueChecks(const ConfigImage& image, const Emit& emit) {
    for (const auto& line : StoredValueLines(image)) {
        emit(line);
    }
}

using Section = void (*)(const ConfigImage&, const Emit&);
// The report's section order; GenerateWarnings and WarningLines both follow it.
constexpr std::array<Section, 5> kSections = {generalChecks, groupChecks, pointChecks,
                                              directoryChecks, storedValueChecks};

}  // namespace

// The loop keeps the last set bit below kGroupCount, so the highest one wins: mask 0x06 gives 2,
// and mask 0 leaves 0.
std::size_t GroupUsedByMask(std::uint8_t mask) {
    std::size_t g = 0;
    for (std::size_t b = 0; b < kGroupCount; ++b) {
        if ((mask & (1u << b)) != 0) {
            g = b;
        }
    }
    return g;
}

PageResult GenerateWarnings(const ConfigImage& image, TextSurface& surface, int page) {
    PageWalker w(surface, page, {std::string(kWarningsTitle), true, 10, false});
    for (Section section : kSections) {
        // Once the walker reports done, the remaining sections are not run at all.
        if (w.done()) {
            break;
        }
        bool any = false;
        // Lines go straight into the walker as each section emits them; any records that the
        // section produced at least one.
        section(image, [&](std::string_view line) {
            any = true;
            w.line(line);
        });
        // Decided by the section's own lines, not by the page it ended on, so that every
        // pass lays the report out alike.
        if (any) {
            w.line("");
            w.line("");
        }
    }
    return w.result();
}

// Runs every section and adds no blank separator lines.
std::vector<std::string> WarningLines(const ConfigImage& image) {
    std::vector<std::string> lines;
    for (Section section : kSections) {
        section(image, [&](std::string_view line) { lines.emplace_back(line); });
    }
    return lines;
}

}  // namespace vyl::reports
