// vyl-unit-sim and vylctl as separate processes over a real pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "database/ConfigImage.h"
#include "database/CreateData.h"

namespace vyl::test {
namespace {

namespace fs = std::filesystem;

// A missing or unreadable file gives an empty vector, because the stream iterators meet at once.
std::vector<std::uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the bytes exactly, with no newline translation, and replaces any earlier contents.
void writeFile(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Runs vylctl in the folder, with no terminal to ask questions on, and returns its exit
// status; its output goes to `log`. `prefix` runs it under another command (such as `timeout`).
int vylctl(const fs::path& dir, const std::string& args, std::string* log = nullptr,
           const std::string& prefix = "") {
    // Output from each call goes to the same vylctl.log in the test folder, so every call
    // overwrites the last call's log.
    const fs::path out = dir / "vylctl.log";
    // The working folder becomes the test folder so relative names such as VYL.log land there.
    // Taking stdin from /dev/null leaves vylctl no terminal to ask on.
    const std::string cmd = "cd '" + dir.string() + "' && " + prefix + "'" + VYLCTL_PATH + "' " +
                            args + " < /dev/null > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    if (log != nullptr) {
        auto bytes = readFile(out);
        log->assign(bytes.begin(), bytes.end());
    }
    // A status that is not a normal exit, such as death by a signal, is reported as -1 so it
    // matches no expected exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class EndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name make the folder unique across parallel runs and tests;
        // removing it first clears anything left by a crashed run.
        dir = fs::temp_directory_path() /
              ("vyl-e2e-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A database with a digital point whose high reset the transfer must set to 1.
    static ConfigImage siteImage() {
        ConfigImage image;
        CreateData create(image);
        image.general().set(general::SiteName, "END TO END SITE");
        // Point 3 is made a digital point with its high reset at 0.
        image.point(3).set(point::pointType, std::uint8_t{1});
        image.point(3).set(point::binHighReset, std::int16_t{0});
        image.point(3).set(point::name, "DOOR CONTACT");
        return image;
    }

    fs::path dir;
};

TEST_F(EndToEnd, DatabaseWrittenAndReadBackAtEachSpeed) {
    struct Case {
        const char* speeds;
        const char* link;
    };
    const Case cases[] = {
        {"high,low", "Activity: Trying to set up high speed link"},
        {"low", "Activity: Trying to set up low speed link"},
    };
    // The two cases differ only in the speeds the simulator offers, and the log must name the link
    // that vylctl tried to set up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speeds);
        const ConfigImage image = siteImage();
        writeFile(dir / "site.dat", {image.fileBytes().begin(), image.fileBytes().end()});
        // Removing the unit's image and the read-back file makes each case start with a new unit
        // and no stale result.
        fs::remove(dir / "unit.dat");
        fs::remove(dir / "back.dat");
        Simulator unit(VYL_UNIT_SIM_PATH,
                       {"--image", (dir / "unit.dat").string(), "--speeds", c.speeds});

        std::string log;
        ASSERT_EQ(vylctl(dir, "write site.dat --port " + unit.port, &log), 0) << log;
        EXPECT_NE(log.find(c.link), std::string::npos) << log;
        EXPECT_NE(log.find("Database transferred to the VYL"), std::string::npos) << log;
        ASSERT_EQ(vylctl(dir, "read back.dat --port " + unit.port, &log), 0) << log;
        EXPECT_NE(log.find("Configuration data read from the VYL"), std::string::npos);

        // The expected bytes are the written image with point 3's high reset at 1, as the unit
        // stores it after the transfer.
        ConfigImage expected = image;
        expected.point(3).set(point::binHighReset, std::int16_t{1});
        const auto back = readFile(dir / "back.dat");
        EXPECT_TRUE(back == std::vector<std::uint8_t>(expected.fileBytes().begin(),
                                                      expected.fileBytes().end()));
        // The simulator's own image file must hold the same bytes that were read back.
        EXPECT_TRUE(readFile(dir / "unit.dat") == back);
    }
}

TEST_F(EndToEnd, VoiceFileWrittenAndReadBack) {
    // The pattern i * 31 + 5 wraps modulo 256, so the bytes vary; for example, i = 9 gives 284,
    // stored as 28.
    std::vector<std::uint8_t> voices(2 * 4096);
    for (std::size_t i = 0; i < voices.size(); ++i) {
        voices[i] = static_cast<std::uint8_t>(i * 31 + 5);
    }
    writeFile(dir / "in.msg", voices);
    Simulator unit(VYL_UNIT_SIM_PATH, {"--image", (dir / "unit.dat").string()});
    std::string log;
    // --yes is needed because stdin is /dev/null and there is no terminal to confirm on.
    ASSERT_EQ(vylctl(dir, "voices write in.msg --yes --port " + unit.port, &log), 0) << log;
    EXPECT_NE(log.find("Voices transferred to the VYL"), std::string::npos) << log;
    ASSERT_EQ(vylctl(dir, "voices read out.msg --port " + unit.port, &log), 0) << log;
    EXPECT_TRUE(readFile(dir / "out.msg") == voices);
    // The temporary file has a name of its own: a voice file may be called voice.tmp.
    ASSERT_EQ(vylctl(dir, "voices read voice.tmp --port " + unit.port, &log), 0) << log;
    EXPECT_TRUE(readFile(dir / "voice.tmp") == voices);
    // No temporary file named with a "voice-" prefix may be left in the folder afterwards.
    for (const auto& e : fs::directory_iterator(dir)) {
        EXPECT_FALSE(e.path().filename().string().starts_with("voice-")) << e.path();
    }
}

// A FIFO or a link planted in the working folder neither holds vylctl up nor takes what it
// writes elsewhere.
TEST_F(EndToEnd, PlantedFifosAndLinksNeitherBlockNorRedirect) {
    const ConfigImage image = siteImage();
    writeFile(dir / "site.dat", {image.fileBytes().begin(), image.fileBytes().end()});
    // Opening a FIFO for reading would wait for a writer forever. The timeout turns such a hang
    // into timeout's own exit status, which does not match the expected 1.
    ASSERT_EQ(::mkfifo((dir / "fifo.msg").c_str(), 0600), 0);
    // With VYL.log a FIFO, the write still succeeds and only reports that the log was not written.
    ASSERT_EQ(::mkfifo((dir / "VYL.log").c_str(), 0600), 0);
    Simulator unit(VYL_UNIT_SIM_PATH, {"--image", (dir / "unit.dat").string()});
    std::string log;
    EXPECT_EQ(vylctl(dir, "voices write fifo.msg --port " + unit.port, &log, "timeout 20 "), 1);
    EXPECT_NE(log.find("CANNOT OPEN VOICE MESSAGE FILE"), std::string::npos) << log;
    ASSERT_EQ(vylctl(dir, "write site.dat --port " + unit.port, &log, "timeout 30 "), 0) << log;
    EXPECT_NE(log.find("The operation log VYL.log could not be written: Not a regular file."),
              std::string::npos)
        << log;

    // The log as a link to a shell's start-up file: the line is not appended there.
    fs::remove(dir / "VYL.log");
    writeFile(dir / "profile", {'#', '\n'});
    fs::create_symlink(dir / "profile", dir / "VYL.log");
    ASSERT_EQ(vylctl(dir, "write site.dat --port " + unit.port, &log, "timeout 30 "), 0) << log;
    EXPECT_NE(log.find("VYL.log is a symbolic link, which is not written through"),
              std::string::npos)
        << log;
    // The link's target keeps exactly its two bytes, so nothing was appended through the link.
    EXPECT_EQ(readFile(dir / "profile"), (std::vector<std::uint8_t>{'#', '\n'}));
}

// Without a terminal to answer on, the unit's voices are neither erased nor replaced, and
// vylctl says how to answer.
TEST_F(EndToEnd, VoicesAreErasedOrReplacedOnlyWhenConfirmed) {
    std::vector<std::uint8_t> held(4096, 0x5a);
    std::vector<std::uint8_t> other(2 * 4096, 0x11);
    writeFile(dir / "unit.msg", held);
    writeFile(dir / "other.msg", other);
    // The unit starts with one 4096-byte block of voices, which must still be there after each
    // refused case.
    Simulator unit(VYL_UNIT_SIM_PATH, {"--image", (dir / "unit.dat").string(), "--voices",
                                       (dir / "unit.msg").string()});
    struct Case {
        const char* args;
        const char* question;
    };
    const Case cases[] = {
        {"voices clear", "All voice messages in the VYL will be erased - Continue?"},
        {"voices write other.msg",
         "The voice messages in the VYL will be replaced with other.msg (249 messages) - "
         "Continue?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string log;
        // Exit status 1 with the question printed and a note that --yes answers it.
        EXPECT_EQ(vylctl(dir, std::string(c.args) + " --port " + unit.port, &log), 1);
        EXPECT_NE(log.find(std::string("vylctl: ") + c.question +
                           " No terminal to answer on: give --yes to go ahead.\n"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("was not started."), std::string::npos) << log;
        // No "Activity:" line means no transfer with the unit was started.
        EXPECT_EQ(log.find("Activity:"), std::string::npos) << log;
        EXPECT_TRUE(readFile(dir / "unit.msg") == held);
    }
    // With --yes the write goes ahead (VoiceFileWrittenAndReadBack).
}

TEST_F(EndToEnd, FailedReadWritesNoFile) {
    // The simulator's stop-after fault makes the read fail partway through a transfer.
    Simulator unit(VYL_UNIT_SIM_PATH,
                   {"--image", (dir / "unit.dat").string(), "--fault", "stop-after=2"});
    std::string log;
    EXPECT_EQ(vylctl(dir, "read back.dat --port " + unit.port, &log), 1);
    EXPECT_NE(log.find("Transfer failed at packet number 3"), std::string::npos) << log;
    // A read that fails leaves no output file, not even a partial one.
    EXPECT_FALSE(fs::exists(dir / "back.dat"));
}

TEST_F(EndToEnd, VerifyTellsWhetherTheUnitHoldsTheFile) {
    const ConfigImage image = siteImage();
    writeFile(dir / "site.dat", {image.fileBytes().begin(), image.fileBytes().end()});
    Simulator unit(VYL_UNIT_SIM_PATH, {"--image", (dir / "unit.dat").string()});
    std::string log;
    // The unit starts with a new database.
    EXPECT_EQ(vylctl(dir, "verify site.dat --port " + unit.port, &log), 3) << log;
    EXPECT_NE(log.find("General: Site Name \"END TO END SITE\" -> \"\""), std::string::npos) << log;
    EXPECT_NE(log.find("Verify failed: "), std::string::npos) << log;
    // The digital point's high reset differs in the file but not as written.
    ASSERT_EQ(vylctl(dir, "write site.dat --verify --port " + unit.port, &log), 0) << log;
    EXPECT_NE(log.find("The VYL holds site.dat."), std::string::npos) << log;
}

TEST_F(EndToEnd, MissingPortFailsPlainly) {
    std::string log;
    // A port that does not exist fails with status 1 and the port error, even with --yes given.
    EXPECT_EQ(vylctl(dir, "voices clear --yes --port /dev/nonexistent-vyl-port", &log), 1);
    EXPECT_NE(log.find("Error opening COM port"), std::string::npos) << log;
}

// Trims trailing newlines and returns the text after the last remaining newline. A log without any
// newline makes rfind return npos, and npos + 1 wraps to 0, so the whole text is returned.
std::string lastLine(const std::string& log) {
    std::string t = log;
    while (!t.empty() && t.back() == '\n') {
        t.pop_back();
    }
    return t.substr(t.rfind('\n') + 1);
}

// A unit that does not answer, or a Ctrl+C, ends with a last line that says what happened.
TEST_F(EndToEnd, FailedOrInterruptedOperationsSaySoLast) {
    const ConfigImage image = siteImage();
    writeFile(dir / "site.dat", {image.fileBytes().begin(), image.fileBytes().end()});
    struct Case {
        const char* name;
        std::string command;
        const char* last;
    };
    const Case cases[] = {
        {"silent unit, write", "write site.dat",
         "vylctl: Communications Failure - Check connection."},
        {"Ctrl+C, read", "read back.dat", "vylctl: Cancelled - nothing was changed."},
        {"Ctrl+C, write", "write site.dat", "vylctl: Cancelled."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Simulator unit(VYL_UNIT_SIM_PATH,
                       {"--image", (dir / "unit.dat").string(), "--fault", "silent"});
        // Cases whose name starts with "Ctrl+C" are interrupted, and the others just face the
        // silent unit.
        const bool interrupt = std::string(c.name).rfind("Ctrl+C", 0) == 0;
        const std::string args = c.command + " --port " + unit.port;
        std::string log;
        // timeout sends SIGINT after one second, and --preserve-status makes it return vylctl's
        // own exit status rather than timeout's.
        EXPECT_EQ(vylctl(dir, args, &log, interrupt ? "timeout --preserve-status -s INT 1 " : ""),
                  1)
            << log;
        // A cancelled read says nothing was changed, while a cancelled write only says it was
        // cancelled.
        EXPECT_EQ(lastLine(log), c.last) << log;
        // No case may leave a read-back file behind.
        EXPECT_FALSE(fs::exists(dir / "back.dat"));
    }
}

}  // namespace
}  // namespace vyl::test
