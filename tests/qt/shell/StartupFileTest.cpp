/*
 * Builds the main window directly, naming a startup database, and checks which file it then opens
 * and saves. A valid named file replaces the default VYL.dat, and no VYL.dat is created. A refused
 * file falls back to the existing VYL.dat, and the reason is shown only after the clock passes the
 * startup delay.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "Fakes.h"
#include "WaitFor.h"
#include "database/CreateData.h"
#include "shell/MainFrame.h"

namespace vyl::qt {
namespace {

TEST(StartupFile, NamedFileIsTheOneOpenedAndSaved) {
    Workspace ws;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser chooser;
    test::MemoryFileStore files;
    test::ManualClock clock;
    files.files["VYL.cfg"] = std::vector<std::uint8_t>(16, 0);
    ConfigImage image;
    CreateData create(image);
    files.files["north.dat"].assign(image.fileBytes().begin(), image.fileBytes().end());

    // The frame takes the fakes by reference, so the test can inspect them afterwards. The last
    // value is the file to open at startup.
    MainFrame frame({ws, prompter, chooser, files, clock, 0, "north.dat"});
    frame.show();
    EXPECT_EQ(frame.windowTitle(), " Calvane VYL Programmer - north.dat");
    // No VYL.dat is written, because a good named file means no default is needed.
    EXPECT_EQ(files.files.count("VYL.dat"), 0u);
    clock.now = 1001;
    QApplication::processEvents();
    // Even past the startup delay, nothing is reported when the named file loads cleanly.
    EXPECT_TRUE(prompter.shown.empty());
    // Saving writes to the named file, not to VYL.dat.
    frame.behaviour().files().SaveDataFile();
    EXPECT_EQ(files.writes.back(), "north.dat");
}

TEST(StartupFile, RefusedFileIsToldOnceTheWindowRuns) {
    Workspace ws;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser chooser;
    test::MemoryFileStore files;
    test::ManualClock clock;
    files.files["VYL.cfg"] = std::vector<std::uint8_t>(16, 0);
    files.files["VYL.dat"] = std::vector<std::uint8_t>(23424, 0);
    // A 100-byte file is refused for its size, and the 23424-byte VYL.dat is what gets loaded
    // instead.
    files.files["short.dat"] = std::vector<std::uint8_t>(100, 0);

    MainFrame frame({ws, prompter, chooser, files, clock, 0, "short.dat"});
    frame.show();
    // The title shows the fallback file at once, while the refusal waits for the clock.
    EXPECT_EQ(frame.windowTitle(), " Calvane VYL Programmer - VYL.dat");
    clock.now = 1001;
    ASSERT_TRUE(test::waitFor([&] { return !prompter.shown.empty(); }));
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{" FILE IS NOT THE CORRECT SIZE "});
}

}  // namespace
}  // namespace vyl::qt
