/*
 * Checks how saving a data file keeps the file it replaces as a previous version in a Bak folder
 * beside it, and how those versions are listed, pruned, opened and put back. Each kept copy is
 * named from the clock's time. The Versions fixture wires DataFiles to an in-memory file store, a
 * scripted prompter and chooser, and a fixed wall clock, so every kept name is predictable; tests
 * advance the clock by changing its millisecond count. ListPreviousVersions reads kept copies back
 * newest first. OpenPreviousVersion loads one as a restore, which the workspace's restoring flag
 * and the frame title show. DiskVersions repeats the write on a real temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Fakes.h"
#include "Unsaved.h"
#include "database/CreateData.h"
#include "database/DataFiles.h"
#include "database/PreviousVersions.h"

namespace vyl {
namespace {

using test::FixedWallClock;
using test::MemoryFileStore;
using test::ScriptedChooser;
using test::ScriptedPrompter;

// Copies the image's serialised bytes into a vector, the form the file stores hold, so stored
// files can be compared with an image directly.
std::vector<std::uint8_t> bytesOf(const ConfigImage& image) {
    return {image.fileBytes().begin(), image.fileBytes().end()};
}

// Builds a freshly created image that differs only in its site name; tests compare stored files
// with a second call for the same name, so equal names are expected to give equal bytes.
ConfigImage siteImage(const char* site) {
    ConfigImage image;
    CreateData create(image);
    image.general().set(general::SiteName, site);
    return image;
}

struct Versions : testing::Test {
    Workspace ws;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    MemoryFileStore files;
    FixedWallClock wall;  // 2026-12-13 01:30:00
    DataFiles df{ws, prompter, chooser, files, wall};

    // Each save goes through SaveDataFile with the workspace marked unsaved, so it writes the new
    // bytes and, when a file already exists, keeps the one it replaces; ASSERT_TRUE ends the test
    // if a save is refused.
    void saveAs(const char* site) {
        ws.image = siteImage(site);
        test::MarkUnsaved(ws);
        ASSERT_TRUE(df.SaveDataFile());
    }
};

TEST_F(Versions, SaveKeepsTheFileItReplacesUnderItsTime) {
    saveAs("FIRST");
    EXPECT_TRUE(files.list("Bak").empty()) << "nothing to keep before the first save";
    const auto first = files.files["VYL.dat"];
    // The second save keeps FIRST; the third, in the same second, finds that name taken and keeps
    // SECOND under the same time with a -2 suffix.
    saveAs("SECOND");
    saveAs("THIRD");  // the same second
    // Moving the clock 61 seconds gives the fourth save a new time, so THIRD is kept under a name
    // one minute and one second later.
    wall.ms += 61'000;
    saveAs("FOURTH");

    // Each kept copy is named by the time of the save that replaced it, not by the time the copy
    // itself was first written.
    EXPECT_EQ(files.files["Bak/VYL-20261213-013000.dat"], first);
    EXPECT_EQ(files.files["Bak/VYL-20261213-013000-2.dat"], bytesOf(siteImage("SECOND")));
    EXPECT_EQ(files.files["Bak/VYL-20261213-013101.dat"], bytesOf(siteImage("THIRD")));
    EXPECT_EQ(files.files["VYL.dat"], bytesOf(siteImage("FOURTH")));

    // The -2 copy is listed before the plain one of the same second, and its when text shows the
    // suffix as (2).
    const auto kept = ListPreviousVersions(files, "VYL.dat");
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].path, "Bak/VYL-20261213-013101.dat");
    EXPECT_EQ(kept[0].when, "2026-12-13 01:31:01");
    EXPECT_EQ(kept[1].when, "2026-12-13 01:30:00 (2)");
    EXPECT_EQ(kept[2].when, "2026-12-13 01:30:00");
}

TEST_F(Versions, SaveAsKeepsBesideTheChosenFileAndOnlyItsOwnVersionsAreListed) {
    // The chosen file already exists outside the workspace, so its old bytes must be kept in a Bak
    // folder beside it, under /site.
    files.files["/site/north.dat"] = bytesOf(siteImage("OLD NORTH"));
    // Look-alikes of other names and stray files are not versions of north.dat.
    for (const char* stray :
         {"/site/Bak/north-2-20261213-013000.dat", "/site/Bak/north-2026121-013000.dat",
          "/site/Bak/north-20261213-013000-1.dat", "/site/Bak/north-20261213-013000.msg",
          "/site/Bak/north-20261213-01300x.dat", "/site/Bak/notes.txt"}) {
        // Each stray holds one byte; none of them may appear in the listing below.
        files.files[stray] = {1};
    }
    chooser.answers = {"/site/north.dat"};
    ws.image = siteImage("NEW NORTH");
    // SaveDataFileAs takes the path from the scripted chooser and keeps the existing file before
    // writing over it.
    ASSERT_TRUE(df.SaveDataFileAs());
    EXPECT_EQ(files.files["/site/Bak/north-20261213-013000.dat"], bytesOf(siteImage("OLD NORTH")));
    const auto kept = ListPreviousVersions(files, "/site/north.dat");
    // Only the copy just made is listed: another base name, the short date, the -1 suffix, the
    // other extension, the non-digit time and the text file do not count as versions of north.dat.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].path, "/site/Bak/north-20261213-013000.dat");
}

TEST_F(Versions, OnlyTheNewestTenAreKept) {
    saveAs("START");
    // Thirteen saves one second apart: the first keeps nothing, and the next twelve each keep the
    // file before them, at seconds 1 to 12 after the fixed time.
    for (int i = 0; i < 12; ++i) {
        wall.ms += 1000;
        saveAs(("SAVE " + std::to_string(i)).c_str());
    }
    const auto kept = ListPreviousVersions(files, "VYL.dat");
    // The listing holds kKeptVersions entries, and the names checked show that the oldest two, at
    // seconds 1 and 2, were removed.
    ASSERT_EQ(kept.size(), kKeptVersions);
    EXPECT_EQ(kept.front().path, "Bak/VYL-20261213-013012.dat");
    EXPECT_EQ(kept.back().path, "Bak/VYL-20261213-013003.dat");
    EXPECT_EQ(files.files.count("Bak/VYL-20261213-013002.dat"), 0u);
    // The copy kept at second 12 was made when SAVE 11 replaced it, so it holds SAVE 10.
    EXPECT_EQ(files.files["Bak/VYL-20261213-013012.dat"], bytesOf(siteImage("SAVE 10")));
}

TEST_F(Versions, AVersionThatCannotBeKeptIsTheUsersCall) {
    saveAs("FIRST");
    const auto first = files.files["VYL.dat"];
    // Makes the name the next kept copy would take unwritable, so keeping the previous version
    // fails at the same fixed second.
    files.unwritable.insert("Bak/VYL-20261213-013000.dat");

    ws.image = siteImage("SECOND");
    test::MarkUnsaved(ws);
    // No to the question leaves the file as it was and the workspace still unsaved, so the change
    // is not lost.
    prompter.answers = {Answer::No};
    EXPECT_FALSE(df.SaveDataFile());
    ASSERT_EQ(prompter.shown.size(), 1u);
    const Message& asked = prompter.shown[0];
    EXPECT_EQ(asked.text,
              "The previous version of VYL.dat could not be kept: No space left on device. "
              "Save anyway?");
    EXPECT_EQ(asked.buttons, Buttons::YesNo);
    EXPECT_TRUE(asked.defaultNo);
    EXPECT_EQ(files.files["VYL.dat"], first);
    EXPECT_TRUE(ws.dataChanged());

    // Yes saves without a kept copy: the file gets SECOND and Bak stays empty.
    prompter.answers = {Answer::Yes};
    EXPECT_TRUE(df.SaveDataFile());
    EXPECT_EQ(files.files["VYL.dat"], bytesOf(siteImage("SECOND")));
    EXPECT_FALSE(ws.dataChanged());
    EXPECT_TRUE(files.list("Bak").empty());

    // The folder itself cannot be made.
    files.unwritable.insert("Bak");
    // When Bak itself cannot be made, WriteDataFile reports KeepFailed and leaves the file as it
    // was.
    EXPECT_EQ(WriteDataFile(files, wall, "VYL.dat", first).kind, SaveResult::Kind::KeepFailed);
    EXPECT_EQ(files.files["VYL.dat"], bytesOf(siteImage("SECOND")));
}

TEST_F(Versions, AWriteThatFailsAfterTheCopyLosesNeither) {
    saveAs("FIRST");
    const auto first = files.files["VYL.dat"];
    // The copy into Bak succeeds first, then writing VYL.dat itself fails.
    files.unwritable.insert("VYL.dat");
    ws.image = siteImage("SECOND");
    test::MarkUnsaved(ws);
    EXPECT_FALSE(df.SaveDataFile());
    // The failure is reported once, as an open error with the full path and the store's reason,
    // and no Save anyway question follows.
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{
                  " CANNOT OPEN FILE \n/home/tech/VYL.dat\nNo space left on device"});
    // Both the file and its kept copy still hold FIRST, and the workspace stays unsaved, so SECOND
    // can be saved again.
    EXPECT_EQ(files.files["VYL.dat"], first);
    EXPECT_EQ(files.files["Bak/VYL-20261213-013000.dat"], first);
    EXPECT_TRUE(ws.dataChanged());
}

TEST_F(Versions, OpenPreviousVersionAsksAboutUnsavedChangesFirst) {
    saveAs("FIRST");
    saveAs("SECOND");
    const auto kept = ListPreviousVersions(files, "VYL.dat");
    ASSERT_EQ(kept.size(), 1u);

    // Marking unsaved makes OpenPreviousVersion ask about the unsaved changes before it loads
    // anything.
    test::MarkUnsaved(ws);
    prompter.answers = {Answer::Cancel};
    // Cancel stops the open: the image still holds SECOND and no restore starts.
    EXPECT_FALSE(df.OpenPreviousVersion(kept[0]));
    // Only the leading characters of the site name are compared, so whatever follows the name in
    // its field does not matter.
    EXPECT_EQ(ws.image.general().get(general::SiteName).substr(0, 6), "SECOND");
    EXPECT_FALSE(ws.restoring);

    // No discards the changes and opens the kept FIRST, which loads with nothing unsaved.
    prompter.answers = {Answer::No};
    EXPECT_TRUE(df.OpenPreviousVersion(kept[0]));
    EXPECT_EQ(ws.image.general().get(general::SiteName).substr(0, 5), "FIRST");
    EXPECT_FALSE(ws.dataChanged());
}

// A previous version opens as a restore of its file: the title says which, Save puts it back
// over the file after asking (keeping the file as a version), and never writes into Bak.
TEST_F(Versions, SavingAPreviousVersionPutsItBackOverItsFile) {
    files.files["/site/north.dat"] = bytesOf(siteImage("FIRST"));
    // Setting the file name first makes saveAs write /site/north.dat, so its FIRST is kept in
    // /site/Bak.
    ws.fileName = "/site/north.dat";
    saveAs("SECOND");
    const auto kept = ListPreviousVersions(files, "/site/north.dat");
    ASSERT_EQ(kept.size(), 1u);

    // The restore keeps the original file name, so a later Save targets north.dat rather than the
    // copy in Bak.
    ASSERT_TRUE(df.OpenPreviousVersion(kept[0]));
    EXPECT_EQ(ws.fileName, "/site/north.dat");
    EXPECT_EQ(FrameTitle(ws),
              " Calvane VYL Programmer - /site/north.dat (previous version of 2026-12-13 "
              "01:30:00)");

    // No: nothing is written and the restore stays as it was.
    const auto writes = files.writes.size();
    test::MarkUnsaved(ws);
    prompter.answers = {Answer::No};
    // Saving a restore asks first, since it overwrites the present file; No writes nothing.
    EXPECT_FALSE(df.SaveDataFile());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text,
              "This is the version of north.dat kept at 2026-12-13 01:30:00. Save puts it back "
              "as north.dat; the present north.dat is kept as a previous version. Continue?");
    EXPECT_EQ(prompter.shown[0].buttons, Buttons::YesNo);
    EXPECT_TRUE(prompter.shown[0].defaultNo);
    EXPECT_EQ(files.writes.size(), writes);
    EXPECT_TRUE(ws.dataChanged());
    EXPECT_TRUE(ws.restoring);
    // SaveDeclined is true after this No, and false again after the confirmed save below.
    EXPECT_TRUE(df.SaveDeclined());

    prompter.answers = {Answer::Yes};
    EXPECT_TRUE(df.SaveDataFile());
    EXPECT_EQ(files.files["/site/north.dat"], bytesOf(siteImage("FIRST")));
    // The present SECOND is kept in the same second that FIRST was, so its name takes the -2
    // suffix.
    EXPECT_EQ(files.files["/site/Bak/north-20261213-013000-2.dat"], bytesOf(siteImage("SECOND")));
    EXPECT_FALSE(ws.restoring);
    EXPECT_FALSE(ws.dataChanged());
    EXPECT_EQ(FrameTitle(ws), " Calvane VYL Programmer - /site/north.dat");
    EXPECT_FALSE(df.SaveDeclined());
    // The next Save is an ordinary one.
    EXPECT_TRUE(df.SaveDataFile());
    // An ordinary save asks nothing, so the count of shown messages stays at the two from the
    // restore saves.
    EXPECT_EQ(prompter.shown.size(), 2u);
    // No kept copy may land in a Bak folder inside Bak, which would happen if the restore were
    // saved beside the copy it came from.
    for (const auto& [name, bytes] : files.files) {
        EXPECT_EQ(name.find("Bak/Bak"), std::string::npos) << name;
    }
}

TEST_F(Versions, SaveAsOfAPreviousVersionIsAnOrdinarySave) {
    saveAs("FIRST");
    saveAs("SECOND");
    // Opens FIRST as a restore of VYL.dat.
    ASSERT_TRUE(df.OpenPreviousVersion(ListPreviousVersions(files, "VYL.dat").at(0)));
    chooser.answers = {"/old/first.dat"};
    EXPECT_TRUE(df.SaveDataFileAs());
    // Save As writes a new file, so no restore question is shown and VYL.dat keeps SECOND.
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(files.files["/old/first.dat"], bytesOf(siteImage("FIRST")));
    EXPECT_EQ(files.files["VYL.dat"], bytesOf(siteImage("SECOND")));
    // The chooser is offered the restored file's own name, not the copy's name in Bak.
    EXPECT_EQ(chooser.requests.at(0).initialName, "VYL.dat");
    // After Save As the workspace names the new file and is no longer restoring.
    EXPECT_FALSE(ws.restoring);
    EXPECT_EQ(FrameTitle(ws), " Calvane VYL Programmer - /old/first.dat");
}

// On disk: the copy and the new file appear whole, and nothing else is left behind.
struct DiskVersions : testing::Test {
    std::filesystem::path dir;
    FixedWallClock wall;
    void SetUp() override {
        // mkdtemp replaces the X characters in place and creates a unique folder; TearDown removes
        // it with everything inside.
        char tmpl[] = "/tmp/vyl-bak-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(DiskVersions, KeepsTheCopyAndReportsWhyItCannot) {
    DiskFileStore store(dir.string());
    // Two images of the full data size, one all 1 bytes and one all 2 bytes, so the two are easy
    // to tell apart.
    const std::vector<std::uint8_t> first(ConfigImage::kSize, 1), second(ConfigImage::kSize, 2);
    ASSERT_EQ(WriteDataFile(store, wall, "a.dat", first).kind, SaveResult::Kind::Saved);
    ASSERT_EQ(WriteDataFile(store, wall, "a.dat", second).kind, SaveResult::Kind::Saved);
    // 100000 is only an upper bound on the bytes read.
    EXPECT_EQ(store.read("a.dat", 100000), second);
    EXPECT_EQ(store.read("Bak/a-20261213-013000.dat", 100000), first);
    // Bak holds only the kept copy, so no temporary file from either write is left behind.
    EXPECT_EQ(store.list("Bak"), std::vector<std::string>{"a-20261213-013000.dat"});

    // A plain file where the folder should be.
    std::ofstream(dir / "sub.dat") << "x";
    std::filesystem::create_directory(dir / "other");
    // A plain file named Bak stops the version folder for other/b.dat from being made.
    std::ofstream(dir / "other" / "Bak") << "not a folder";
    std::ofstream(dir / "other" / "b.dat") << "old";
    const SaveResult r = WriteDataFile(store, wall, "other/b.dat", second);
    EXPECT_EQ(r.kind, SaveResult::Kind::KeepFailed);
    // The reason is the system's own error text for a path part that is a file, not a folder.
    EXPECT_EQ(r.reason, "Not a directory");
    // The write stops before touching b.dat, which still holds old.
    EXPECT_EQ(store.read("other/b.dat", 100), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

}  // namespace
}  // namespace vyl
