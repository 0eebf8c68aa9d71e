/*
 * Drives the main window's logic with no real window. A workspace, scripted prompter and chooser,
 * an in-memory file store and a manual clock are handed to BaseWindowBehaviour, and each test
 * checks what it shows, returns and writes. The tests cover startup messages released by
 * PreProcess, the title through save, open and new-database steps, command enabling and
 * context-help routing from the flags, and the save question on closing. They also fix the menu
 * and toolbar tables that commands are looked up in.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include "Fakes.h"
#include "Unsaved.h"
#include "database/CreateData.h"
#include "shell/BaseWindowBehaviour.h"

namespace vyl {
namespace {

// The fakes are declared before shell, so they are built before it is constructed with them.
// Scripting answers or files before a call steers that call.
struct Shell : testing::Test {
    Workspace ws;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser chooser;
    test::MemoryFileStore files;
    test::ManualClock clock;
    BaseWindowBehaviour shell{ws, prompter, chooser, files, clock, 0};
};

// With neither file in the store, SetUp holds both messages back. PreProcess returns false until
// the clock passes 1000, then returns true once and shows the settings message before the data
// message. After that it shows nothing more.
TEST_F(Shell, StartupMessagesComeOnceAfterASecondSettingsFirst) {
    shell.SetUp();
    EXPECT_TRUE(prompter.shown.empty());
    clock.now = 1000;
    EXPECT_FALSE(shell.PreProcess());
    EXPECT_TRUE(prompter.shown.empty());
    clock.now = 1001;
    EXPECT_TRUE(shell.PreProcess());
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{" CANNOT OPEN VYL.CFG FILE - DEFAULT CREATED.",
                                        " CANNOT OPEN VYL.DAT FILE - DEFAULT CREATED."}));
    clock.now = 5000;
    EXPECT_FALSE(shell.PreProcess());
    EXPECT_EQ(prompter.shown.size(), 2u);
}

TEST_F(Shell, StartupWithBothFilesShowsNothingLater) {
    // Files of 16 and 23424 bytes are taken as the existing settings and data, so nothing is
    // reported.
    files.files["VYL.cfg"] = std::vector<std::uint8_t>(16, 0);
    files.files["VYL.dat"] = std::vector<std::uint8_t>(23424, 0);
    shell.SetUp();
    clock.now = 2000;
    EXPECT_FALSE(shell.PreProcess());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(shell.Title(), " Calvane VYL Programmer - VYL.dat");
}

// From the first run on, whatever the user does, the title names the file Save writes.
TEST_F(Shell, TheTitleAlwaysNamesTheFileBeingEdited) {
    shell.SetUp();  // first run: both files are created
    EXPECT_EQ(shell.Title(), " Calvane VYL Programmer - VYL.dat");
    test::MarkUnsaved(ws);
    // Save writes the file already named, so the title does not change.
    ASSERT_TRUE(shell.files().SaveDataFile());
    EXPECT_EQ(shell.Title(), " Calvane VYL Programmer - VYL.dat");

    chooser.answers = {"/sites/north.dat"};
    // Save As takes the chooser's path, and the title follows it.
    ASSERT_TRUE(shell.files().SaveDataFileAs());
    EXPECT_EQ(shell.Title(), " Calvane VYL Programmer - /sites/north.dat");

    prompter.answers = {Answer::Yes};
    // New Database, answered Yes, clears the data but keeps the file name.
    ASSERT_TRUE(shell.NewDatabase());
    EXPECT_EQ(shell.Title(), " Calvane VYL Programmer - /sites/north.dat");

    // New Database is a change: Open asks about it first, and No leaves it unsaved.
    chooser.answers = {"VYL.dat"};
    prompter.answers = {Answer::No};
    ASSERT_TRUE(shell.files().OpenDataFile());
    EXPECT_EQ(shell.Title(), " Calvane VYL Programmer - VYL.dat");

    // A previous version, and New Database over it: Save then writes the new content.
    const auto kept = ListPreviousVersions(files, "VYL.dat");
    ASSERT_FALSE(kept.empty());
    // A kept version adds its time to the title. New Database over it drops that suffix, so the
    // title again names plain VYL.dat.
    ASSERT_TRUE(shell.files().OpenPreviousVersion(kept[0]));
    EXPECT_EQ(shell.Title(),
              " Calvane VYL Programmer - VYL.dat (previous version of " + kept[0].when + ")");
    prompter.answers = {Answer::Yes};
    ASSERT_TRUE(shell.NewDatabase());
    EXPECT_EQ(shell.Title(), " Calvane VYL Programmer - VYL.dat");
}

TEST_F(Shell, CommandEnablingFollowsTheFlags) {
    // With every flag off but the eight group flags, the file, directory, hardware, points and
    // program commands are disabled. General, the groups, Summary, Exit and the help items stay
    // enabled.
    auto& f = shell.Flags();
    // As the points window leaves them while it is open.
    f.setAll(false);
    f.group.fill(true);
    struct Case {
        int id;
        bool enabled;
    };
    const Case cases[] = {
        {cmd::Open, false},           {cmd::Save, false},          {cmd::SaveAs, false},
        {cmd::NewDatabase, false},    {cmd::DirectoryA, false},    {cmd::DirectoryA + 5, false},
        {cmd::MainUnit, false},       {cmd::Expander1, false},     {cmd::Expander2, false},
        {cmd::HardwareButton, false}, {cmd::CopyDirectory, false}, {cmd::Points, false},
        {cmd::Program, false},        {cmd::General, true},        {cmd::Group1, true},
        {cmd::Group1 + 7, true},      {cmd::Summary, true},        {cmd::Exit, true},
        {cmd::HelpContents, true},    {cmd::About, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(shell.IsEnabled(c.id), c.enabled);
    }
    // Each group command follows its own entry in group, indexed from Group1, so clearing group[2]
    // disables only Group1 + 2.
    f.group[2] = false;
    EXPECT_FALSE(shell.IsEnabled(cmd::Group1 + 2));
    EXPECT_TRUE(shell.IsEnabled(cmd::Group1 + 3));
}

TEST_F(Shell, ContextHelpTurnsOneCommandIntoItsTopic) {
    // Context help lasts for one command: the next command routes to its topic and the mode ends,
    // so Open runs again afterwards.
    EXPECT_EQ(shell.RouteCommand(cmd::Open), BaseWindowBehaviour::Route::Run);
    shell.EnterContextHelp();
    EXPECT_EQ(shell.RouteCommand(cmd::Program), BaseWindowBehaviour::Route::HelpTopic);
    EXPECT_FALSE(shell.InContextHelp());
    EXPECT_EQ(shell.RouteCommand(cmd::Open), BaseWindowBehaviour::Route::Run);
    // A greyed command still has its help topic.
    shell.Flags().file = false;
    EXPECT_EQ(shell.RouteCommand(cmd::Open), BaseWindowBehaviour::Route::Disabled);
    shell.EnterContextHelp();
    EXPECT_EQ(shell.RouteCommand(cmd::Open), BaseWindowBehaviour::Route::HelpTopic);
}

// CanClose asks only when there are unsaved changes. Yes saves to VYL.dat and closes unless the
// save fails, No closes without saving, and Cancel stays open.
TEST_F(Shell, ClosingQuery) {
    struct Case {
        const char* name;
        bool changed;
        std::optional<Answer> answer;
        bool saveFails;
        bool closes;
        bool saved;
    };
    const Case cases[] = {
        {"no edits: no question", false, std::nullopt, false, true, false},
        {"No: close without saving", true, Answer::No, false, true, false},
        {"Yes: save and close", true, Answer::Yes, false, true, true},
        {"Yes but the save fails: stay open", true, Answer::Yes, true, false, false},
        {"Cancel: stay open, nothing saved", true, Answer::Cancel, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing messages, files and unwritable names first lets at(0) and the saved check see
        // only this case's effects.
        prompter.shown.clear();
        files.files.clear();
        files.unwritable.clear();
        if (c.saveFails) {
            // An unwritable VYL.dat makes the save after Yes fail, which must keep the program
            // open.
            files.unwritable.insert("VYL.dat");
        }
        if (c.changed) {
            test::MarkUnsaved(ws);
        } else {
            ws.MarkSaved();
        }
        if (c.answer) {
            prompter.answers = {*c.answer};
        }
        EXPECT_EQ(shell.CanClose(), c.closes);
        // VYL.dat exists in the store only if this case's save wrote it.
        EXPECT_EQ(files.files.count("VYL.dat") == 1, c.saved);
        if (c.changed) {
            EXPECT_EQ(
                prompter.shown.at(0),
                queryCancelBox("Do you want to save changed data before closing application?"));
        } else {
            EXPECT_TRUE(prompter.shown.empty());
        }
    }
}

// Exit with changes to a file that cannot be written: one question, then the failure in
// words, and the program stays.
TEST_F(Shell, ClosingOnAFileThatCannotBeWrittenAsksOnce) {
    // The data file exists but is read-only. The failure message gives the full path and the
    // store's reason, and the data stays marked changed, so the edits are not treated as saved.
    files.files["VYL.dat"] = std::vector<std::uint8_t>(23424, 0);
    files.readOnly.insert("VYL.dat");
    test::MarkUnsaved(ws);
    prompter.answers = {Answer::Yes};
    EXPECT_FALSE(shell.CanClose());
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{
                  "Do you want to save changed data before closing application?",
                  " CANNOT OPEN FILE \n/home/tech/VYL.dat\nRead-only file system"}));
    EXPECT_TRUE(ws.dataChanged());
}

TEST_F(Shell, NewDatabaseAsksAndKeepsFlagAndTitle) {
    ws.image.general().set(general::SiteName, "EDITED");
    test::MarkUnsaved(ws);
    ws.fileName = "/x/site.dat";
    const auto before = ws.image;

    // New Database asks its erasing question with No as the default. No returns false and leaves
    // the image as it was.
    prompter.answers = {Answer::No};
    EXPECT_FALSE(shell.NewDatabase());
    EXPECT_EQ(ws.image, before);
    EXPECT_EQ(prompter.shown.at(0),
              erasingQuestion(queryBox("All data will be erased - Continue?")));
    EXPECT_TRUE(prompter.shown.at(0).defaultNo);

    prompter.answers = {Answer::Yes};
    // Yes replaces the image with a cleared ConfigImage, marks it changed and keeps the file name,
    // asking nothing about the unsaved edits.
    EXPECT_TRUE(shell.NewDatabase());
    ConfigImage fresh;
    ClearImage(fresh);
    EXPECT_EQ(ws.image, fresh);
    EXPECT_TRUE(ws.dataChanged());
    EXPECT_EQ(shell.Title(), " Calvane VYL Programmer - /x/site.dat");
    EXPECT_EQ(prompter.shown.size(), 2u);  // no save query first
}

// MenuItems gives command ids in menu order, and FindMenuItem returns an empty optional for an id
// with no item. ToolbarButtons gives the buttons in order, each with its separator flag.
TEST(Commands, MenuHoldsOnlyBuiltCommandsWithTheirTexts) {
    std::vector<int> ids;
    for (const auto& m : MenuItems()) {
        ids.push_back(m.id);
    }
    EXPECT_EQ(ids, (std::vector<int>{24332, 24333, 24334, 5101, 24310, 5046, 5045, 5060, 5120,
                                     5121,  5041,  5039,  5040, 5001,  5002, 5003, 5004, 5005,
                                     5006,  5007,  5008,  5009, 5019,  5010, 5011, 5012, 5013,
                                     5014,  5015,  5037,  5000, 2001,  2002, 2009}));
    EXPECT_EQ(FindMenuItem(cmd::Program)->label, "Progra&m");
    EXPECT_EQ(FindMenuItem(cmd::Program)->menu, "");
    EXPECT_EQ(FindMenuItem(cmd::Program)->hint, "Move the database to and from the VYL");
    EXPECT_EQ(ToolbarButtons().back().id, cmd::Program);
    EXPECT_TRUE(ToolbarButtons().back().separatorBefore);
    EXPECT_EQ(FindMenuItem(cmd::Exit)->label, "E&xit\tAlt+F4");
    EXPECT_EQ(FindMenuItem(cmd::Exit)->hint, "Close down this application.");
    EXPECT_EQ(FindMenuItem(cmd::NewDatabase)->hint, "Create an empty database.");
    EXPECT_EQ(FindMenuItem(cmd::Summary)->hint,
              "Open the configuration and warning summary window.");
    // Every button does what a menu item does, except the hardware button, which has its own
    // hint.
    for (const auto& t : ToolbarButtons()) {
        // A button with a menu item has an empty hint, and one without an item has its own hint.
        // So has_value and an empty hint must always agree.
        EXPECT_NE(FindMenuItem(t.id).has_value(), !t.hint.empty()) << t.id;
    }
}

// Points is a top-level item. Its button sits between Group1 + 7 and DirectoryA with a separator
// before each, and clearing the points flag disables it.
TEST(Commands, PointsItemAndButton) {
    auto item = FindMenuItem(cmd::Points);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->menu, "");
    EXPECT_EQ(item->label, "&Points");
    EXPECT_EQ(item->hint, "Configure how alarms are generated");
    // Between Group 8 and Directory A on the toolbar, with a separator on each side.
    const auto buttons = ToolbarButtons();
    auto it = std::find_if(buttons.begin(), buttons.end(),
                           [](const ToolbarButton& b) { return b.id == cmd::Points; });
    ASSERT_NE(it, buttons.end());
    EXPECT_TRUE(it->separatorBefore);
    EXPECT_EQ((it - 1)->id, cmd::Group1 + 7);
    EXPECT_EQ((it + 1)->id, cmd::DirectoryA);
    EXPECT_TRUE((it + 1)->separatorBefore);
    CommandFlags flags;
    flags.points = false;
    EXPECT_FALSE(flags.isEnabled(cmd::Points));
}

// The three hardware items sit under the Hardware menu and follow the hardware flag. So does the
// hardware button, which has no menu item, carries its own hint and comes fifth, after Undo and
// Redo.
TEST(Commands, HardwareItemsButtonAndFlag) {
    struct Case {
        int id;
        std::string_view label, hint;
    };
    const Case cases[] = {
        {cmd::MainUnit, "&Main Unit", "Configure the hardware modules in the Main Unit."},
        {cmd::Expander1, "Expander &1", "Configure the hardware modules in Expander 1."},
        {cmd::Expander2, "Expander &2", "Configure the hardware modules in Expander 2."},
    };
    CommandFlags flags;
    flags.hardware = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto item = FindMenuItem(c.id);
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->menu, "H&ardware");
        EXPECT_EQ(item->label, c.label);
        EXPECT_EQ(item->hint, c.hint);
        EXPECT_FALSE(flags.isEnabled(c.id));
    }
    EXPECT_FALSE(FindMenuItem(cmd::HardwareButton).has_value());
    EXPECT_FALSE(flags.isEnabled(cmd::HardwareButton));
    const auto buttons = ToolbarButtons();
    ASSERT_GE(buttons.size(), 6u);
    // After the file buttons and the Undo and Redo pair.
    EXPECT_EQ(buttons[3].id, cmd::Undo);
    EXPECT_EQ(buttons[4].id, cmd::Redo);
    EXPECT_EQ(buttons[5].id, cmd::HardwareButton);
    EXPECT_TRUE(buttons[5].separatorBefore);
    EXPECT_EQ(buttons[5].hint, "Set up the hardware inputs and outputs");
}

// General is top-level, and each group item sits under Groups with a one-based label. On the
// toolbar, General (5001) and Group1 (5002) each start a separated run, and the ids rise by one up
// to 5009.
TEST(Commands, GeneralAndGroupsItemsAndButtons) {
    struct Case {
        int id;
        std::string_view menu, label, hint;
    };
    const Case cases[] = {
        {cmd::General, "", "G&eneral", "Set up the general operating parameters"},
        {cmd::Group1, "&Groups", "Group &1", "Edit group 1 settings"},
        {cmd::Group1 + 4, "&Groups", "Group &5", "Edit group 5 settings"},
        {cmd::Group1 + 7, "&Groups", "Group &8", "Edit group 8 settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto item = FindMenuItem(c.id);
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->menu, c.menu);
        EXPECT_EQ(item->label, c.label);
        EXPECT_EQ(item->hint, c.hint);
    }
    // A separator before General and before Group 1; the eight group buttons follow in order.
    std::vector<std::pair<int, bool>> buttons;
    for (const auto& t : ToolbarButtons()) {
        if (t.id == cmd::General || (t.id >= cmd::Group1 && t.id < cmd::Group1 + 8)) {
            buttons.emplace_back(t.id, t.separatorBefore);
        }
    }
    EXPECT_EQ(buttons, (std::vector<std::pair<int, bool>>{{5001, true},
                                                          {5002, true},
                                                          {5003, false},
                                                          {5004, false},
                                                          {5005, false},
                                                          {5006, false},
                                                          {5007, false},
                                                          {5008, false},
                                                          {5009, false}}));
}

// Directory items A to F take ids 5010 to 5015 in order, and Copy Directory has no hint. The six
// directory buttons form one run with a separator only before A.
TEST(Commands, DirectoryMenuAndButtons) {
    EXPECT_EQ(FindMenuItem(5010)->label, "Directory &A");
    EXPECT_EQ(FindMenuItem(5015)->label, "Directory &F");
    EXPECT_EQ(FindMenuItem(5012)->hint, "Edit directory C settings");
    EXPECT_EQ(FindMenuItem(cmd::CopyDirectory)->label, "Cop&y Directory");
    EXPECT_EQ(FindMenuItem(cmd::CopyDirectory)->hint, "");
    std::vector<int> directoryButtons;
    for (const auto& t : ToolbarButtons()) {
        if (t.id >= cmd::DirectoryA && t.id < cmd::DirectoryA + 6) {
            directoryButtons.push_back(t.id);
            // One group, set apart from the buttons before it.
            EXPECT_EQ(t.separatorBefore, t.id == cmd::DirectoryA) << t.id;
        }
    }
    EXPECT_EQ(directoryButtons, (std::vector<int>{5010, 5011, 5012, 5013, 5014, 5015}));
}

}  // namespace
}  // namespace vyl
