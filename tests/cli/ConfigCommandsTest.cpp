/*
 * Drives the vylctl diff, export, import, verify and text commands through the CLI fixture: each
 * test builds a configuration image in memory, saves it to the scratch folder, runs a command and
 * checks the exit status and the text on out and err. Most tests start from defaults() and change
 * a few fields, so the expected listing can be worked out by hand. Every check reads out and err
 * as holding only the latest run's text. Exit statuses separate success, a found difference, a
 * failure and bad usage.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CliFixture.h"
#include "cli/Cli.h"
#include "database/CreateData.h"
#include "directories/DigitCoding.h"

namespace vyl {
namespace {

namespace fs = std::filesystem;

struct ConfigCli : test::CliFixture {
    // CreateData fills the image it is built on, so building it on a fresh image and dropping it
    // leaves the image holding the defaults it wrote.
    static ConfigImage defaults() {
        ConfigImage image;
        CreateData create(image);
        return image;
    }
};

TEST_F(ConfigCli, DiffListsTheDifferencesAndSetsTheExitStatus) {
    ConfigImage a = defaults();
    a.general().set(general::SiteName, "NORTH PUMP");
    ConfigImage b = a;
    b.general().set(general::SiteName, "SOUTH PUMP");
    b.group(1).set(group::ShortTimer, std::uint8_t{9});
    save("a.dat", a);
    save("b.dat", b);

    // A file diffed against itself prints nothing and gives kSuccess; any listed difference gives
    // kDiffer, so scripts can test the status alone.
    EXPECT_EQ(run({"diff", path("a.dat"), path("a.dat")}), cli::kSuccess) << err.str();
    EXPECT_EQ(out.str(), "");

    EXPECT_EQ(run({"diff", path("a.dat"), path("b.dat")}), cli::kDiffer) << err.str();
    // group(1) prints as Group 2, so indexes are zero-based and the output is one-based; the group
    // line comes before the general one, and 4 Min. is the default Short Timer.
    EXPECT_EQ(out.str(),
              "Group 2: Short Timer 4 Min. -> 9 Min.\n"
              "General: Site Name \"NORTH PUMP\" -> \"SOUTH PUMP\"\n");

    EXPECT_EQ(run({"diff", "--json", path("a.dat"), path("b.dat")}), cli::kDiffer);
    const auto json = nlohmann::json::parse(out.str());
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 2u);
    // The JSON entries keep the text listing's order, so the General change is json[1]; from and
    // to keep the quotes around text values.
    EXPECT_EQ(json[1], (nlohmann::json{{"place", "General"},
                                       {"field", "Site Name"},
                                       {"from", "\"NORTH PUMP\""},
                                       {"to", "\"SOUTH PUMP\""}}));

    // With nothing to list, --json still prints an empty array rather than empty text.
    EXPECT_EQ(run({"diff", "--json", path("a.dat"), path("a.dat")}), cli::kSuccess);
    EXPECT_EQ(nlohmann::json::parse(out.str()), nlohmann::json::array());
}

// The same settings stored another way are counted on the last line and are no difference.
TEST_F(ConfigCli, DiffCountsStoredFormsOnceAtTheEnd) {
    ConfigImage a = defaults();
    ConfigImage b = a;
    // Each of these two edits counts only as a stored-form difference, so the summary line says 2,
    // the status stays kSuccess and the JSON array stays empty.
    b.directory(0).bytes()[0] = 0;                         // empty, stored as nothing
    b.point(4).set(point::binHighReset, std::int16_t{0});  // an unused point
    save("a.dat", a);
    save("b.dat", b);
    EXPECT_EQ(run({"diff", path("a.dat"), path("b.dat")}), cli::kSuccess) << err.str();
    EXPECT_EQ(out.str(),
              "2 stored-form differences are not listed (the same settings stored another "
              "way).\n");
    EXPECT_EQ(run({"diff", "--json", path("a.dat"), path("b.dat")}), cli::kSuccess);
    EXPECT_EQ(nlohmann::json::parse(out.str()), nlohmann::json::array());

    // Against the startup image, five settings differ and 246 further bytes differ only in how
    // they are stored; one listed change is enough for kDiffer.
    save("first.dat", StartupDefaultImage());
    EXPECT_EQ(run({"diff", path("first.dat"), path("a.dat")}), cli::kDiffer);
    EXPECT_EQ(out.str(),
              "General: Slave Address 0 -> 1\n"
              "General: Rings Before Answer Never -> 2\n"
              "General: Dial Tone Detect off -> on\n"
              "General: Data Port Baud Rate 300 -> 9600\n"
              "General: Bits per Char 5 -> 8\n"
              "246 stored-form differences are not listed (the same settings stored another "
              "way).\n");
}

// A file built from JSON that holds values no editor stores is written, and said so.
TEST_F(ConfigCli, ImportSaysWhenStoredValuesAreOutsideTheEditors) {
    ConfigImage image = defaults();
    // 183 lies outside what the editors allow, yet export then import still succeeds, writes a
    // byte-identical file and puts one warning naming the written file on err.
    image.general().set(general::SecurityLevel, 183);
    save("odd.dat", image);
    ASSERT_EQ(run({"export", path("odd.dat"), "-o", path("odd.json")}), cli::kSuccess);
    ASSERT_EQ(run({"import", path("odd.json"), path("back.dat")}), cli::kSuccess) << err.str();
    EXPECT_EQ(err.str(), "vylctl: " + path("back.dat") +
                             ": 1 stored value is outside what the editors allow - see the "
                             "Warnings summary.\n");
    EXPECT_EQ(read("back.dat"), read("odd.dat"));
    // The plain defaults go through the same round trip with err empty, so the warning appears
    // only for out-of-range values.
    save("plain.dat", defaults());
    ASSERT_EQ(run({"export", path("plain.dat"), "-o", path("plain.json")}), cli::kSuccess);
    ASSERT_EQ(run({"import", path("plain.json"), path("plain2.dat")}), cli::kSuccess);
    EXPECT_EQ(err.str(), "");
}

// --mask-codes: what changed is still said, the codes themselves are not.
TEST_F(ConfigCli, DiffCanMaskTheCodes) {
    ConfigImage a = defaults();
    ConfigImage b = a;
    // With --mask-codes a changed code is still listed, but each non-empty value shows as four
    // stars; the default Access Code is empty and still prints as "".
    b.general().set(general::AccessCode, EncodeDigits("4711"));
    b.general().set(general::TapPassword, "OPEN SESAME");
    save("a.dat", a);
    save("b.dat", b);
    EXPECT_EQ(run({"diff", path("a.dat"), path("b.dat"), "--mask-codes"}), cli::kDiffer);
    EXPECT_EQ(out.str(),
              "General: Access Code \"\" -> \"****\"\n"
              "General: TAP Password \"****\" -> \"****\"\n");
    EXPECT_EQ(run({"diff", "--json", "--mask-codes", path("a.dat"), path("b.dat")}), cli::kDiffer);
    EXPECT_EQ(out.str().find("4711"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("SESAME"), std::string::npos) << out.str();
    // In JSON the from and to strings hold the quoted text, so the masked value appears with
    // escaped quotes around the stars.
    EXPECT_NE(out.str().find("\"to\": \"\\\"****\\\"\""), std::string::npos) << out.str();
}

TEST_F(ConfigCli, DiffRefusesMissingFilesAndBadUsage) {
    save("a.dat", defaults());
    // A missing second file fails before any listing is printed, so out stays empty.
    EXPECT_EQ(run({"diff", path("a.dat"), path("none.dat")}), cli::kFailure);
    EXPECT_NE(err.str().find("CANNOT OPEN FILE"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    // diff takes exactly two files; one or three give kUsage.
    EXPECT_EQ(run({"diff", path("a.dat")}), cli::kUsage);
    EXPECT_EQ(run({"diff", path("a.dat"), path("a.dat"), path("a.dat")}), cli::kUsage);
}

TEST_F(ConfigCli, ExportThenImportGivesBackTheFileByteForByte) {
    ConfigImage image = defaults();
    image.general().set(general::SiteName, "NORTH PUMP");
    image.general().bytes()[95] = 0;   // a damaged file: Open would repair this byte
    image.point(9).bytes()[3] = 0xFF;  // and this name holds a byte no text can
    save("a.dat", image);

    // Without -o the JSON goes to standard output, with text fields under camel-case keys.
    ASSERT_EQ(run({"export", path("a.dat")}), cli::kSuccess) << err.str();
    const auto doc = nlohmann::json::parse(out.str());
    EXPECT_EQ(doc["general"]["siteName"], "NORTH PUMP");

    // With -o the JSON goes to the file and standard output stays empty.
    ASSERT_EQ(run({"export", path("a.dat"), "-o", path("a.json")}), cli::kSuccess) << err.str();
    EXPECT_EQ(out.str(), "");
    ASSERT_EQ(run({"import", path("a.json"), path("b.dat")}), cli::kSuccess) << err.str();
    // Comparing raw bytes shows the import keeps the damaged byte and the non-text name byte
    // instead of repairing or dropping them.
    std::ifstream a(path("a.dat"), std::ios::binary), b(path("b.dat"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
              std::string(std::istreambuf_iterator<char>(b), {}));

    // Importing over a data file keeps the one it replaces, as every data file write does.
    ASSERT_EQ(run({"import", path("a.json"), path("b.dat")}), cli::kSuccess) << err.str();
    // The first import made b.dat new, so only the second one, which replaces it, leaves a copy in
    // Bak: exactly one entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Bak"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ConfigCli, ImportRefusesWithThePathAndWritesNothing) {
    save("a.dat", defaults());
    ASSERT_EQ(run({"export", path("a.dat")}), cli::kSuccess);
    auto doc = nlohmann::json::parse(out.str());
    // An Ack code holding X fails validation; the message gives the JSON path groups[1].ackCode
    // and the editor's own text, and out.dat is never created.
    doc["groups"][1]["ackCode"] = "12X";
    {
        std::ofstream o(path("bad.json"));
        o << doc.dump();
    }
    EXPECT_EQ(run({"import", path("bad.json"), path("out.dat")}), cli::kFailure);
    EXPECT_EQ(err.str(), "vylctl: " + path("bad.json") +
                             ": groups[1].ackCode: Invalid digit found in the Ack code, use 0-9, "
                             "*, #, A, B, C and D only.\n");
    EXPECT_FALSE(fs::exists(path("out.dat")));

    // A document naming version 7 is refused before anything is written.
    doc = nlohmann::json::parse(R"({"format": "vyl-configuration", "version": 7})");
    {
        std::ofstream o(path("v7.json"));
        o << doc.dump();
    }
    EXPECT_EQ(run({"import", path("v7.json"), path("out.dat")}), cli::kFailure);
    EXPECT_NE(err.str().find("version 7 of the configuration format is not known"),
              std::string::npos)
        << err.str();
    EXPECT_FALSE(fs::exists(path("out.dat")));

    // A missing JSON file fails, and so does an output named out.txt.
    EXPECT_EQ(run({"import", path("none.json"), path("out.dat")}), cli::kFailure);
    EXPECT_EQ(run({"import", path("v7.json"), path("out.txt")}), cli::kFailure);
    // -o with no value after it, and import with only one argument, are usage errors.
    EXPECT_EQ(run({"export", path("a.dat"), "-o"}), cli::kUsage);
    EXPECT_EQ(run({"import", path("v7.json")}), cli::kUsage);
}

TEST_F(ConfigCli, VerifyChecksItsArgumentsAndFileFirst) {
    // A one-byte file fails the size check before the port is tried, so the error names the size
    // even though the port does not exist either.
    std::ofstream(path("short.dat")) << "x";
    EXPECT_EQ(run({"verify", path("short.dat"), "--port", "/dev/nonexistent-vyl"}), cli::kFailure);
    EXPECT_NE(err.str().find("FILE IS NOT THE CORRECT SIZE"), std::string::npos) << err.str();
    EXPECT_EQ(run({"verify"}), cli::kUsage);
    EXPECT_EQ(run({"write", path("a.dat"), "b.dat", "--verify"}), cli::kUsage);
    save("a.dat", defaults());
    // No unit on the port: a failed read, not a difference.
    EXPECT_EQ(run({"verify", path("a.dat"), "--port", "/dev/nonexistent-vyl"}), cli::kFailure);
}

// git hands textconv whatever a commit holds, under any name: every readable file prints.
TEST_F(ConfigCli, TextPrintsAnyFileAndRefusesOnlyWhatCannotBeRead) {
    ConfigImage site = defaults();
    site.general().set(general::SiteName, "NORTH PUMP");
    save("site.dat", site);
    save("site.bak", site);
    write("cut.dat", {'V', 'Y', 'L'});
    // 1u << 20 is 1,048,576, so this file is 10 bytes over what text shows, and the output says
    // so.
    write("huge.dat", std::vector<std::uint8_t>((1u << 20) + 10, 0x41));
    // mkfifo makes a named pipe, something that exists but is not a regular file.
    ASSERT_EQ(::mkfifo(path("pipe.dat").c_str(), 0600), 0);
    struct Case {
        const char* file;
        int status;
        std::string inOut;
        std::string inErr;
    };
    // site.bak prints the same as site.dat, so the name does not decide, and a 3-byte file prints
    // a notice with kSuccess; only the pipe and the missing file fail.
    const Case cases[] = {
        {"site.dat", cli::kSuccess, "\nGeneral: siteName \"NORTH PUMP\"\n", ""},
        {"site.bak", cli::kSuccess, "\nGeneral: siteName \"NORTH PUMP\"\n", ""},
        {"cut.dat", cli::kSuccess, "Not a VYL data file: 3 bytes", ""},
        {"huge.dat", cli::kSuccess, "(only the first 1,048,576 bytes are shown)\n", ""},
        {"pipe.dat", cli::kFailure, "", "pipe.dat: not a regular file"},
        {"none.dat", cli::kFailure, "", "none.dat: CANNOT OPEN FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(run({"text", path(c.file)}), c.status);
        // An empty expectation means the stream must be empty; otherwise the text need only
        // contain it.
        if (c.inOut.empty()) {
            EXPECT_EQ(out.str(), "");
        } else {
            EXPECT_NE(out.str().find(c.inOut), std::string::npos) << out.str().substr(0, 200);
        }
        if (c.inErr.empty()) {
            EXPECT_EQ(err.str(), "");
        } else {
            EXPECT_NE(err.str().find(c.inErr), std::string::npos) << err.str();
        }
    }
    // text takes exactly one file.
    EXPECT_EQ(run({"text"}), cli::kUsage);
    EXPECT_EQ(run({"text", path("site.dat"), path("cut.dat")}), cli::kUsage);
}

}  // namespace
}  // namespace vyl
