/*
 * Tests the JSON exchange of a configuration image: ExportJson and ImportJson for the whole file,
 * and ExportRecordJson and ImportRecordJson for one record. Every round trip must give back
 * identical bytes, including bytes the editors would refuse, which travel as {"hex": ...} objects.
 * Generated images, fuzz seeds and noise are pushed through the same round trip. Refused input
 * must yield one error string that starts with the JSON path of the bad value, followed by the
 * editor's own message. Duplicate keys, deep nesting, huge arrays, too many keys and oversized
 * text are refused while the text is read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>

#include "compare/Exchange.h"
#include "database/CreateData.h"
#include "directories/DigitCoding.h"
#include "directories/Directory.h"
#include "hardware/CardTypes.h"

namespace vyl::exchange {
namespace {

using json = nlohmann::ordered_json;

// An image filled by CreateData, the baseline that most tests export or edit.
ConfigImage defaults() {
    ConfigImage image;
    CreateData create(image);
    return image;
}

// Writes an encoded two-line directory into record 2, which exports with letter "C", so the export
// holds command lines to check and to edit.
ConfigImage withDirectory(ConfigImage image) {
    DecodedDirectory dir;
    dir.lines[0].commands[0] = {DirCommand::Radio, ""};
    dir.lines[0].commands[1] = {DirCommand::Dtmf, "789"};
    dir.lines[0].commands[2] = {DirCommand::Voice, ""};
    dir.lines[1].commands[0] = {DirCommand::Dial, "5551234"};
    dir.lines[1].commands[1] = {DirCommand::Voice, ""};
    const auto record = EncodeDirectory(dir);
    std::copy(record.begin(), record.end(), image.directory(2).bytes().begin());
    return image;
}

// The whole file is compared, so every byte, whether unused, damaged or normal, must come back. If
// the import fails, ASSERT leaves the helper before the image is used.
void expectRoundTrip(const ConfigImage& image) {
    const std::string text = ExportJson(image);
    const auto back = ImportJson(text);
    ASSERT_TRUE(back.image) << back.error;
    EXPECT_EQ(back.image->fileBytes(), image.fileBytes());
}

TEST(Exchange, FieldsTravelInTheEditorsWords) {
    ConfigImage image = withDirectory(defaults());
    image.general().set(general::SiteName, "NORTH PUMP");
    image.group(1).set(group::AckCode, EncodeDigits("12*0"));
    image.setCardTypeOfSlot(2, hardware::card::AnalogInput);
    const auto doc = json::parse(ExportJson(image));
    EXPECT_EQ(doc["format"], "vyl-configuration");
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["general"]["siteName"], "NORTH PUMP");
    // Each field goes out in the editor's terms: the number of rings as text, and the warm-up as
    // milliseconds, where the stored 5 steps of 25 ms give 125.
    EXPECT_EQ(doc["general"]["ringsBeforeAnswer"], "2");
    EXPECT_EQ(doc["general"]["radioWarmup"], 125);
    EXPECT_EQ(doc["general"]["controlCode"], "868");
    // Slots are indexed from 0 here, so slot 2 is the one set above and index 15, the sixteenth
    // slot, holds the processor.
    EXPECT_EQ(doc["general"]["slotCardType"][2], "ANALOG INPUT");
    EXPECT_EQ(doc["general"]["slotCardType"][15], "PROCESSOR");
    EXPECT_EQ(doc["general"]["shifts"][0], (json{{"days", json::array()}, {"start", "00:00"}}));
    // An 8-byte field that no editor shows goes out as 16 hex digits; the "bad hex" case below
    // refuses any other length.
    EXPECT_EQ(doc["general"]["unused120"], "0000000000000000");
    EXPECT_EQ(doc["groups"][1]["ackCode"], "12*0");
    EXPECT_EQ(doc["groups"][0]["shortTimer"], 4);
    EXPECT_EQ(doc["groups"][0]["shiftDirectory"], (json{"DIR A", "DIR A", "DIR A", "DIR A"}));
    EXPECT_EQ(doc["groups"][0]["groupEnabled"], false);
    EXPECT_EQ(doc["directories"][2]["letter"], "C");
    EXPECT_EQ(doc["directories"][2]["lines"],
              (json{"[RADIO] [DTMF]789 [VOICE]", "[DIAL]5551234 [VOICE]"}));
    // Point 0 of the defaults is an unused point that is marked disabled.
    EXPECT_EQ(doc["points"][0]["pointType"], "UNUSED");
    EXPECT_EQ(doc["points"][0]["disabled"], true);
    EXPECT_EQ(doc["points"][0]["latched"], false);
    EXPECT_EQ(doc["hardware"][15]["slot"], "processor");
    // The hardware entry for slot 15 carries a slot label and an array of its port records.
    EXPECT_EQ(doc["hardware"][15]["ports"][0]["portMode"], 1);
    expectRoundTrip(image);
}

TEST(Exchange, DamagedValuesTravelAsHex) {
    ConfigImage image = defaults();
    image.general().set(general::TempAckTime, std::uint8_t{0});  // the editor refuses 0
    image.general().set(general::SecurityLevel, std::uint8_t{9});
    image.group(0).bytes()[20] = 0xFF;  // inside the acknowledge code
    image.point(3).bytes()[2] = 0x07;   // a control character in a name
    image.directory(0).bytes()[0] = 'x';
    const auto doc = json::parse(ExportJson(image));
    // A value the editor cannot show goes out as an object with a single "hex" key holding the raw
    // bytes, and the round trip below restores them exactly.
    EXPECT_EQ(doc["general"]["tempAckTime"], (json{{"hex", "00"}}));
    EXPECT_EQ(doc["general"]["securityLevel"], (json{{"hex", "09"}}));
    EXPECT_TRUE(doc["groups"][0]["ackCode"].contains("hex"));
    EXPECT_TRUE(doc["points"][3]["name"].contains("hex"));
    // A directory whose bytes do not decode travels as hex as a whole record, without lines.
    EXPECT_TRUE(doc["directories"][0].contains("hex"));
    expectRoundTrip(image);
}

TEST(Exchange, RoundTripOverGeneratedImages) {
    // The fixed seed makes every run generate the same images.
    std::mt19937 random(1234);
    std::vector<ConfigImage> images = {ConfigImage{}, defaults(), withDirectory(defaults())};
    for (int n = 0; n < 12; ++n) {
        // Even rounds damage a default image and odd rounds damage an all-zero one.
        ConfigImage image = n % 2 == 0 ? defaults() : ConfigImage{};
        auto& b = image.fileBytes();
        // From a few changed bytes to an image of noise.
        const int changes = n < 6 ? 20 << n : static_cast<int>(b.size());
        for (int c = 0; c < changes; ++c) {
            b[random() % b.size()] = static_cast<std::uint8_t>(random());
        }
        images.push_back(image);
    }
    // 3 fixed images and 12 generated ones give 15 round trips.
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        expectRoundTrip(images[i]);
    }
}

// The fuzz seeds (directory records, point records, whole images) in every record they fit.
TEST(Exchange, RoundTripOverTheFuzzCorpus) {
    int seeds = 0;
    // The seed files lie under the directory that the VYL_FUZZ_SEEDS macro names, searched through
    // every subdirectory.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VYL_FUZZ_SEEDS)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> seed{std::istreambuf_iterator<char>(in), {}};
        SCOPED_TRACE(entry.path().string());
        ++seeds;
        // For every block, each seed is copied over records 0, 7, 14 and so on. It is cut to the
        // record's size, and a shorter seed leaves the rest of the record at its default.
        for (const auto& block : kBlocks) {
            ConfigImage image = defaults();
            for (std::size_t r = 0; r < block.recordCount; r += 7) {
                auto rec = image.record(block.id, r).bytes();
                std::copy_n(seed.begin(), std::min(seed.size(), rec.size()), rec.begin());
            }
            expectRoundTrip(image);
        }
        // The seed is also laid over a zeroed image from offset 0, so short seeds leave the
        // remaining bytes at zero.
        ConfigImage whole;
        std::copy_n(seed.begin(), std::min(seed.size(), whole.fileBytes().size()),
                    whole.fileBytes().begin());
        expectRoundTrip(whole);
    }
    // Requiring more than five seeds makes an almost empty seed directory fail the test instead of
    // passing with nothing checked.
    EXPECT_GT(seeds, 5);
}

// A record alone travels as it does inside the whole document, and back.
TEST(Exchange, RecordsAloneMatchTheDocument) {
    ConfigImage image = withDirectory(defaults());
    // Point 7 is changed so that its record differs from the other defaults.
    image.point(7).bytes()[3] = 0xC1;
    const json doc = json::parse(ExportJson(image));
    struct Case {
        BlockId block;
        std::size_t index;
        std::span<std::uint8_t> bytes;
        json expected;
    };
    const Case cases[] = {
        {BlockId::General, 0, image.general().bytes(), doc["general"]},
        {BlockId::Group, 3, image.group(3).bytes(), doc["groups"][3]},
        {BlockId::Directory, 2, image.directory(2).bytes(), doc["directories"][2]},
        {BlockId::Point, 7, image.point(7).bytes(), doc["points"][7]},
        {BlockId::Hardware, 0, image.port(15, 1).bytes(), doc["hardware"][15]["ports"][1]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.block));
        // A record exported alone must parse equal to its entry in the whole document and must
        // import back to the same bytes.
        const std::string text = ExportRecordJson(c.block, c.index, c.bytes);
        EXPECT_EQ(json::parse(text), c.expected);
        const auto back = ImportRecordJson(c.block, text);
        ASSERT_TRUE(back.bytes) << back.error;
        EXPECT_TRUE(std::ranges::equal(*back.bytes, c.bytes));
    }
    // Errors for a record alone carry no block prefix; the first missing key reported for an empty
    // group object is groupName.
    EXPECT_EQ(ImportRecordJson(BlockId::Group, "{}").error, "groupName: missing");
    EXPECT_TRUE(ImportRecordJson(BlockId::Point, "{").error.starts_with("not valid JSON: "));
    // 1e999 overflows a double; the reader reports it as invalid JSON instead of letting an
    // exception escape.
    EXPECT_TRUE(ImportRecordJson(BlockId::Point, "[1e999]").error.starts_with("not valid JSON: "));
    // 9 is not a block of the image, so no record of it can be read.
    EXPECT_EQ(ImportRecordJson(static_cast<BlockId>(9), "{}").error,
              "not a record of the configuration");
}

// A count above 32767 (35000 here) goes out as the register holds it when the point's counts
// are unsigned, and as a signed number otherwise; either form comes back as the same bytes.
TEST(Exchange, CountsTravelAsTheirPointReadsThem) {
    struct Case {
        const char* what;
        std::uint8_t pointType;
        std::uint8_t decimalCode;
        json exported;
    };
    // The two register cases differ only in the decimal code, 0x02 against 0x12; that setting
    // alone switches the export between the unsigned and the signed reading.
    const Case cases[] = {
        {"unsigned register", 0x90, 0x02, 35000},
        {"signed register", 0x90, 0x12, -30536},
        {"forward RF power", 0x50, 0x00, 35000},
        {"analog input", 0x13, 0x00, -30536},
    };
    const char* counts[] = {"binMin", "binLowSetpoint", "binHighSetpoint", "binLowReset",
                            "binHighReset"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<std::uint8_t, point::kRecordSize> record{};
        RecordRef p{std::span<std::uint8_t>(record)};
        p.set(point::pointType, c.pointType);
        p.set(point::decimalCode, c.decimalCode);
        for (const auto* field : {&point::binMin, &point::binLowSetpoint, &point::binHighSetpoint,
                                  &point::binLowReset, &point::binHighReset}) {
            // As 16 bits, -30536 is 0x88B8, which reads as 35000 unsigned (35000 - 65536 =
            // -30536), so each case exports one of these two numbers.
            p.set(*field, std::int16_t{-30536});
        }
        json doc = json::parse(ExportRecordJson(BlockId::Point, 0, record));
        for (const char* count : counts) {
            EXPECT_EQ(doc[count], c.exported) << count;
        }
        // Import takes either reading for any point and stores the same two bytes.
        for (const json form : {json(35000), json(-30536)}) {
            for (const char* count : counts) {
                doc[count] = form;
            }
            const auto back = ImportRecordJson(BlockId::Point, doc.dump());
            ASSERT_TRUE(back.bytes) << back.error;
            EXPECT_TRUE(std::ranges::equal(*back.bytes, record)) << form;
        }
        // 65536 and -32769 lie just past the union of both readings, -32768 to 65535, so both are
        // refused.
        for (const json outside : {json(65536), json(-32769)}) {
            doc["binHighSetpoint"] = outside;
            EXPECT_EQ(ImportRecordJson(BlockId::Point, doc.dump()).error,
                      "binHighSetpoint: expected a whole number from -32768 to 65535");
        }
    }
}

TEST(Exchange, RefusedValuesNameTheirPathAndTheEditorsMessage) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        std::string error;
    };
    const Case cases[] = {
        {"ack code digit", [](json& d) { d["groups"][1]["ackCode"] = "12X"; },
         "groups[1].ackCode: Invalid digit found in the Ack code, use 0-9, *, #, A, B, C and D "
         "only."},
        {"ack code length", [](json& d) { d["groups"][0]["ackCode"] = "12345678"; },
         "groups[0].ackCode: Ack code has too many digits - maximum is 7."},
        {"equal codes",
         [](json& d) {
             d["groups"][2]["ackCode"] = "12";
             d["groups"][2]["interrogateCode"] = "12";
         },
         "groups[2].ackCode: Acknowledge and Interrogate codes must be different."},
        {"short timer", [](json& d) { d["groups"][7]["shortTimer"] = 256; },
         "groups[7].shortTimer: Short Timer is too large, maximum is 255."},
        {"short cycles text", [](json& d) { d["groups"][7]["shortCycles"] = "5"; },
         "groups[7].shortCycles: Short Cycles is not a valid number."},
        {"temporary ack time", [](json& d) { d["general"]["tempAckTime"] = 0; },
         "general.tempAckTime: Temporary Acknowledge Time cannot be zero or less."},
        {"warm-up", [](json& d) { d["general"]["radioWarmup"] = 6376; },
         "general.radioWarmup: Radio Warmup Time cannot be greater than 6375 msec."},
        {"control code", [](json& d) { d["general"]["controlCode"] = "12"; },
         "general.controlCode: The Control Code does not have enough digits - it must be 3 "
         "digits"},
        {"tap password", [](json& d) { d["general"]["tapPassword"] = "123456789012"; },
         "general.tapPassword: The TAP Password is too long, the maximum is 11 characters."},
        {"slave address", [](json& d) { d["general"]["slaveAddress"] = 0; },
         "general.slaveAddress: The Address cannot be less than 1"},
        {"list choice", [](json& d) { d["general"]["securityLevel"] = "Level 4"; },
         "general.securityLevel: \"Level 4\" is not one of \"Level 1\", \"Level 2\", \"Level 3\""},
        {"card name", [](json& d) { d["general"]["slotCardType"][0] = "TOASTER"; },
         "general.slotCardType: \"TOASTER\" is not one of \"EMPTY\", \"DIGITAL INPUT\", "
         "\"ANALOG INPUT\", \"RF INPUT\", \"OPEN COLLECTOR OUTPUT\", \"RELAY OUTPUT\", "
         "\"PROCESSOR\""},
        {"shift start", [](json& d) { d["general"]["shifts"][1]["start"] = "07:20"; },
         "general.shifts: the start is HH:MM, 00:00 to 23:45 in steps of 15 minutes"},
        {"site name", [](json& d) { d["general"]["siteName"] = "ABCDEFGHIJKLMNOPQ"; },
         "general.siteName: The Site Name has more than the 16 allowable characters."},
        {"missing key", [](json& d) { d["points"][4].erase("slot"); }, "points[4].slot: missing"},
        {"unknown key", [](json& d) { d["points"][4]["colour"] = 1; },
         "points[4].colour: not a key of this record"},
        {"word range", [](json& d) { d["hardware"][1]["ports"][2]["debounce"] = 70000; },
         "hardware[1].ports[2].debounce: expected a whole number from 0 to 65535"},
        {"bad hex", [](json& d) { d["general"]["unused120"] = "00"; },
         "general.unused120: expected 8 bytes as hex digits"},
        {"directory line", [](json& d) { d["directories"][2]["lines"][0] = "RADIO"; },
         "directories[2].lines[0]: the line must start with a command such as [DIAL]"},
        {"group count", [](json& d) { d["groups"].erase(7); }, "groups: expected 8 entries"},
    };
    // The base export includes a directory so that the directories[2].lines case has a line to
    // replace.
    const std::string base = ExportJson(withDirectory(defaults()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case parses base afresh, so an edit never carries over into the next case.
        json doc = json::parse(base);
        c.edit(doc);
        const auto result = ImportJson(doc.dump());
        EXPECT_FALSE(result.image);
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(Exchange, AcceptedEditsReachTheImage) {
    json doc = json::parse(ExportJson(defaults()));
    doc["general"]["siteName"] = "SOUTH PUMP";
    doc["groups"][1]["ackCode"] = "124";
    doc["general"]["radioWarmup"] = 130;  // the editor keeps whole 25 ms steps
    doc["directories"][0]["lines"] = json{"[RADIO] [DTMF]788 [VOICE]"};
    const auto result = ImportJson(doc.dump());
    ASSERT_TRUE(result.image) << result.error;
    // The stored site name is padded with spaces to its 16 characters.
    EXPECT_EQ(result.image->general().get(general::SiteName), "SOUTH PUMP      ");
    EXPECT_EQ(DecodeDigits(result.image->group(1).get(group::AckCode)), "124");
    // 130 ms is stored as 5 steps: 130 / 25 = 5.2, and only the whole 5 is kept.
    EXPECT_EQ(result.image->general().get(general::RadioWarmup), 5);
    DirectoryRecord record{};
    auto stored = result.image->directory(0).bytes();
    std::copy(stored.begin(), stored.end(), record.begin());
    const auto dir = DecodeDirectory(record);
    EXPECT_EQ(dir.lineCount(), 1u);
    EXPECT_EQ(dir.lines[0].commands[1].argument, "788");
}

TEST(Exchange, FormatAndVersionAreChecked) {
    struct Case {
        const char* name;
        std::string text;
        std::string errorStart;
    };
    json doc = json::parse(ExportJson(defaults()));
    json v2 = doc;
    v2["version"] = 2;
    json other = doc;
    other["format"] = "something-else";
    const Case cases[] = {
        {"version", v2.dump(),
         "version 2 of the configuration format is not known; this program reads version 1"},
        {"format", other.dump(), "not a VYL configuration: \"format\" must be"},
        {"not json", "{\"format\": ", "not valid JSON"},
        // A number beyond every type is refused, not thrown out of the reader.
        {"huge number", "{\"format\": 5e2569}", "not valid JSON"},
        {"array", "[]", "not a VYL configuration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ImportJson(c.text);
        EXPECT_FALSE(result.image);
        // rfind(start, 0) == 0 checks that the error starts with the expected text.
        EXPECT_EQ(result.error.rfind(c.errorStart, 0), 0u) << result.error;
    }
}

}  // namespace
}  // namespace vyl::exchange

namespace vyl::exchange {
namespace {

// Text no export holds is refused while it is read, before it takes memory or time, with the
// JSON path of where it goes wrong.
TEST(Exchange, OversizedDeepAndRepeatedDocumentsAreRefusedWhereTheyGoWrong) {
    const std::string base = ExportJson(defaults());
    // A key given twice: the text itself, since a parsed document cannot hold it.
    const auto twice = [&](const std::string& after, const std::string& insert) {
        std::string t = base;
        const auto at = t.find(after);
        // Inserts the extra text just after the first occurrence of after, so the first matching
        // object receives the repeated key.
        t.insert(at + after.size(), insert);
        return t;
    };
    // 200,000 opening brackets, 150,001 array values and 301 keys, each far beyond what an export
    // holds.
    std::string deep(200'000, '[');
    std::string many = "[";
    for (int i = 0; i < 150'000; ++i) {
        many += "0,";
    }
    many += "0]";
    std::string keys = "{";
    for (int i = 0; i < 300; ++i) {
        keys += "\"k" + std::to_string(i) + "\": 0, ";
    }
    keys += "\"end\": 0}";
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"site name twice", twice("\"general\": {", "\"siteName\": \"NORTH\", "),
         "general.siteName: given twice"},
        {"key twice in a group", twice("\"ackCode\": \"\",", " \"ackCode\": \"1\","),
         "groups[0].ackCode: given twice"},
        {"format twice", twice("{", "\"format\": \"vyl-configuration\", "), "format: given twice"},
        {"nested arrays", deep,
         "[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested "
         "deeper than any configuration"},
        {"more values than a configuration", many,
         "[99999]: more values than any configuration holds"},
        {"more keys than a record", keys, "k256: more keys than any record holds"},
        {"larger than 4 MB", std::string(kMaxImportBytes + 1, ' '),
         "larger than 4 MB, which no configuration is (an export is about 250 KB)"},
        {"control characters in a key",
         twice("\"general\": {", "\"\\u001b]0;owned\\u0007\\u001b[2J\": 1, "),
         "general.\\x1B]0;owned\\x07\\x1B[2J: not a key of this record"},
        {"C1 control in a value", twice("\"general\": {", "\"x\\u009b31m\": 1, "),
         "general.x\\xC2\\x9B31m: not a key of this record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ImportJson(c.text);
        EXPECT_FALSE(result.image);
        EXPECT_EQ(result.error, c.error);
    }
    // A record alone is read the same way.
    const auto record = ImportRecordJson(BlockId::Group, "{\"ackCode\": \"\", \"ackCode\": \"\"}");
    EXPECT_FALSE(record.bytes);
    EXPECT_EQ(record.error, "ackCode: given twice");
    // Sixteen "[0]" steps make 48 characters, and ": " brings the message to offset 50, so a
    // record alone meets the same depth limit.
    EXPECT_EQ(ImportRecordJson(BlockId::Point, deep).error.find("nested deeper"), 50u);
}

}  // namespace
}  // namespace vyl::exchange
