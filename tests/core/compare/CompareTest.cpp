/*
 * Tests the configuration comparer: the byte-level Compare, which lists every difference between
 * two images, and CompareFiles, which lists only what an editor or the unit tells apart and counts
 * the rest as stored forms. Small helpers build images: a default database, patterned bytes,
 * images with every card fitted, and encoded directories. Each case changes a copy of a base image
 * and checks the rendered lines. Some cases also check block, record and place fields. Two
 * exhaustive tests flip single bits across the whole image and check that each flip is reported in
 * the record that holds the byte.
 */
#include <gtest/gtest.h>

#include <functional>

#include "compare/Compare.h"
#include "database/CreateData.h"
#include "directories/DigitCoding.h"
#include "directories/Directory.h"
#include "hardware/CardTypes.h"
#include "points/PointTypes.h"

namespace vyl::compare {
namespace {

// Builds a new default database by running CreateData over an empty image. Only the constructor's
// effect on the image is used; the CreateData object is then dropped.
ConfigImage defaults() {
    ConfigImage image;
    CreateData create(image);
    return image;
}

// Renders each difference with Text in the order Compare returns them. Tests compare whole
// vectors, so that order is part of what they check.
std::vector<std::string> lines(const ConfigImage& a, const ConfigImage& b) {
    std::vector<std::string> out;
    for (const auto& d : Compare(a, b)) {
        out.push_back(Text(d));
    }
    return out;
}

// Builds a decoded directory from the given rows of commands, encodes it and copies the record to
// the start of the directory's text field. Rows and commands left unnamed keep their default
// values. Bytes of the text field past the encoded record's length are not touched.
void setDirectory(ConfigImage& image, std::size_t index,
                  const std::vector<std::vector<DirectoryCommand>>& dirLines) {
    DecodedDirectory dir;
    for (std::size_t l = 0; l < dirLines.size(); ++l) {
        for (std::size_t c = 0; c < dirLines[l].size(); ++c) {
            dir.lines[l].commands[c] = dirLines[l][c];
        }
    }
    const auto record = EncodeDirectory(dir);
    auto text = image.directory(index).get(directory::text);
    std::copy(record.begin(), record.end(), text.begin());
}

// Two images built the same way must give an empty list, with no stray differences from
// uninitialised or padding bytes.
TEST(Compare, EqualImagesHaveNoDifferences) {
    EXPECT_TRUE(Compare(defaults(), defaults()).empty());
}

TEST(Compare, SingleFieldChangesInTheEditorsWords) {
    struct Case {
        const char* name;
        std::function<void(ConfigImage&)> before;
        std::function<void(ConfigImage&)> after;
        std::vector<std::string> expected;
    };
    // Returns a setter that writes three bytes starting at index 6 of the shifts field; the
    // expected text reports that entry as Shift 3. The hour and minute bytes are given in hex,
    // 0x07 and 0x30, and print as 07:30.
    const auto shiftStart = [](std::uint8_t hour, std::uint8_t minute) {
        return [=](ConfigImage& i) {
            auto s = i.general().get(general::Shifts);
            s[6 + 0] = 0x1F;
            s[6 + 1] = hour;
            s[6 + 2] = minute;
        };
    };
    const Case cases[] = {
        {"site name",
         [](ConfigImage& i) { i.general().set(general::SiteName, "NORTH PUMP"); },
         [](ConfigImage& i) { i.general().set(general::SiteName, "SOUTH PUMP"); },
         {"General: Site Name \"NORTH PUMP\" -> \"SOUTH PUMP\""}},
        {"ack code",
         [](ConfigImage& i) { i.group(1).set(group::AckCode, EncodeDigits("123")); },
         [](ConfigImage& i) { i.group(1).set(group::AckCode, EncodeDigits("124")); },
         {"Group 2: Acknowledge Code \"123\" -> \"124\""}},
        {"zero in a code is shown as the key",
         [](ConfigImage&) {},
         [](ConfigImage& i) { i.general().set(general::AccessCode, EncodeDigits("0*#")); },
         {"General: Access Code \"\" -> \"0*#\""}},
        {"shift start",
         shiftStart(0x07, 0x30),
         shiftStart(0x08, 0x00),
         {"Shift 3: start 07:30 -> 08:00"}},
        {"shift days",
         [](ConfigImage&) {},
         [](ConfigImage& i) { i.general().get(general::Shifts)[0] = 0x60; },
         {"Shift 1: days DTMF selection mode -> SAT SUN"}},
        {"byte no editor shows",
         [](ConfigImage&) {},
         [](ConfigImage& i) { i.general().bytes()[118] = 0x05; },
         {"General, byte 118: 0x00 -> 0x05"}},
        {"rings list",
         [](ConfigImage&) {},
         [](ConfigImage& i) { i.general().set(general::RingsBeforeAnswer, std::uint8_t{0}); },
         {"General: Rings Before Answer 2 -> Never"}},
        {"warm-up in milliseconds",
         [](ConfigImage&) {},
         [](ConfigImage& i) { i.general().set(general::RadioWarmup, std::uint8_t{255}); },
         {"General: Radio Warmup Time 125 mSec. -> 6375 mSec."}},
        {"data port format, one byte, three settings",
         [](ConfigImage&) {},
         [](ConfigImage& i) { i.general().set(general::SlaveFormat, std::uint8_t{0xE6}); },
         {"General: Bits per Char 8 -> 7", "General: Stop Bits 1 -> 2",
          "General: Parity Even -> Odd"}},
        {"group timer",
         [](ConfigImage&) {},
         [](ConfigImage& i) { i.group(0).set(group::ShortTimer, std::uint8_t{9}); },
         {"Group 1: Short Timer 4 Min. -> 9 Min."}},
        {"group shift directory",
         [](ConfigImage&) {},
         [](ConfigImage& i) { i.group(7).get(group::ShiftDirectory)[3] = 5; },
         {"Group 8: Shift 4 directory DIR A -> DIR F"}},
        {"card type by name",
         [](ConfigImage&) {},
         [](ConfigImage& i) { i.setCardTypeOfSlot(2, hardware::card::RelayOutput); },
         {"Slot 3: card EMPTY -> RELAY OUTPUT"}},
        {"point name",
         [](ConfigImage&) {},
         [](ConfigImage& i) { i.point(16).set(point::name, "TANK LEVEL"); },
         {"Point 17: Name \"\" -> \"TANK LEVEL\""}},
        {"directory line",
         [](ConfigImage& i) {
             setDirectory(
                 i, 0,
                 {{{DirCommand::Radio, ""}},
                  {{DirCommand::Radio, ""}, {DirCommand::Dtmf, "789"}, {DirCommand::Voice, ""}}});
         },
         [](ConfigImage& i) {
             setDirectory(
                 i, 0,
                 {{{DirCommand::Radio, ""}},
                  {{DirCommand::Radio, ""}, {DirCommand::Dtmf, "788"}, {DirCommand::Voice, ""}}});
         },
         {"Directory A, line 2: [RADIO] [DTMF]789 [VOICE] -> [RADIO] [DTMF]788 [VOICE]"}},
        {"directory line added",
         [](ConfigImage&) {},
         [](ConfigImage& i) {
             setDirectory(i, 5, {{{DirCommand::Radio, ""}}});
         },
         {"Directory F, line 1: (none) -> [RADIO]"}},
        {"control characters never reach the screen",
         [](ConfigImage&) {},
         [](ConfigImage& i) { i.point(0).set(point::name, "AB\x1b[2J"); },
         {"Point 1: Name \"\" -> \"AB?[2J\""}},
        {"a change only in an unshowable byte is given as bytes",
         [](ConfigImage& i) { i.point(0).set(point::name, "A\x01"); },
         [](ConfigImage& i) { i.point(0).set(point::name, "A\x02"); },
         {"Point 1 \"A?\", byte 1: 0x01 -> 0x02"}},
        {"points by number and name",
         [](ConfigImage& i) { i.point(16).set(point::name, "TANK LEVEL"); },
         [](ConfigImage& i) { i.point(16).set(point::pointType, points::type::ModbusAnalog); },
         {"Point 17 \"TANK LEVEL\": Type UNUSED -> MODBUS ANALOG"}},
        {"hardware port byte outside any listed port",
         [](ConfigImage&) {},
         [](ConfigImage& i) { i.port(4, 2).set(port::reserved, std::uint8_t{7}); },
         {"Slot 5, port 3, byte 5: 0x00 -> 0x07"}},
    };
    // Each case starts from defaults, applies before to a, and copies a to b before applying
    // after. So only the after change separates the two images.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigImage a = defaults();
        c.before(a);
        ConfigImage b = a;
        c.after(b);
        EXPECT_EQ(lines(a, b), c.expected);
        // The other way round, the same places with the values exchanged.
        EXPECT_EQ(Compare(b, a).size(), c.expected.size());
    }
}

// Masked, a difference says that a code changed without saying what it was or became, even
// where only bytes behind a code's end differ.
TEST(Compare, MaskedCodesShowAsStars) {
    ConfigImage a = defaults();
    // The password is cleared in both images, so the only password difference is the one b sets.
    // That gives an empty from value.
    a.general().set(general::TapPassword, std::string());
    ConfigImage b = a;
    b.general().set(general::AccessCode, EncodeDigits("1234"));
    b.general().set(general::ControlCode, EncodeDigits("999"));
    b.general().set(general::TapPassword, "PASS");
    b.general().set(general::SiteName, "NORTH");
    // Runs Compare with code masking on. In the expectations below, an empty code still shows as
    // "" and a non-empty one shows as four stars whatever its digits. So Control Code reads "****"
    // -> "****" even though its value changed.
    const auto masked = [](const ConfigImage& x, const ConfigImage& y) {
        std::vector<std::string> out;
        for (const auto& d : Compare(x, y, {.maskCodes = true})) {
            out.push_back(Text(d));
        }
        return out;
    };
    EXPECT_EQ(masked(a, b), (std::vector<std::string>{
                                "General: Site Name \"\" -> \"NORTH\"",
                                "General: Access Code \"\" -> \"****\"",
                                "General: TAP Password \"\" -> \"****\"",
                                "General: Control Code \"****\" -> \"****\"",
                            }));
    ConfigImage c = b;
    c.general().set(general::AccessCode, EncodeDigits("1235"));
    // Changing one digit, 1234 to 1235, still gives exactly one line, with stars on both sides.
    EXPECT_EQ(masked(b, c), std::vector<std::string>{"General: Access Code \"****\" -> \"****\""});
    // A byte after the password's end: shown only as a byte, and masked as well.
    ConfigImage d = b;
    // Writes 'Z' ten bytes past the start of the password, beyond the end of "PASS". The change
    // falls outside the decoded text and is reported only as a byte.
    d.general().bytes()[general::TapPassword.info.offset + 10] = 'Z';
    const auto bytes = masked(b, d);
    ASSERT_EQ(bytes.size(), 1u);
    EXPECT_EQ(bytes[0].find("0x"), std::string::npos) << bytes[0];
    EXPECT_NE(bytes[0].find("****"), std::string::npos) << bytes[0];
    // Without masking, the same byte shows its raw value, 0x5A for 'Z'. This is what proves that
    // the masked line hid it.
    EXPECT_NE(lines(b, d)[0].find("0x5A"), std::string::npos);
}

TEST(Compare, PortSettingsAsTheCardWindowListsThem) {
    ConfigImage a = defaults();
    a.setCardTypeOfSlot(0, hardware::card::DigitalInput);
    ConfigImage b = a;
    // Raising port 4's debounce by 10 on a fitted digital input card must give one described
    // setting, not a raw byte dump. It is also not marked positional.
    b.port(0, 3).set(port::debounce, std::uint16_t{b.port(0, 3).get(port::debounce) + 10});
    const auto diffs = Compare(a, b);
    ASSERT_EQ(diffs.size(), 1u);
    EXPECT_EQ(diffs[0].place, "Slot 1, port 4");
    EXPECT_FALSE(diffs[0].positional);
    EXPECT_NE(diffs[0].from, diffs[0].to);
    EXPECT_EQ(diffs[0].from.find("0x"), std::string::npos) << diffs[0].from;
}

TEST(Compare, AnalogSetpointsInEngineeringUnits) {
    ConfigImage a = defaults();
    auto p = a.point(4);
    p.set(point::pointType, points::type::Analog);
    p.set(point::slot, std::uint8_t{1});
    p.set(point::binMin, std::int16_t{0});
    p.set(point::binMax, std::uint16_t{255});
    p.set(point::decMinScaled, std::int16_t{0});
    p.set(point::decMaxScaled, std::int16_t{100});
    p.set(point::binLowSetpoint, std::int16_t{50});
    // The binary setpoints 50 and 200 are set without the scaled ones, which stay zero. The
    // expected text shows +000.0 on both sides for the low setpoint, so the display reads the
    // scaled fields.
    p.set(point::binHighSetpoint, std::int16_t{200});
    ConfigImage b = a;
    b.point(4).set(point::binHighSetpoint, std::int16_t{220});
    // Two fields change here, binHighSetpoint from 200 to 220 and decHighSetpointScaled to 86.
    // They must merge into one Setpoints difference whose high value goes from +000.0 to +086.0.
    b.point(4).set(point::decHighSetpointScaled, std::int16_t{86});
    const auto diffs = Compare(a, b);
    ASSERT_EQ(diffs.size(), 1u);
    EXPECT_EQ(diffs[0].place, "Point 5");
    EXPECT_EQ(diffs[0].field, "Setpoints");
    EXPECT_EQ(diffs[0].from, "Low setpoint: +000.0, High setpoint: +000.0");
    EXPECT_EQ(diffs[0].to, "Low setpoint: +000.0, High setpoint: +086.0");
}

// A new database with a card of each kind in slots 1 to 15.
ConfigImage everyCard() {
    // Slots 0 to 14 cycle through the five card kinds with s % 5, so each kind is fitted three
    // times. For example, slot 7 gets cards[2], the RF input.
    ConfigImage image = defaults();
    const std::uint8_t cards[] = {hardware::card::DigitalInput, hardware::card::AnalogInput,
                                  hardware::card::RfInput, hardware::card::OpenCollectorOutput,
                                  hardware::card::RelayOutput};
    for (std::size_t s = 0; s < 15; ++s) {
        image.setCardTypeOfSlot(s, cards[s % 5]);
    }
    return image;
}

// Every byte of the image is in the table: a change to any one byte gives at least one
// difference, and each names the record that holds the byte.
TEST(Compare, EveryByteYieldsADifferenceInItsOwnRecord) {
    ConfigImage patterned;
    auto& pb = patterned.fileBytes();
    for (std::size_t i = 0; i < pb.size(); ++i) {
        // Fills each byte with a pattern so no base is all zeros. For example, i = 0 gives 11, and
        // i = 128 gives (4747 ^ 1) = 4746, stored as 138 after truncation.
        pb[i] = static_cast<std::uint8_t>((i * 37 + 11) ^ (i >> 7));
    }
    // Every card fitted and points of every family, so that the port lines and setpoints show.
    ConfigImage fitted = everyCard();
    const std::uint8_t types[] = {points::type::Digital,      points::type::Analog,
                                  points::type::ForwardPower, points::type::ModbusAnalog,
                                  points::type::Totalizer,    points::type::StandardOutput};
    // Cycles six point families with p % 6 and gives each point a distinct high setpoint p.
    // Setpoint lines therefore differ from point to point.
    for (std::size_t p = 0; p < kPointCount; ++p) {
        auto rec = fitted.point(p);
        rec.set(point::pointType, types[p % 6]);
        rec.set(point::binMax, std::uint16_t{255});
        rec.set(point::decMaxScaled, std::int16_t{1000});
        rec.set(point::binHighSetpoint, static_cast<std::int16_t>(p));
    }
    // The four bases are the default database, the patterned bytes, an empty image that was never
    // created, and every card fitted. They cover bytes that decode as blank, as garbage and as
    // live settings.
    const ConfigImage bases[] = {defaults(), patterned, ConfigImage{}, fitted};
    for (const auto& base : bases) {
        for (std::size_t i = 0; i < kImageSize; ++i) {
            // Dereferencing the result relies on kBlocks covering every offset below kImageSize. A
            // gap would leave find_if at the end iterator.
            const auto& block = *std::find_if(
                std::begin(kBlocks), std::end(kBlocks),
                [&](const BlockInfo& bi) { return i >= bi.offset && i < bi.offset + bi.size(); });
            // Locates the record that holds byte i. For example, a block at offset 100 with
            // 16-byte records places i = 133 in record 2.
            const std::size_t record = (i - block.offset) / block.recordSize;
            // Flips both the lowest and the highest bit, so a field that reads only some bits
            // still shows a change.
            for (std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}}) {
                ConfigImage changed = base;
                changed.fileBytes()[i] ^= flip;
                const auto diffs = Compare(base, changed);
                if (diffs.empty()) {
                    ADD_FAILURE() << "byte " << i << " flip " << int(flip) << ": no difference";
                    // Stops the whole test at the first failure rather than reporting thousands of
                    // bytes with the same cause.
                    return;
                }
                for (const auto& d : diffs) {
                    if (d.block != block.id || d.record != record) {
                        ADD_FAILURE() << "byte " << i << ": " << Text(d) << " names "
                                      << PlaceOf(d.block, d.record);
                        return;
                    }
                }
                // Also checks the printed place of the first difference, so the text form of the
                // place agrees with the block and record numbers.
                if (PlaceOf(diffs[0].block, diffs[0].record) != PlaceOf(block.id, record)) {
                    ADD_FAILURE() << "byte " << i;
                    return;
                }
            }
        }
    }
}

// ---- Files as the editors and the unit see them ----

std::vector<std::string> fileLines(const Comparison& c) {
    std::vector<std::string> out;
    for (const auto& d : c.differences) {
        out.push_back(Text(d));
    }
    return out;
}

// Two ways of holding an empty database: only what an editor or the unit tells apart is
// listed; the rest is counted once.
TEST(CompareFiles, TheFirstRunDatabaseAgainstANewOne) {
    // A startup default image and a newly created database differ in many bytes. Only five
    // settings are listed here; the 246 remaining differences are counted as stored forms.
    const Comparison c = CompareFiles(StartupDefaultImage(), defaults());
    EXPECT_EQ(fileLines(c), (std::vector<std::string>{
                                "General: Slave Address 0 -> 1",
                                "General: Rings Before Answer Never -> 2",
                                "General: Dial Tone Detect off -> on",
                                "General: Data Port Baud Rate 300 -> 9600",
                                "General: Bits per Char 5 -> 8",
                            }));
    // 240 unused points and six empty directories, stored otherwise.
    EXPECT_EQ(c.storedForms, 246u);
    EXPECT_EQ(StoredFormsText(c.storedForms),
              "246 stored-form differences are not listed (the same settings stored another "
              "way).");
    // Checks the singular wording for a count of one.
    EXPECT_EQ(StoredFormsText(1),
              "1 stored-form difference is not listed (the same setting stored another way).");
    // Verify compares byte for byte.
    EXPECT_GT(Compare(StartupDefaultImage(), defaults()).size(), 400u);
}

TEST(CompareFiles, StoredFormsAreCountedAndMeaningsListed) {
    struct Case {
        const char* name;
        std::function<void(ConfigImage&)> change;
        std::vector<std::string> expected;
        std::size_t storedForms;
    };
    // The base has a relay output card in slot 1 and a digital point 4 on it. The port and point
    // cases below therefore have real hardware to be judged against.
    ConfigImage base = defaults();
    base.setCardTypeOfSlot(0, hardware::card::RelayOutput);
    base.point(3).set(point::pointType, points::type::Digital);
    base.point(3).set(point::slot, std::uint8_t{1});
    // Each case gives the listed lines and the stored-form count. A change is either listed or
    // counted, except the high reset case, which expects neither.
    const Case cases[] = {
        {"bytes after a code's terminator",
         [](ConfigImage& i) { i.general().bytes()[16 + 5] = '9'; },
         {},
         1},
        {"a name padded with zeros",
         [](ConfigImage& i) { i.group(2).set(group::GroupName, std::string(16, '\0')); },
         {},
         1},
        {"an empty directory stored as nothing",
         [](ConfigImage& i) { i.directory(4).bytes()[0] = 0; },
         {},
         1},
        {"a port the card does not have",
         [](ConfigImage& i) { i.port(0, 12).set(port::interval, std::uint16_t{700}); },
         {},
         1},
        {"a port the card has",
         [](ConfigImage& i) { i.port(0, 2).set(port::portMode, std::uint8_t{1}); },
         {"Slot 1, port 3: 3      STANDARD -> 3      TIMED       0 msec"},
         0},
        {"the high reset Write sets anyway",
         [](ConfigImage& i) { i.point(3).set(point::binHighReset, std::int16_t{0}); },
         {},
         0},
        {"a byte no editor shows is itself",
         [](ConfigImage& i) { i.general().bytes()[121] = 0x05; },
         {"General, byte 121: 0x00 -> 0x05"},
         0},
        {"a byte after the control code's terminator",
         [](ConfigImage& i) { i.general().bytes()[118] = 0x05; },
         {},
         1},
        {"an unused point becomes used",
         [](ConfigImage& i) { i.point(9).set(point::slot, std::uint8_t{33}); },
         {"Point 10: Source slot 0, port 1 -> Modbus register, port 1"},
         0},
        {"a change only an unshowable byte tells is given as bytes",
         [](ConfigImage& i) { i.general().set(general::SiteName, "A\x02"); },
         {"General: Site Name \"\" -> \"A?\""},
         0},
    };
    // Each case changes a copy of the base once and compares base to copy with CompareFiles.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigImage changed = base;
        c.change(changed);
        const Comparison result = CompareFiles(base, changed);
        EXPECT_EQ(fileLines(result), c.expected);
        EXPECT_EQ(result.storedForms, c.storedForms);
    }
}

// Every byte is still accounted for: a flip is a difference in its own record or a stored
// form, except the digital points' high reset, which Write sets anyway.
TEST(CompareFiles, EveryByteIsADifferenceOrAStoredForm) {
    ConfigImage fitted = everyCard();
    // Even points alternate between digital (p % 4 == 0) and analog, all on slot 1. Odd points are
    // left as created.
    for (std::size_t p = 0; p < kPointCount; p += 2) {
        auto rec = fitted.point(p);
        rec.set(point::pointType, p % 4 == 0 ? points::type::Digital : points::type::Analog);
        rec.set(point::slot, std::uint8_t{1});
    }
    for (std::size_t i = 0; i < kImageSize; ++i) {
        const auto& block = *std::find_if(
            std::begin(kBlocks), std::end(kBlocks),
            [&](const BlockInfo& bi) { return i >= bi.offset && i < bi.offset + bi.size(); });
        const std::size_t record = (i - block.offset) / block.recordSize;
        // Gives the byte's offset inside its record, used to tell whether it falls in a point's
        // two-byte high reset.
        const std::size_t at = (i - block.offset) % block.recordSize;
        ConfigImage changed = fitted;
        changed.fileBytes()[i] ^= 0x01;
        const Comparison c = CompareFiles(fitted, changed);
        // Matches only digital points, which the loop above placed at indices divisible by 4, and
        // only the two high-reset bytes. A flip there must give neither a difference nor a stored
        // form.
        const bool writeSets = block.id == BlockId::Point && record % 4 == 0 &&
                               at >= point::binHighReset.info.offset &&
                               at < point::binHighReset.info.offset + 2u;
        if (writeSets) {
            EXPECT_TRUE(c.differences.empty() && c.storedForms == 0) << "byte " << i;
            continue;
        }
        // Exactly one of the two outcomes must occur. It fails when a flip gives nothing at all,
        // or is both listed and counted.
        if (c.differences.empty() == (c.storedForms == 0)) {
            ADD_FAILURE() << "byte " << i << ": " << c.differences.size() << " differences, "
                          << c.storedForms << " stored forms";
            return;
        }
        // Every listed difference must name the block and record that hold the flipped byte.
        for (const auto& d : c.differences) {
            if (d.block != block.id || d.record != record) {
                ADD_FAILURE() << "byte " << i << ": " << Text(d);
                return;
            }
        }
    }
}

}  // namespace
}  // namespace vyl::compare
