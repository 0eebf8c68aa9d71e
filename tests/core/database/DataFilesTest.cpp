/*
 * Exercises DataFiles' open, save, save-as and startup flows against scripted fakes, then
 * DiskFileStore against a real temporary folder. The fixture hands one Workspace, prompter,
 * chooser and in-memory store to a single DataFiles. Each test queues chooser and prompter
 * answers, which are consumed in order. It then inspects the recorded requests, shown boxes, store
 * writes and the workspace's image, name and changed flag. The store's unwritable, readOnly and
 * unreadable name sets decide which file operations fail. The disk tests work in a fresh mkdtemp
 * folder that TearDown removes whole.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Fakes.h"
#include "Unsaved.h"
#include "database/CreateData.h"
#include "database/DataFiles.h"

namespace vyl {
namespace {

using test::MemoryFileStore;
using test::ScriptedChooser;
using test::ScriptedPrompter;

// Copies the image's file bytes into a vector, the form the in-memory store keeps, so stored files
// can be seeded and compared directly.
std::vector<std::uint8_t> bytesOf(const ConfigImage& image) {
    return {image.fileBytes().begin(), image.fileBytes().end()};
}

struct DataFilesFixture : testing::Test {
    Workspace ws;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    MemoryFileStore files;
    // Declared after the four members it takes, so those are already constructed when df is built
    // from them; moving this line above them would hand df unconstructed objects.
    DataFiles df{ws, prompter, chooser, files};

    // CreateData's defaults plus two changed fields, so the image differs from both a new and a
    // zero image and a wrong load shows up.
    ConfigImage sample() {
        ConfigImage image;
        CreateData create(image);
        image.general().set(general::SiteName, "NORTH PUMP");
        image.point(4).set(point::binMax, 1024);
        return image;
    }
};

TEST(DataFileNames, ExtensionCheck) {
    struct Case {
        const char* name;
        bool ok;
    };
    // By these cases the check looks only at the name's end, ignoring letter case and needing no
    // dot: "xdat" and "dat" pass, while "at", the empty name and a trailing space fail.
    const Case cases[] = {
        {"site.dat", true}, {"SITE.DAT", true}, {"x.dAt", true}, {"xdat", true}, {"dat", true},
        {"x.da", false},    {"x.txt", false},   {"at", false},   {"", false},    {"x.dat ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasDatExtension(c.name), c.ok);
    }
}

TEST_F(DataFilesFixture, OpenRefusesWrongNamesAndSizesAndLeavesTheImage) {
    struct Case {
        std::string name;
        std::size_t size;  // 0: the file does not exist
        std::string_view message;
    };
    // Both extension cases use the accepted size 23424, so the name is rejected before the size is
    // looked at; 23423 and 23425 both fail, so only exactly 23424 bytes is accepted.
    const Case cases[] = {
        {"a.txt", 23424, kNeedsDatExtension}, {"a.da", 23424, kNeedsDatExtension},
        {"short.dat", 23423, kWrongSize},     {"long.dat", 23425, kWrongSize},
        {"empty.dat", 1, kWrongSize},         {"missing.dat", 0, kCannotOpenFile},
    };
    // History is started on the sample so the workspace counts as unmodified and no save question
    // is asked before each open.
    ws.image = sample();
    ws.StartHistory();
    const auto before = ws.image;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.size != 0) {
            // Files accumulate across cases, which is harmless because every case uses its own
            // name.
            files.files[c.name] = std::vector<std::uint8_t>(c.size, 0x11);
        }
        // Cleared each round so exactly one box per refused open can be asserted.
        prompter.shown.clear();
        chooser.answers = {c.name};
        EXPECT_FALSE(df.OpenDataFile());
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0], fileErrorBox(std::string(c.message)));
        EXPECT_EQ(ws.image, before);
        // The name and title keep the default, so a refused open renames nothing.
        EXPECT_EQ(ws.fileName, "VYL.dat");
        EXPECT_EQ(FrameTitle(ws), " Calvane VYL Programmer - VYL.dat");
    }
}

TEST_F(DataFilesFixture, OpenReadsNormalisesAndNamesTheFile) {
    auto stored = sample();
    auto raw = bytesOf(stored);
    raw[21248 + 95] = 0;  // normalised back to 144 on load
    raw[2048 + 60] = 25;  // unit code out of range
    files.files["/data/Site.DAT"] = raw;
    // Marks the workspace saved so Open asks no save question and the prompter shows nothing at
    // all.
    ws.MarkSaved();
    chooser.answers = {"/data/Site.DAT"};
    EXPECT_TRUE(df.OpenDataFile());
    EXPECT_TRUE(prompter.shown.empty());
    // Equality with the unpatched sample proves both patched bytes were put back on load.
    EXPECT_EQ(ws.image, stored);
    EXPECT_EQ(ws.fileName, "/data/Site.DAT");
    EXPECT_EQ(FrameTitle(ws), " Calvane VYL Programmer - /data/Site.DAT");
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].mode, FileRequest::Mode::Open);
    EXPECT_EQ(chooser.requests[0].filter, "Data files (*.dat)|*.dat|");
    EXPECT_EQ(chooser.requests[0].defaultExtension, "dat");
    // The chooser is offered the current file name, here still the default.
    EXPECT_EQ(chooser.requests[0].initialName, "VYL.dat");
}

TEST_F(DataFilesFixture, OpenWithUnsavedChangesOffersSaveAsFirst) {
    files.files["other.dat"] = bytesOf(sample());
    test::MarkUnsaved(ws);
    // Yes means save first; the chooser's first answer is then the Save As target and its second
    // the file to open.
    prompter.answers = {Answer::Yes};
    chooser.answers = {"mine.dat", "other.dat"};
    EXPECT_TRUE(df.OpenDataFile());
    // Asked before any chooser request, as a query box that also offers Cancel.
    EXPECT_EQ(prompter.shown[0], queryCancelBox("Do you want to save changed data?"));
    ASSERT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(chooser.requests[0].mode, FileRequest::Mode::Save);
    EXPECT_TRUE(chooser.requests[0].promptOverwrite);
    EXPECT_EQ(chooser.requests[1].mode, FileRequest::Mode::Open);
    EXPECT_TRUE(files.files.count("mine.dat"));
    EXPECT_EQ(ws.fileName, "other.dat");
    // The opened file becomes the saved baseline, so the earlier unsaved edits no longer count.
    EXPECT_FALSE(ws.dataChanged());
}

TEST_F(DataFilesFixture, OpenWithUnsavedChangesAnsweredNoGoesStraightToOpen) {
    files.files["other.dat"] = bytesOf(sample());
    test::MarkUnsaved(ws);
    prompter.answers = {Answer::No};
    chooser.answers = {"other.dat"};
    EXPECT_TRUE(df.OpenDataFile());
    // Answering No skips Save As: the only chooser request is the open, and nothing is written.
    EXPECT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(files.writes.size(), 0u);
}

TEST_F(DataFilesFixture, OpenWithUnsavedChangesCancelledLeavesEverythingAsItWas) {
    files.files["other.dat"] = bytesOf(sample());
    ws.image.general().set(general::SiteName, "EDITED");
    const auto edited = ws.image;
    test::MarkUnsaved(ws);
    prompter.answers = {Answer::Cancel};
    // Cancel stops before any chooser request, so the edited image and its changed flag survive.
    EXPECT_FALSE(df.OpenDataFile());
    EXPECT_TRUE(chooser.requests.empty());
    EXPECT_TRUE(files.writes.empty());
    EXPECT_EQ(ws.image, edited);
    EXPECT_TRUE(ws.dataChanged());
}

TEST_F(DataFilesFixture, OpenStopsWhenTheEditsToKeepWereNotSaved) {
    files.files["other.dat"] = bytesOf(sample());
    // Makes the Save As answered in the second round fail to write.
    files.unwritable.insert("mine.dat");
    ws.image.general().set(general::SiteName, "EDITED");
    const auto edited = ws.image;
    for (bool cancelSave : {true, false}) {
        SCOPED_TRACE(cancelSave ? "Save As cancelled" : "Save As failed");
        // Re-marked every round so the save question is asked each time.
        test::MarkUnsaved(ws);
        prompter.answers = {Answer::Yes};
        chooser.requests.clear();
        // Round one cancels the Save As chooser; round two names the unwritable file. In both,
        // Open must stop before its own chooser request.
        chooser.answers = {cancelSave ? std::nullopt : std::optional<std::string>("mine.dat"),
                           "other.dat"};
        EXPECT_FALSE(df.OpenDataFile());
        EXPECT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(ws.image, edited);
        EXPECT_TRUE(ws.dataChanged());
        // Drops the unused "other.dat" answer so it cannot shift the next round's script.
        chooser.answers.clear();
    }
}

TEST_F(DataFilesFixture, SaveWritesTheImageAndClearsTheFlagOnlyOnSuccess) {
    ws.image = sample();
    test::MarkUnsaved(ws);
    EXPECT_TRUE(df.SaveDataFile());
    EXPECT_FALSE(ws.dataChanged());
    EXPECT_EQ(files.files["VYL.dat"], bytesOf(ws.image));
    // 1024 is 0x0400, so these two bytes in point 4's 80-byte record show the value stored most
    // significant byte first.
    EXPECT_EQ(files.files["VYL.dat"][2048 + 4 * 80 + 62], 0x04);
    EXPECT_EQ(files.files["VYL.dat"][2048 + 4 * 80 + 63], 0x00);
    EXPECT_EQ(FrameTitle(ws), " Calvane VYL Programmer - VYL.dat");

    test::MarkUnsaved(ws);
    files.unwritable.insert("VYL.dat");
    // Captured before the failed save to prove the file on store was not touched.
    const auto previous = files.files["VYL.dat"];
    ws.image.general().set(general::SiteName, "CHANGED");
    EXPECT_FALSE(df.SaveDataFile());
    EXPECT_TRUE(ws.dataChanged());
    EXPECT_EQ(files.files["VYL.dat"], previous);
    // The error box gives the store's full path and its reason on separate lines after the
    // heading.
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{
                  " CANNOT OPEN FILE \n/home/tech/VYL.dat\nNo space left on device"});
}

// A file in a folder that takes no file fails at once, naming the file in full and the
// system's reason, without first asking about its previous version: that question would only
// lead to the same failure.
TEST_F(DataFilesFixture, ASaveThatCannotBeWrittenSaysWhereAndWhyWithoutAskingFirst) {
    // A successful Save As first creates the file and makes it the current name.
    chooser.answers = {"/media/ro/site.dat"};
    ASSERT_TRUE(df.SaveDataFileAs());
    const auto previous = files.files["/media/ro/site.dat"];
    // Made read-only only after the first save, and the write log is cleared, so the empty log
    // below proves the failing save never tried to write.
    files.readOnly.insert("/media/ro/site.dat");
    files.writes.clear();
    ws.image.general().set(general::SiteName, "CHANGED");
    test::MarkUnsaved(ws);
    EXPECT_FALSE(df.SaveDataFile());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0],
              fileErrorBox(" CANNOT OPEN FILE \n/media/ro/site.dat\nRead-only file system"));
    EXPECT_TRUE(files.writes.empty());
    EXPECT_EQ(files.files["/media/ro/site.dat"], previous);
    EXPECT_TRUE(ws.dataChanged());
}

TEST_F(DataFilesFixture, SaveAsChecksTheNameAndRenamesOnSuccess) {
    test::MarkUnsaved(ws);
    chooser.answers = {"notes.txt"};
    // The name is checked before anything is written, and the refusal leaves the changed flag set.
    EXPECT_FALSE(df.SaveDataFileAs());
    EXPECT_TRUE(files.writes.empty());
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{" FILE NAME MUST HAVE .DAT EXTENSION "});
    EXPECT_TRUE(ws.dataChanged());

    // A cancelled chooser fails quietly, with no write.
    chooser.answers = {std::nullopt};
    EXPECT_FALSE(df.SaveDataFileAs());
    EXPECT_TRUE(files.writes.empty());

    files.unwritable.insert("/ro/x.dat");
    chooser.answers = {"/ro/x.dat"};
    EXPECT_FALSE(df.SaveDataFileAs());
    // A failed write keeps the old name and the changed flag.
    EXPECT_EQ(ws.fileName, "VYL.dat");
    EXPECT_TRUE(ws.dataChanged());

    chooser.answers = {"/home/site.dat"};
    EXPECT_TRUE(df.SaveDataFileAs());
    EXPECT_EQ(ws.fileName, "/home/site.dat");
    EXPECT_EQ(FrameTitle(ws), " Calvane VYL Programmer - /home/site.dat");
    EXPECT_FALSE(ws.dataChanged());
    // The last request was made while the name was still the default; only the successful save
    // renamed the workspace.
    EXPECT_EQ(chooser.requests.back().initialName, "VYL.dat");
}

TEST_F(DataFilesFixture, SavedFileOpensToTheSameImage) {
    ws.image = sample();
    chooser.answers = {"round.dat", "round.dat"};
    ASSERT_TRUE(df.SaveDataFileAs());
    const auto saved = ws.image;
    ws.image = ConfigImage{};
    // Restarting history makes the emptied image the unmodified baseline, so Open asks no save
    // question and uses the second chooser answer directly.
    ws.StartHistory();
    ASSERT_TRUE(df.OpenDataFile());
    EXPECT_EQ(ws.image, saved);
}

TEST_F(DataFilesFixture, StartupInAnEmptyFolderCreatesBothDefaults) {
    auto flags = df.LoadAtStartup();
    EXPECT_TRUE(flags.settingsDefault);
    EXPECT_TRUE(flags.dataDefault);
    // With no settings file the default written is 16 zero bytes.
    EXPECT_EQ(files.files["VYL.cfg"], std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(files.files["VYL.dat"], bytesOf(StartupDefaultImage()));
    EXPECT_EQ(ws.image, StartupDefaultImage());
    EXPECT_EQ(FrameTitle(ws), " Calvane VYL Programmer - VYL.dat");
    EXPECT_FALSE(ws.dataChanged());
    EXPECT_TRUE(prompter.shown.empty());  // the messages come later

    // Called separately, after loading: settings message first, then data, the data box titled
    // "File Error" and shown without an owner.
    DataFiles::ShowStartupMessages(flags, prompter);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, " CANNOT OPEN VYL.CFG FILE - DEFAULT CREATED.");
    EXPECT_EQ(prompter.shown[1].text, " CANNOT OPEN VYL.DAT FILE - DEFAULT CREATED.");
    EXPECT_EQ(prompter.shown[1].title, "File Error");
    EXPECT_TRUE(prompter.shown[1].ownerless);
}

TEST_F(DataFilesFixture, StartupReadsExistingFilesWithoutALengthCheck) {
    std::vector<std::uint8_t> cfg(16, 0);
    cfg[0] = 3;
    // Byte 0 holds the port index read back below.
    cfg[9] = 0x5A;  // unused bytes are kept for the next write
    files.files["VYL.cfg"] = cfg;
    auto raw = bytesOf(sample());
    raw.resize(2100);  // a short file: the rest of the image stays zero
    files.files["VYL.dat"] = raw;
    auto flags = df.LoadAtStartup();
    EXPECT_FALSE(flags.settingsDefault);
    EXPECT_FALSE(flags.dataDefault);
    EXPECT_EQ(ws.settings.portIndex(), 3u);
    EXPECT_EQ(FrameTitle(ws), " Calvane VYL Programmer - VYL.dat");
    // 2048 + 30 = 2078 lies inside the 2100 bytes kept, so point 0's disabled flag comes from the
    // sample.
    EXPECT_EQ(ws.image.point(0).get(point::disabled), 1);  // from the file
    // Point 4's record starts at 2048 + 4 × 80 = 2368, past the 2100 bytes, so its value stays
    // zero.
    EXPECT_EQ(ws.image.point(4).get(point::binMax), 0);    // beyond the short file
    EXPECT_EQ(ws.image.cardTypeOfSlot(15), 0x90);          // normalised
    // Loading existing files writes nothing back.
    EXPECT_TRUE(files.writes.empty());

    ASSERT_TRUE(df.WriteSettings());
    // The settings are written back byte for byte, the untouched byte 9 included.
    EXPECT_EQ(files.files["VYL.cfg"], cfg);
}

TEST_F(DataFilesFixture, StartupThatCannotCreateTheDefaultsSaysSoAtOnce) {
    files.unwritable = {"VYL.cfg", "VYL.dat"};
    auto flags = df.LoadAtStartup();
    // Unlike the empty-folder case, a failed default creation is reported at once, one box per
    // file, while the defaults are still used in memory.
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{" CANNOT OPEN FILE ", " CANNOT OPEN FILE "}));
    EXPECT_TRUE(flags.settingsDefault);
    EXPECT_TRUE(flags.dataDefault);
    EXPECT_EQ(ws.image, StartupDefaultImage());
}

TEST_F(DataFilesFixture, StartupKeepsFilesThatAreThereButCannotBeRead) {
    const std::vector<std::uint8_t> cfg(16, 7);
    const auto dat = bytesOf(sample());
    files.files = {{"VYL.cfg", cfg}, {"VYL.dat", dat}};
    files.unreadable = {"VYL.cfg", "VYL.dat"};
    auto flags = df.LoadAtStartup();
    // Existing but unreadable files are left untouched rather than replaced by defaults.
    EXPECT_TRUE(files.writes.empty());
    EXPECT_EQ(files.files["VYL.cfg"], cfg);
    EXPECT_EQ(files.files["VYL.dat"], dat);
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{" CANNOT OPEN FILE ", " CANNOT OPEN FILE "}));
    EXPECT_TRUE(flags.settingsDefault);
    EXPECT_TRUE(flags.dataDefault);
    EXPECT_EQ(ws.image, StartupDefaultImage());
}

TEST_F(DataFilesFixture, WriteSettingsFailureIsReported) {
    files.unwritable.insert("VYL.cfg");
    EXPECT_FALSE(df.WriteSettings());
    EXPECT_EQ(prompter.shown[0], fileErrorBox(" CANNOT OPEN .CFG FILE "));
}

TEST(PortSettings, OutOfRangePortIndexMeansTheFirstPort) {
    PortSettings s;
    // By these two cases, index 7 is kept and index 9 is read as the first port.
    s.bytes[0] = 9;
    EXPECT_EQ(s.portIndex(), 0u);
    s.bytes[0] = 7;
    EXPECT_EQ(s.portIndex(), 7u);
}

// The real file system: a save replaces the file whole and leaves nothing else behind.
struct DiskFiles : testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in tmpl in place, so dir is taken from the buffer only after
        // the call succeeds.
        char tmpl[] = "/tmp/vyl-files-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
        // Sorted, because directory iteration order is unspecified, so the results can be compared
        // with fixed lists.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DiskFiles, WriteReplacesTheFileWholeAndKeepsItsMode) {
    DiskFileStore store(dir.string());
    std::vector<std::uint8_t> first(23424, 1), second(100, 2);
    ASSERT_TRUE(store.write("a.dat", first));
    std::filesystem::permissions(dir / "a.dat", std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write |
                                                    std::filesystem::perms::group_read);
    // The second write is far shorter, so an in-place overwrite would leave the first file's tail;
    // the read, the single entry and the kept mode show the file was replaced whole.
    ASSERT_TRUE(store.write("a.dat", second));
    EXPECT_EQ(store.read("a.dat", 100000), second);
    EXPECT_EQ(entries(), std::vector<std::string>{"a.dat"});
    auto perms = std::filesystem::status(dir / "a.dat").permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write |
                                                       std::filesystem::perms::group_read);
}

TEST_F(DiskFiles, NewFilesTakeTheUmaskAndNoPipeOrDeviceIsReadOrReplaced) {
    DiskFileStore store(dir.string());
    // Umask 027 masks off group write and every bit for others, so a new file can carry at most
    // owner read/write and group read, the mode expected below.
    const mode_t old = ::umask(027);
    const bool written = store.write("new.csv", std::vector<std::uint8_t>(10, 1));
    const bool appended = store.append("new.log", std::vector<std::uint8_t>(10, 1));
    ::umask(old);
    ASSERT_TRUE(written && appended);
    for (const char* name : {"new.csv", "new.log"}) {
        EXPECT_EQ(std::filesystem::status(dir / name).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read)
            << name;
    }

    // A pipe with no writer would hold a read for ever: the test ends by alarm if it does.
    ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
    ::alarm(10);
    EXPECT_FALSE(store.read("pipe.csv", 100).has_value());
    ::alarm(0);
    // The store reports why it refused, and the pipe is neither read nor replaced by a regular
    // file.
    EXPECT_EQ(store.lastError(), "Not a regular file");
    EXPECT_FALSE(store.write("pipe.csv", std::vector<std::uint8_t>(10, 1)));
    EXPECT_EQ(store.lastError(), "Not a regular file");
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.csv"));

    // A link is refused, never written through.
    ASSERT_TRUE(store.write("target.csv", std::vector<std::uint8_t>(3, 7)));
    std::filesystem::create_symlink(dir / "target.csv", dir / "link.csv");
    EXPECT_FALSE(store.write("link.csv", std::vector<std::uint8_t>(4, 9)));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.csv"));
    // The link's target keeps its three bytes, so nothing was written through the link.
    EXPECT_EQ(store.read("target.csv", 10), std::vector<std::uint8_t>(3, 7));
    // No temporary or other file is left beside the ones created here.
    EXPECT_EQ(entries(), (std::vector<std::string>{"link.csv", "new.csv", "new.log", "pipe.csv",
                                                   "target.csv"}));
}

TEST_F(DiskFiles, FailedWriteLeavesThePreviousFileAndNoTemporary) {
    DiskFileStore store(dir.string());
    std::vector<std::uint8_t> first(23424, 1);
    ASSERT_TRUE(store.write("a.dat", first));
    std::filesystem::create_directory(dir / "sub.dat");
    // Both failures must leave the directory listing unchanged and a.dat intact.
    EXPECT_FALSE(store.write("sub.dat", first));        // a folder in the way
    EXPECT_FALSE(store.write("missing/b.dat", first));  // no such folder
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.dat", "sub.dat"}));
    EXPECT_EQ(store.read("a.dat", 100000), first);
    // A directory or a missing name reads as no value.
    EXPECT_FALSE(store.read("sub.dat", 10).has_value());
    EXPECT_FALSE(store.read("nothing.dat", 10).has_value());
}

// Why a name cannot take a file is known before anything is written, and messages name the
// file in full.
TEST_F(DiskFiles, SaysWhyANameCannotBeWrittenAndNamesFilesInFull) {
    DiskFileStore store(dir.string());
    ASSERT_TRUE(store.write("plain", std::vector<std::uint8_t>(3, 1)));
    std::filesystem::create_directory(dir / "sub.dat");
    struct Case {
        const char* name;
        const char* reason;
    };
    // An empty reason means the name can be written; the others are the system's error texts.
    const Case cases[] = {
        {"a.dat", ""},
        {"sub.dat", "Is a directory"},
        {"missing/b.dat", "No such file or directory"},
        {"plain/c.dat", "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store.cannotWrite(c.name), c.reason);
    }
    EXPECT_EQ(store.fullName("a.dat"), (dir / "a.dat").string());
    // The path is taken relative to the store folder and its ".." collapsed, so it names the same
    // file as "a.dat".
    EXPECT_EQ(store.fullName("sub.dat/../a.dat"), (dir / "a.dat").string());
    // An absolute name is used as given.
    EXPECT_EQ(store.fullName("/etc/x.dat"), "/etc/x.dat");
}

TEST_F(DiskFiles, ReadStopsAtTheLimit) {
    DiskFileStore store(dir.string());
    ASSERT_TRUE(store.write("big.dat", std::vector<std::uint8_t>(30000, 7)));
    EXPECT_EQ(store.read("big.dat", 23425)->size(), 23425u);
    // An absolute path is accepted too, and a limit of 5 returns just 5 bytes.
    EXPECT_EQ(store.read((dir / "big.dat").string(), 5)->size(), 5u);

    // Past several read chunks, and a limit far above the file.
    std::vector<std::uint8_t> longer(150001);
    for (std::size_t i = 0; i < longer.size(); ++i) {
        // A pattern that shifts every 251 bytes, so a byte copied to the wrong place in a long
        // read would not match by chance.
        longer[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    ASSERT_TRUE(store.write("long.json", longer));
    // A limit far beyond the file returns the file whole.
    EXPECT_EQ(store.read("long.json", std::size_t{1} << 40), longer);
    const auto cut = store.read("long.json", 65537);
    ASSERT_TRUE(cut.has_value());
    // The cut result must be exactly the file's first 65537 bytes.
    EXPECT_TRUE(std::equal(cut->begin(), cut->end(), longer.begin()));
    EXPECT_EQ(cut->size(), 65537u);
}

TEST_F(DiskFiles, AWriterKilledPartWayLeavesAWholeFile) {
    const std::vector<std::uint8_t> a(23424, 0xAA), b(23424, 0xBB);
    DiskFileStore store(dir.string());
    ASSERT_TRUE(store.write("v.dat", a));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // The child writes the two contents in turn for ever and never returns; only the SIGKILL
        // below ends it.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            DiskFileStore writer(dir.string());
            for (;;) {
                writer.write("v.dat", b);
                writer.write("v.dat", a);
            }
        }
        // The delay grows by 7 ms per round, from 15 ms to 43 ms, so the kill lands at different
        // points in the writes.
        usleep(static_cast<useconds_t>(15000 + round * 7000));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        auto got = store.read("v.dat", 30000);
        ASSERT_TRUE(got.has_value());
        // Whenever the kill lands, the file must hold one whole version, never a mix or a
        // truncated file.
        EXPECT_TRUE(*got == a || *got == b) << "size " << got->size();
    }
}

}  // namespace
}  // namespace vyl
