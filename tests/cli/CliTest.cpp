/*
 * Runs vylctl commands in-process through the fixture and checks the exit status, the exact text
 * on stdout and stderr, and what ends up in the scratch folder. Input files come from a
 * ConfigImage filled by CreateData, sometimes with single fields changed, so the expected window
 * text follows from known contents. Across the cases 0 is success, 1 a failure such as a bad or
 * unopenable file, and 2 a usage error. One test runs the built program through the shell so the
 * process exit status is checked as well.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CliFixture.h"
#include "cli/Cli.h"
#include "database/CreateData.h"

namespace vyl {
namespace {

namespace fs = std::filesystem;

using Cli = test::CliFixture;

// A new file must be byte for byte the image CreateData gives a fresh ConfigImage.
TEST_F(Cli, NewWritesTheNewDatabaseBytes) {
    ASSERT_EQ(run({"new", path("x.dat")}), 0) << err.str();
    ConfigImage image;
    CreateData create(image);
    EXPECT_EQ(read("x.dat"),
              std::vector<std::uint8_t>(image.fileBytes().begin(), image.fileBytes().end()));
}

TEST_F(Cli, NormaliseRepairsAndRefusesAsOpenDoes) {
    ConfigImage image;
    CreateData create(image);
    std::vector<std::uint8_t> raw(image.fileBytes().begin(), image.fileBytes().end());
    // Two bytes of a freshly created image are zeroed; normalise must write out exactly the
    // created bytes again.
    raw[21248 + 95] = 0;
    raw[21248 + 112] = 0;  // empty control code
    write("in.dat", raw);
    ASSERT_EQ(run({"normalise", path("in.dat"), path("out.dat")}), 0) << err.str();
    auto outBytes = read("out.dat");
    EXPECT_EQ(outBytes,
              std::vector<std::uint8_t>(image.fileBytes().begin(), image.fileBytes().end()));

    struct Case {
        const char* name;
        std::size_t size;
        const char* message;
    };
    // The extension is checked before the size, so in.txt is refused by name though it has the
    // accepted 23424 bytes; a byte short or over is refused by size, and none.dat is never made.
    const Case cases[] = {
        {"in.txt", 23424, "FILE NAME MUST HAVE .DAT EXTENSION"},
        {"small.dat", 23423, "FILE IS NOT THE CORRECT SIZE"},
        {"big.dat", 23425, "FILE IS NOT THE CORRECT SIZE"},
        {"none.dat", 0, "CANNOT OPEN FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Size 0 means no file is written, so the open itself fails.
        if (c.size != 0) {
            write(c.name, std::vector<std::uint8_t>(c.size, 0));
        }
        EXPECT_EQ(run({"normalise", path(c.name), path("o2.dat")}), 1);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(path("o2.dat")));
    }
}

TEST_F(Cli, WritesKeepTheFileTheyReplaceOrWriteNothing) {
    ASSERT_EQ(run({"new", path("x.dat")}), 0) << err.str();
    const auto first = read("x.dat");
    // Writing over an existing file first keeps its old bytes in a Bak folder beside it, under a
    // name starting with the old file's stem and a dash.
    ASSERT_EQ(run({"normalise", path("x.dat"), path("x.dat")}), 0) << err.str();
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dir / "Bak")) {
        kept.push_back(e.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].filename().string().starts_with("x-"));
    std::ifstream in(kept[0], std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), first);

    // No Bak folder can be made beside the file: exit 1 with the reason, nothing written.
    fs::create_directory(dir / "blocked");
    // A plain file named Bak takes the folder's place, so keeping the old y.dat fails with the
    // system's reason and y.dat keeps its three bytes.
    std::ofstream(dir / "blocked" / "Bak") << "a file, not a folder";
    write("blocked/y.dat", {1, 2, 3});
    EXPECT_EQ(run({"new", path("blocked/y.dat")}), 1);
    EXPECT_EQ(err.str(), "vylctl: The previous version of " + path("blocked/y.dat") +
                             " could not be kept: Not a directory.\n");
    EXPECT_EQ(read("blocked/y.dat"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(Cli, LogPrintsTheTableOrTheJsonLines) {
    const std::string line1 =
        "{\"time\":\"2026-12-12T23:00:00Z\",\"operation\":\"read\",\"port\":\"COM 1\","
        "\"device\":\"/dev/ttyS0\",\"file\":\"a.dat\",\"sha256\":\"00112233445566778899\","
        "\"packets\":6,\"duration_ms\":9000,\"outcome\":\"Configuration data read from the "
        "VYL\",\"result\":\"success\"}\n";
    const std::string line2 =
        "{\"time\":\"2026-12-13T08:00:00Z\",\"operation\":\"write\",\"port\":\"COM 3\","
        "\"device\":\"tcp://10.0.0.6:4001\",\"file\":\"b.dat\",\"sha256\":\"\",\"packets\":0,"
        "\"duration_ms\":5000,\"outcome\":\"Cancelled.\",\"result\":\"cancel\"}\n";
    // A broken line between two good ones is skipped rather than ending the listing.
    const std::string text = line1 + "half a line {\n" + line2;
    write("VYL.log", std::vector<std::uint8_t>(text.begin(), text.end()));
    const fs::path here = fs::current_path();
    // log reads VYL.log from the current folder; only EXPECT checks follow, so the folder is
    // always restored at the end.
    fs::current_path(dir);
    EXPECT_EQ(run({"log"}), 0) << err.str();
    // The table shows the first 12 characters of the hash and nothing for an empty one.
    EXPECT_EQ(out.str(),
              "Time                  Operation  Device               File   Outcome              "
              "                 SHA-256\n"
              "2026-12-12T23:00:00Z  read       /dev/ttyS0           a.dat  Configuration data "
              "read from the VYL  001122334455\n"
              "2026-12-13T08:00:00Z  write      tcp://10.0.0.6:4001  b.dat  Cancelled.\n");
    // --since keeps only the entry from that day on, and --json prints its line as it was stored.
    EXPECT_EQ(run({"log", "--since", "2026-12-13", "--json"}), 0);
    EXPECT_EQ(out.str(), line2);
    // A date in another form and an option log does not take are usage errors; a missing log is a
    // failure.
    EXPECT_EQ(run({"log", "--since", "yesterday"}), 2);
    EXPECT_EQ(run({"log", "--verbose"}), 2);
    fs::remove(dir / "VYL.log");
    EXPECT_EQ(run({"log"}), 1);
    EXPECT_EQ(err.str(), "vylctl: no operation log VYL.log in this folder\n");
    fs::current_path(here);
}

TEST_F(Cli, DirectoryPrintsTheWindowListing) {
    ConfigImage image;
    CreateData create(image);
    const std::string text = "P2559598W5Q456V&RQ789V&";
    // The field is cleared first so no created byte follows the new text.
    auto field = image.directory(1).get(directory::text);
    std::fill(field.begin(), field.end(), 0);
    std::copy(text.begin(), text.end(), field.begin());
    write("d.dat", std::vector<std::uint8_t>(image.fileBytes().begin(), image.fileBytes().end()));

    // As the listing shows, the letters become bracketed steps and & closes a sequence, so after
    // two sequences an empty third one is listed.
    const std::string listing =
        " SEQUENCE            DESCRIPTION OF OPERATION           % USED = 9\n"
        "  1   [DIAL]2559598 [WAIT]5 [DTMF]456 [VOICE]\n"
        "  2   [RADIO] [DTMF]789 [VOICE]\n"
        "  3\n";
    struct Case {
        const char* letter;
        int status;
        std::string out;
    };
    // The window letter is case-free; A, untouched since creation, shows one empty sequence at 0
    // percent used, and an unknown or two-letter window is a usage error with nothing printed.
    const Case cases[] = {
        {"B", 0, listing},
        {"b", 0, listing},
        {"A", 0,
         " SEQUENCE            DESCRIPTION OF OPERATION           % USED = 0\n"
         "  1\n"},
        {"G", 2, ""},
        {"AB", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(run({"directory", path("d.dat"), c.letter}), c.status);
        EXPECT_EQ(out.str(), c.out);
    }
    EXPECT_EQ(run({"directory", path("none.dat"), "A"}), 1);
    EXPECT_NE(err.str().find("CANNOT OPEN FILE"), std::string::npos);
}

TEST_F(Cli, HardwarePrintsTheCardWindowLinesAt120Characters) {
    ConfigImage image;
    CreateData create(image);
    // Slot index 6 is shown as slot 7 and port index 1 as address 2; stored debounce 100 and
    // interval 50 show as 1000 and 500 msec.
    image.setCardTypeOfSlot(6, 0x10);
    for (std::size_t p = 0; p < 16; ++p) {
        image.port(6, p).set(port::debounce, 100);
    }
    image.port(6, 1).set(port::portMode, 0x81);
    image.port(6, 1).set(port::interval, 50);
    image.setCardTypeOfSlot(7, 0x60);  // an unknown code shows as EMPTY
    write("h.dat", std::vector<std::uint8_t>(image.fileBytes().begin(), image.fileBytes().end()));
    auto pad = [](std::string s) {
        s.resize(120, ' ');
        return s + "\n";
    };

    ASSERT_EQ(run({"hardware", path("h.dat"), "7"}), 0) << err.str();
    std::string lines = out.str();
    // A header, a blank line and the 16 ports, each padded to 120 characters plus a newline, so
    // the first two lines fill 242 characters.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 18);
    EXPECT_EQ(lines.substr(0, 242),
              pad(" ADDRESS  TYPE          DEBOUNCE    INPUT TYPE") + pad(""));
    EXPECT_NE(
        lines.find(pad("   2      WATCHDOG      1000 msec   High to Low      500 msec Timer")),
        std::string::npos);
    EXPECT_NE(lines.find(pad("  16      DIGITAL       1000 msec   Normally Open")),
              std::string::npos);

    ASSERT_EQ(run({"hardware", path("h.dat"), "7", "--markers"}), 0);
    // --markers inserts its marks inside the fields, and the line is still padded to 120.
    EXPECT_NE(out.str().find(pad("   2      WATCHDOG      >1000 msec   ^High to Low      @500 msec "
                                 "Timer^")),
              std::string::npos);

    ASSERT_EQ(run({"hardware", path("h.dat"), "CPU"}), 0);
    EXPECT_EQ(out.str(), pad(" ADDRESS  TYPE         ") + pad("") + pad("   1      POWER SUPPLY ") +
                             pad("   2      TEMPERATURE  ") + pad("   3      AUDIO MONITOR"));

    struct Case {
        std::string slot;
        int status;
        std::string err;
    };
    // Slot 1 has no card and slot 8 holds the unknown code, so both fail with the message alone; a
    // slot outside 1 to 15, with trailing text or empty is a usage error; no case prints to
    // stdout.
    const Case cases[] = {
        {"1", 1, "A card type has not been selected for this slot.\n"},
        {"8", 1, "A card type has not been selected for this slot.\n"},
        {"0", 2, "vylctl: SLOT must be 1 to 15 or cpu\n"},
        {"16", 2, "vylctl: SLOT must be 1 to 15 or cpu\n"},
        {"7a", 2, "vylctl: SLOT must be 1 to 15 or cpu\n"},
        {"", 2, "vylctl: SLOT must be 1 to 15 or cpu\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(run({"hardware", path("h.dat"), c.slot}), c.status);
        EXPECT_EQ(err.str(), c.err);
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_EQ(run({"hardware", path("h.dat")}), 2);
    EXPECT_EQ(run({"hardware", path("none.dat"), "3"}), 1);
    EXPECT_NE(err.str().find("CANNOT OPEN FILE"), std::string::npos);
}

TEST_F(Cli, PointsPrintsThePointsWindow) {
    ConfigImage image;
    CreateData create(image);
    image.setCardTypeOfSlot(2, 0x10);
    // Point index 6 is listed as No. 7; slot 3 shows as 3 while port 4 shows as 5.
    RecordRef p = image.point(6);
    p.set(point::name, "PUMP FAIL");
    p.set(point::pointType, 0x01);
    p.set(point::slot, 3);
    p.set(point::port, 4);
    p.set(point::groupMask, 0x02);
    p.set(point::disabled, 0);
    p.set(point::binHighReset, 1);
    write("p.dat", std::vector<std::uint8_t>(image.fileBytes().begin(), image.fileBytes().end()));
    auto pad = [](std::string s) {
        s.resize(120, ' ');
        return s + "\n";
    };

    ASSERT_EQ(run({"points", path("p.dat")}), 0) << err.str();
    const std::string lines = out.str();
    // Two header lines and 240 point lines, each of 121 characters with its newline.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 242);
    EXPECT_EQ(lines.size(), 242u * 121u);
    EXPECT_EQ(lines.substr(0, 242), pad(" No.      POINT NAME       TYPE     SL PT GR") + pad(""));
    // Point 7's line starts after the two header lines and points 1 to 6, at 8 lines of 121.
    EXPECT_EQ(lines.substr(8 * 121, 121),
              pad("   7  ON PUMP FAIL        DIGITAL   3  5  2  Normally Open - Momentary"));
    // Point 1 keeps its created state, shown as OFF and UNUSED.
    EXPECT_EQ(lines.substr(2 * 121, 121), pad("   1 OFF                  UNUSED    "));

    ASSERT_EQ(run({"points", "--markers", path("p.dat")}), 0);
    EXPECT_EQ(out.str().substr(8 * 121, 121),
              pad("   7>  ON >PUMP FAIL        ^DIGITAL   >3  5  2  @Normally Open - Momentary^"));

    // A missing file name and an extra word are both usage errors.
    EXPECT_EQ(run({"points"}), 2);
    EXPECT_EQ(run({"points", path("p.dat"), "extra"}), 2);
    EXPECT_EQ(run({"points", path("none.dat")}), 1);
    EXPECT_NE(err.str().find("CANNOT OPEN FILE"), std::string::npos);
}

TEST_F(Cli, UsageErrorsAndHelp) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // No command, an unknown one and the wrong number of words are usage errors; --help and
    // --version succeed.
    const Case cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"new"}, 2},
        {{"new", "a.dat", "b.dat"}, 2},
        {{"normalise", "a.dat"}, 2},
        {{"--help"}, 0},
        {{"--version"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(run(c.args), c.status);
    }
    run({"--help"});
    EXPECT_NE(out.str().find("normalise IN OUT"), std::string::npos);
    run({"--version"});
    EXPECT_EQ(out.str(), std::string("vylctl ") + VYL_VERSION + "\n");
}

TEST_F(Cli, OptionsACommandDoesNotTakeAreUsageErrorsAndNeverFileNames) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // An option the command does not take is a usage error wherever it stands and is never taken
    // as a file name, so neither the scratch folder nor the current folder gains a file; --help or
    // -h after a command prints that command's usage and succeeds.
    const Case cases[] = {
        {{"new", "--force"}, cli::kUsage},
        {{"points", "a.dat", "--strict"}, cli::kUsage},
        {{"check", "a.dat", "-x"}, cli::kUsage},
        {{"read", "--verify", "--port", "/dev/null"}, cli::kUsage},
        {{"new", "--help"}, cli::kSuccess},
        {{"read", "-h"}, cli::kSuccess},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(run(c.args), c.status);
    }
    // The last run was read -h, so out holds the read usage.
    EXPECT_EQ(out.str().rfind("Usage: vylctl read FILE [--port PATH]", 0), 0u);
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_FALSE(fs::exists("--force"));
    EXPECT_FALSE(fs::exists("--help"));
}

TEST_F(Cli, DataFilesAreWrittenOnlyUnderADatNameInAFolderThatIsThere) {
    EXPECT_EQ(run({"new", path("notes.txt")}), cli::kFailure);
    EXPECT_NE(err.str().find("FILE NAME MUST HAVE .DAT EXTENSION"), std::string::npos);
    // The unit is not asked for anything that could not be stored.
    EXPECT_EQ(run({"read", path("missing/r.dat"), "--port", "/dev/nonexistent-vyl"}),
              cli::kFailure);
    // The folder check comes before the port is opened, so no COM port message appears.
    EXPECT_NE(err.str().find("is not a folder"), std::string::npos);
    EXPECT_EQ(err.str().find("COM port"), std::string::npos);
    fs::create_directory(dir / "d.dat");
    EXPECT_EQ(run({"new", path("d.dat")}), cli::kFailure);
    // A folder named d.dat is refused and left empty.
    EXPECT_NE(err.str().find("CANNOT OPEN FILE - Is a directory"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir / "d.dat"));
    // Nor what would have to be written through a link.
    std::ofstream(dir / "elsewhere.dat") << "theirs";
    fs::create_symlink(dir / "elsewhere.dat", dir / "l.dat");
    // A symbolic link is refused before the port is opened, both when reading into it and when
    // writing a new file over it.
    EXPECT_EQ(run({"read", path("l.dat"), "--port", "/dev/nonexistent-vyl"}), cli::kFailure);
    EXPECT_NE(err.str().find("CANNOT OPEN FILE - l.dat is a symbolic link, which is not written "
                             "through"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(err.str().find("COM port"), std::string::npos);
    EXPECT_EQ(run({"new", path("l.dat")}), cli::kFailure);
    // new refuses the link before keeping a backup, so no Bak folder is made.
    EXPECT_FALSE(fs::exists(dir / "Bak"));
}

TEST_F(Cli, APortThatWillNotOpenSaysWhichAndWhyOnce) {
    EXPECT_EQ(run({"clear-voices-does-not-exist"}), cli::kUsage);
    EXPECT_EQ(run({"voices", "clear", "--yes", "--port", path("no-such-port")}), cli::kFailure);
    const std::string e = err.str();
    // The general line comes first on stderr, then one line naming the path with the system's
    // reason.
    EXPECT_EQ(e.find("vylctl: Error opening COM port\n"), 0u) << e;
    EXPECT_NE(e.find("Error opening COM port - " + path("no-such-port") +
                     ": No such file or directory\n"),
              std::string::npos)
        << e;
}

TEST_F(Cli, FailedWriteIsAFailure) {
    EXPECT_EQ(run({"new", path("no/such/folder/x.dat")}), 1);
    EXPECT_NE(err.str().find("CANNOT OPEN FILE"), std::string::npos);
}

TEST_F(Cli, ProgramExitStatus) {
    auto status = [&](const std::string& args) {
        // Runs the built program through the shell with its output dropped, and takes the exit
        // code from the wait status.
        int rc = std::system((std::string(VYLCTL_PATH) + " " + args + " >/dev/null 2>&1").c_str());
        return WEXITSTATUS(rc);
    };
    EXPECT_EQ(status("new " + path("p.dat")), 0);
    EXPECT_EQ(read("p.dat").size(), 23424u);
    EXPECT_EQ(status("normalise " + path("p.txt") + " " + path("q.dat")), 1);
    EXPECT_EQ(status("bogus"), 2);
    // A result that cannot be written out is a failure, not a success.
    const int full = std::system(
        (std::string(VYLCTL_PATH) + " export " + path("p.dat") + " >/dev/full 2>/dev/null")
            .c_str());
    // /dev/full refuses every write with no space left, so export's output cannot be written and
    // the program must exit 1.
    EXPECT_EQ(WEXITSTATUS(full), 1);
}

TEST_F(Cli, UnitCommandsCheckTheirArguments) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Each of these calls is a usage error that says something on stderr; new takes no --port.
    const Case cases[] = {
        {{"write"}, cli::kUsage},
        {{"read", "a.dat", "b.dat"}, cli::kUsage},
        {{"read", "a.dat", "--port"}, cli::kUsage},
        {{"voices"}, cli::kUsage},
        {{"voices", "play", "--port", "/dev/null"}, cli::kUsage},
        {{"voices", "read", "--port", "/dev/null"}, cli::kUsage},
        {{"voices", "clear", "extra", "--port", "/dev/null"}, cli::kUsage},
        {{"new", "x.dat", "--port", "/dev/null"}, cli::kUsage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_NE(err.str(), "");
    }
}

TEST_F(Cli, WriteRefusesABadDataFileBeforeTouchingThePort) {
    write("short.dat", std::vector<std::uint8_t>(100, 0));
    // The size check runs before the port, so the nonexistent port is never reported.
    EXPECT_EQ(run({"write", path("short.dat"), "--port", "/dev/nonexistent-vyl"}), cli::kFailure);
    EXPECT_NE(err.str().find("FILE IS NOT THE CORRECT SIZE"), std::string::npos);
    EXPECT_EQ(err.str().find("COM port"), std::string::npos);
}

}  // namespace
}  // namespace vyl
