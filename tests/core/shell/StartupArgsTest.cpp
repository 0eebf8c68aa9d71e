/*
 * Checks how start-up arguments become an action and a data file, that the help and version texts
 * name the program, and how the shell's SetUp opens a named data file. SetUp reads the named file
 * together with the settings in VYL.cfg. When the file is refused, SetUp loads VYL.dat, or creates
 * a default if that is missing too. It holds the error messages back until a later PreProcess
 * call, which the fixture reaches by moving the fake clock on.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "database/CreateData.h"
#include "shell/BaseWindowBehaviour.h"
#include "shell/StartupArgs.h"

namespace vyl {
namespace {

using Action = StartupArgs::Action;

// Each case gives the arguments after the program name. Error text is expected exactly when the
// action is Usage, which covers an unknown option, two file names and an empty name.
TEST(StartupArgs, Lines) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::string dataFile;
    };
    // --version wins over a file named before it and leaves dataFile empty. After "--", a word
    // starting with a dash, or a lone dash, is taken as the file name rather than an option.
    const Case cases[] = {
        {{}, Action::Run, ""},
        {{"site.dat"}, Action::Run, "site.dat"},
        {{"--help"}, Action::Help, ""},
        {{"-h"}, Action::Help, ""},
        {{"site.dat", "--version"}, Action::Version, ""},
        // The early look, before the toolkit has taken its options out, still finds --help.
        {{"-platform", "offscreen", "--help"}, Action::Help, ""},
        {{"--frob"}, Action::Usage, ""},
        {{"a.dat", "b.dat"}, Action::Usage, ""},
        {{""}, Action::Usage, ""},
        {{"--", "--help.dat"}, Action::Run, "--help.dat"},
        {{"--", "-"}, Action::Run, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const StartupArgs parsed = ParseStartupArgs(c.args);
        EXPECT_EQ(parsed.action, c.action);
        EXPECT_EQ(parsed.dataFile, c.dataFile);
        EXPECT_EQ(parsed.error.empty(), c.action != Action::Usage);
    }
}

TEST(StartupArgs, TextsNameTheProgram) {
    EXPECT_EQ(StartupVersionText(), std::string("vyl ") + VYL_VERSION + "\n");
    // rfind with a start position of 0 can only match at the beginning, so this checks that the
    // help text starts with the usage line.
    EXPECT_EQ(StartupHelpText().rfind("Usage: vyl [FILE.dat]\n", 0), 0u);
}

struct NamedFile : testing::Test {
    Workspace ws;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser chooser;
    test::MemoryFileStore files;
    test::ManualClock clock;
    BaseWindowBehaviour shell{ws, prompter, chooser, files, clock, 0};

    // Returns the default image with byte 5 set to 'S', a mark the tests read back to tell this
    // file's bytes from the default's.
    std::vector<std::uint8_t> siteFile() {
        ConfigImage image = StartupDefaultImage();
        image.fileBytes()[5] = 'S';
        const auto bytes = image.fileBytes();
        return {bytes.begin(), bytes.end()};
    }
    // Messages about a refused file are not shown during SetUp. Moving the clock on and running
    // PreProcess lets them out, and the messages shown so far are returned.
    std::vector<Message> laterMessages() {
        clock.now = 1001;
        shell.PreProcess();
        return prompter.shown;
    }
};

TEST_F(NamedFile, OpensInsteadOfTheDefaultWithSettingsFromTheFolder) {
    // A 16-byte settings file whose first byte is 3, so the check on ws.settings proves the
    // settings were read.
    files.files["VYL.cfg"] = std::vector<std::uint8_t>(16, 0);
    files.files["VYL.cfg"][0] = 3;
    files.files["sites/north.DAT"] = siteFile();
    shell.SetUp("sites/north.DAT");

    ConfigImage expected;
    ASSERT_TRUE(ReadDataFile(files, "sites/north.DAT", expected).empty());
    EXPECT_EQ(ws.image.fileBytes()[5], 'S');
    EXPECT_TRUE(std::ranges::equal(ws.image.fileBytes(), expected.fileBytes()));
    EXPECT_EQ(ws.fileName, "sites/north.DAT");
    EXPECT_EQ(shell.Title(), " Calvane VYL Programmer - sites/north.DAT");
    EXPECT_EQ(ws.settings.bytes[0], 3);
    EXPECT_FALSE(ws.dataChanged());
    // Opening the named file must not also create a default data file.
    EXPECT_EQ(files.files.count("VYL.dat"), 0u);
    EXPECT_TRUE(laterMessages().empty());
}

TEST_F(NamedFile, RefusedFileIsToldAndTheDefaultIsLoaded) {
    struct Case {
        std::string name;
        std::size_t size;  // 0: no such file
        bool defaultExists;
        std::vector<std::string> messages;
    };
    const std::string created = " CANNOT OPEN VYL.DAT FILE - DEFAULT CREATED.";
    // Sizes one byte either side of 23424 are refused for their size, while 23424 bytes under a
    // .txt name is refused for its extension. When VYL.dat is missing as well, a second message
    // says a default was created.
    const Case cases[] = {
        {"short.dat", 23423, true, {" FILE IS NOT THE CORRECT SIZE "}},
        {"long.dat", 23425, true, {" FILE IS NOT THE CORRECT SIZE "}},
        {"site.txt", 23424, true, {" FILE NAME MUST HAVE .DAT EXTENSION "}},
        {"missing.dat", 0, true, {" CANNOT OPEN FILE "}},
        {"missing.dat", 0, false, {" CANNOT OPEN FILE ", created}},
    };
    // Every case builds its own workspace, prompter, store and clock, so files and messages from
    // one case cannot reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace w;
        test::ScriptedPrompter p;
        test::MemoryFileStore f;
        test::ManualClock k;
        BaseWindowBehaviour s{w, p, chooser, f, k, 0};
        f.files["VYL.cfg"] = std::vector<std::uint8_t>(16, 0);
        if (c.defaultExists) {
            f.files["VYL.dat"] = siteFile();
        }
        if (c.size != 0) {
            f.files[c.name] = std::vector<std::uint8_t>(c.size, 0x41);
        }
        s.SetUp(c.name);
        // Whatever was refused, the workspace ends on VYL.dat. It holds the existing file ('S' at
        // byte 5) when present, and a newly created default otherwise.
        EXPECT_EQ(w.fileName, "VYL.dat");
        EXPECT_EQ(w.image.fileBytes()[5],
                  c.defaultExists ? 'S' : StartupDefaultImage().fileBytes()[5]);
        EXPECT_TRUE(p.shown.empty());
        k.now = 1001;
        EXPECT_TRUE(s.PreProcess());
        ASSERT_EQ(p.texts(), c.messages);
        EXPECT_EQ(p.shown[0].title, "File Error");
        // The error is shown with the main window as its owner.
        EXPECT_FALSE(p.shown[0].ownerless);
    }
}

}  // namespace
}  // namespace vyl
