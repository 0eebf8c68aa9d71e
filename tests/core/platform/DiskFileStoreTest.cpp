// The real file system in a scratch folder: planted links and FIFOs, permissions, a full disk
// (a file size limit in a child process) and what interrupted writes leave behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "database/ConfigImage.h"
#include "database/PreviousVersions.h"
#include "platform/FileStore.h"

namespace vyl {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

std::string textOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& p, std::string_view text) {
    std::ofstream(p, std::ios::binary) << text;
}

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

// Runs `fn` in a child process that may take at most `seconds`; true when it returned true.
// Whatever blocks or kills the child fails the test instead of hanging it.
bool inChild(const std::function<bool()>& fn, unsigned seconds = 5) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(seconds);
        ::_exit(fn() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The file size limit of a full disk, in a child: writes past `bytes` fail with EFBIG (the
// program ignores SIGXFSZ, which would otherwise end it).
void limitFileSize(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

struct Scratch : testing::Test {
    fs::path dir;
    test::FixedWallClock wall;
    mode_t savedUmask = 0;

    void SetUp() override {
        char tmpl[] = "/tmp/vyl-store-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        savedUmask = ::umask(022);
    }
    void TearDown() override {
        ::umask(savedUmask);
        fs::remove_all(dir);
    }
    std::vector<std::string> entries(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A file planted as a link must never carry a write elsewhere.
TEST_F(Scratch, NoWriteGoesThroughAPlantedLink) {
    DiskFileStore store(dir.string());
    const Bytes image(ConfigImage::kSize, 7);
    fs::create_directory(dir / "elsewhere");
    const fs::path victim = dir / "elsewhere" / "profile";
    put(victim, "echo hello\n");
    put(dir / "elsewhere" / "secret", "the other file's bytes");

    // The log: lines appended to the link's target would run in a shell.
    fs::create_symlink(victim, dir / "VYL.log");
    EXPECT_FALSE(store.appendLine("VYL.log", bytesOf("{\"time\":\"x\"}\n")));
    EXPECT_EQ(store.lastError(), "VYL.log is a symbolic link, which is not written through");
    // A link to nothing would otherwise create its target.
    fs::create_symlink(dir / "elsewhere" / "made", dir / "other.log");
    EXPECT_FALSE(store.append("other.log", bytesOf("x")));
    EXPECT_FALSE(fs::exists(dir / "elsewhere" / "made"));

    // A data file: its target is neither copied into Bak nor replaced.
    fs::create_symlink(dir / "elsewhere" / "secret", dir / "site.dat");
    const SaveResult r = WriteDataFile(store, wall, "site.dat", image);
    EXPECT_EQ(r.kind, SaveResult::Kind::WriteFailed);
    EXPECT_EQ(r.reason, "site.dat is a symbolic link, which is not written through");
    EXPECT_FALSE(fs::exists(dir / "Bak"));
    EXPECT_TRUE(fs::is_symlink(dir / "site.dat"));
    EXPECT_FALSE(store.write("site.dat", image));

    // A Bak folder that leads elsewhere: nothing is copied there and nothing there is pruned.
    fs::create_directory(dir / "away");
    fs::create_symlink(dir / "away", dir / "Bak");
    for (int i = 0; i < 12; ++i) {
        put(dir / "away" / ("VYL-201801" + std::to_string(10 + i) + "-000000.dat"), "old");
    }
    ASSERT_TRUE(store.write("VYL.dat", image));
    const SaveResult kept = WriteDataFile(store, wall, "VYL.dat", image);
    EXPECT_EQ(kept.kind, SaveResult::Kind::KeepFailed);
    EXPECT_EQ(kept.reason, "Bak is a symbolic link, which is not written through");
    EXPECT_EQ(entries(dir / "away").size(), 12u);

    EXPECT_EQ(textOf(victim), "echo hello\n");
    EXPECT_EQ(textOf(dir / "elsewhere" / "secret"), "the other file's bytes");
    EXPECT_EQ(entries(dir / "elsewhere"), (std::vector<std::string>{"profile", "secret"}));
}

// Pruning removes only kept versions it could have made: regular files of the right name.
TEST_F(Scratch, PruningRemovesOnlyRegularFilesOfItsOwnNames) {
    DiskFileStore store(dir.string());
    fs::create_directory(dir / "Bak");
    put(dir / "target", "keep me");
    fs::create_symlink(dir / "target", dir / "Bak" / "VYL-20000101-000000.dat");
    fs::create_directory(dir / "Bak" / "VYL-20000101-000001.dat");
    put(dir / "Bak" / "notes.txt", "mine");
    for (std::size_t i = 0; i < kKeptVersions + 3; ++i) {
        wall.ms += 1000;
        ASSERT_EQ(
            WriteDataFile(store, wall, "VYL.dat", Bytes(100, static_cast<std::uint8_t>(i))).kind,
            SaveResult::Kind::Saved);
    }
    EXPECT_EQ(ListPreviousVersions(store, "VYL.dat").size(), kKeptVersions);
    EXPECT_TRUE(fs::is_symlink(dir / "Bak" / "VYL-20000101-000000.dat"));
    EXPECT_TRUE(fs::is_directory(dir / "Bak" / "VYL-20000101-000001.dat"));
    EXPECT_EQ(textOf(dir / "Bak" / "notes.txt"), "mine");
    EXPECT_EQ(textOf(dir / "target"), "keep me");
    EXPECT_FALSE(store.remove("Bak/VYL-20000101-000000.dat"));
    EXPECT_FALSE(store.remove("Bak/VYL-20000101-000001.dat"));
    EXPECT_TRUE(fs::exists(dir / "target"));
}

// A FIFO in a file's place is refused at once, never waited on.
TEST_F(Scratch, SpecialFilesAreRefusedWithoutBlocking) {
    ASSERT_EQ(::mkfifo((dir / "VYL.log").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "voices.msg").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "VYL.dat").c_str(), 0600), 0);
    EXPECT_TRUE(inChild([&] {
        DiskFileStore store(dir.string());
        return !store.read("voices.msg", 1 << 20) && store.lastError() == "Not a regular file";
    }));
    EXPECT_TRUE(inChild([&] {
        DiskFileStore store(dir.string());
        return !store.appendLine("VYL.log", bytesOf("line\n"));
    }));
    // With a reader on the FIFO the open succeeds: the check after it refuses.
    const int reader = ::open((dir / "VYL.log").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(inChild([&] {
        DiskFileStore store(dir.string());
        return !store.appendLine("VYL.log", bytesOf("line\n")) &&
               store.lastError() == "Not a regular file";
    }));
    char c = 0;
    EXPECT_EQ(::read(reader, &c, 1), 0);
    ::close(reader);
    EXPECT_TRUE(inChild([&] {
        DiskFileStore store(dir.string());
        return !store.write("VYL.dat", Bytes(10, 1)) && store.lastError() == "Not a regular file" &&
               !store.remove("VYL.dat");
    }));
    EXPECT_TRUE(fs::is_fifo(dir / "VYL.dat"));
    EXPECT_FALSE(DiskFileStore(dir.string()).read("/dev/zero", 10).has_value());
}

// New files take what the umask leaves of 0666; a replaced file keeps its permissions; a kept
// copy is as private as the file it copies.
TEST_F(Scratch, FilesTakeTheUmaskAndCopiesTheirOriginalsPermissions) {
    DiskFileStore store(dir.string());
    struct Case {
        mode_t umask;
        mode_t file;
    };
    const Case cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {027, 0640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        ::umask(c.umask);
        const std::string name = "new" + std::to_string(c.umask) + ".dat";
        ASSERT_TRUE(store.write(name, Bytes(10, 1)));
        EXPECT_EQ(modeOf(dir / name), c.file);
        ASSERT_TRUE(store.appendLine(name + ".log", bytesOf("x\n")));
        EXPECT_EQ(modeOf(dir / (name + ".log")), c.file);
        auto work = store.createWorkFile("voice", ".tmp");
        ASSERT_TRUE(work);
        EXPECT_EQ(modeOf(dir / work->name()), c.file);
    }
    ::umask(022);
    ASSERT_TRUE(store.write("site.dat", Bytes(10, 1)));
    fs::permissions(dir / "site.dat", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(WriteDataFile(store, wall, "site.dat", Bytes(10, 2)).kind, SaveResult::Kind::Saved);
    EXPECT_EQ(modeOf(dir / "site.dat"), 0600);
    EXPECT_EQ(modeOf(dir / "Bak" / "site-20261213-013000.dat"), 0600);
    EXPECT_EQ(modeOf(dir / "Bak"), 0755);
    // Set-id bits do not travel with a replaced file.
    ::chmod((dir / "site.dat").c_str(), 04750);
    ASSERT_TRUE(store.write("site.dat", Bytes(10, 3)));
    EXPECT_EQ(modeOf(dir / "site.dat"), 0750);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "site.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07000, 0u);
}

// A full disk part-way through a log line: the part is taken back, and the next line starts
// on a line of its own whatever an earlier run left.
TEST_F(Scratch, AFullDiskLeavesNoHalfLogLine) {
    DiskFileStore store(dir.string());
    const std::string first = "{\"time\":\"1\"}\n";
    ASSERT_TRUE(store.appendLine("VYL.log", bytesOf(first)));
    const std::string longLine =
        "{\"time\":\"2\",\"outcome\":\"" + std::string(4000, 'x') + "\"}\n";
    EXPECT_TRUE(inChild([&] {
        limitFileSize(first.size() + 100);
        DiskFileStore child(dir.string());
        return !child.appendLine("VYL.log", bytesOf(longLine)) &&
               child.lastError() == "File too large";
    }));
    EXPECT_EQ(textOf(dir / "VYL.log"), first);

    // A line cut short by a crash is followed by a whole one.
    std::ofstream(dir / "VYL.log", std::ios::app) << "{\"time\":\"3\",\"outc";
    const std::string next = "{\"time\":\"4\"}\n";
    ASSERT_TRUE(store.appendLine("VYL.log", bytesOf(next)));
    EXPECT_EQ(textOf(dir / "VYL.log"), first + "{\"time\":\"3\",\"outc\n" + next);
}

// A full disk during a save fails it cleanly: the previous file whole, no temporary left.
TEST_F(Scratch, AFullDiskFailsASaveCleanly) {
    DiskFileStore store(dir.string());
    const Bytes before(100, 1);
    ASSERT_TRUE(store.write("VYL.dat", before));
    EXPECT_TRUE(inChild([&] {
        limitFileSize(1000);
        DiskFileStore child(dir.string());
        test::FixedWallClock clock;
        const SaveResult r = WriteDataFile(child, clock, "VYL.dat", Bytes(ConfigImage::kSize, 2));
        return r.kind == SaveResult::Kind::WriteFailed && r.reason == "File too large";
    }));
    EXPECT_EQ(store.read("VYL.dat", 1000), before);
    EXPECT_EQ(entries(dir / "Bak"), std::vector<std::string>{"VYL-20261213-013000.dat"});
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"Bak", "VYL.dat"}));
}

// What a write killed part-way left (its temporary) is removed by a later write in the same
// folder, once it is old enough that no running write can own it; nothing else goes.
TEST_F(Scratch, LeftoverTemporariesOfEarlierRunsAreRemoved) {
    DiskFileStore store(dir.string());
    fs::create_directory(dir / "Bak");
    const auto age = [&](const std::string& name, long seconds) {
        const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "Bak" / name).c_str(), times, AT_SYMLINK_NOFOLLOW),
                  0);
    };
    const long old = DiskFileStore::kStaleTemporarySeconds + 60;
    put(dir / "Bak" / ".vyl-Ab3dE9xZ.tmp", "killed");
    age(".vyl-Ab3dE9xZ.tmp", old);
    put(dir / "Bak" / ".vyl-Fresh123.tmp", "running");
    put(dir / "Bak" / ".vyl-Other123.tmp", "someone else's");
    age(".vyl-Other123.tmp", old);
    ASSERT_EQ(::chown((dir / "Bak" / ".vyl-Other123.tmp").c_str(), 12345, 12345), 0);
    put(dir / "Bak" / ".vyl-notmine.tmp.bak", "other name");
    age(".vyl-notmine.tmp.bak", old);
    fs::create_symlink(dir / "Bak" / "VYL.dat", dir / "Bak" / ".vyl-Linked12.tmp");
    age(".vyl-Linked12.tmp", old);
    fs::create_directory(dir / "Bak" / ".vyl-Folder12.tmp");
    age(".vyl-Folder12.tmp", old);

    ASSERT_TRUE(store.write("Bak/VYL-20261213-013000.dat", Bytes(10, 1)));
    EXPECT_EQ(entries(dir / "Bak"),
              (std::vector<std::string>{".vyl-Folder12.tmp", ".vyl-Fresh123.tmp",
                                        ".vyl-Linked12.tmp", ".vyl-Other123.tmp",
                                        ".vyl-notmine.tmp.bak", "VYL-20261213-013000.dat"}));
    EXPECT_TRUE(DiskFileStore::IsWriteTemporary(".vyl-Ab3dE9xZ.tmp"));
    EXPECT_FALSE(DiskFileStore::IsWriteTemporary(".vyl-Ab3dE9x.tmp"));
    EXPECT_FALSE(DiskFileStore::IsWriteTemporary(".vyl-Ab3dE9x-.tmp"));
    EXPECT_FALSE(DiskFileStore::IsWriteTemporary("vyl-Ab3dE9xZ.tmp"));
}

// The temporary's name does not grow with the target's, so a name as long as the system
// allows saves, and keeps its versions under a shortened name.
TEST_F(Scratch, NamesAsLongAsTheSystemAllows) {
    DiskFileStore store(dir.string());
    for (std::size_t length : {248u, 251u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".dat";
        ASSERT_EQ(WriteDataFile(store, wall, name, Bytes(10, 1)).kind, SaveResult::Kind::Saved);
        const SaveResult again = WriteDataFile(store, wall, name, Bytes(10, 2));
        ASSERT_EQ(again.kind, SaveResult::Kind::Saved) << again.reason;
        const auto kept = ListPreviousVersions(store, name);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_LE(fs::path(kept[0].path).filename().string().size(), 255u);
        EXPECT_EQ(store.read(kept[0].path, 100), Bytes(10, 1));
        EXPECT_EQ(store.read(name, 100), Bytes(10, 2));
        fs::remove_all(dir / "Bak");
    }
    // A cut never splits a character in two.
    std::string wide;
    while (wide.size() < 240) {
        wide += "\xc3\xa9";  // é
    }
    const std::string name = wide + "x.dat";
    ASSERT_EQ(WriteDataFile(store, wall, name, Bytes(10, 1)).kind, SaveResult::Kind::Saved);
    ASSERT_EQ(WriteDataFile(store, wall, name, Bytes(10, 2)).kind, SaveResult::Kind::Saved);
    const auto kept = ListPreviousVersions(store, name);
    ASSERT_EQ(kept.size(), 1u);
    const std::string stem = fs::path(kept[0].path).filename().string();
    EXPECT_EQ(stem.find("\xc3-"), std::string::npos);
    EXPECT_EQ(stem.substr(0, 2), "\xc3\xa9");
}

// A working file has a name of its own and goes when dropped; what takes its name meanwhile
// is neither written through nor removed.
TEST_F(Scratch, WorkingFilesAreTheProgramsOwn) {
    DiskFileStore store(dir.string());
    put(dir / "voice.tmp", "the user's");
    std::string kept;
    {
        auto a = store.createWorkFile("voice", ".tmp");
        auto b = store.createWorkFile("voice", ".tmp");
        ASSERT_TRUE(a && b);
        EXPECT_NE(a->name(), b->name());
        EXPECT_EQ(a->name().size(), std::string("voice-XXXXXX.tmp").size());
        ASSERT_TRUE(a->append(bytesOf("abc")));
        ASSERT_TRUE(a->append(bytesOf("def")));
        EXPECT_EQ(a->read(100), bytesOf("abcdef"));
        EXPECT_EQ(a->read(4), bytesOf("abcd"));
        b->keep();
        kept = b->name();
        // Swapped for a link after it was made: the data still goes to the file itself.
        fs::remove(dir / a->name());
        fs::create_symlink(dir / "voice.tmp", dir / a->name());
        ASSERT_TRUE(a->append(bytesOf("ghi")));
        EXPECT_EQ(a->read(100), bytesOf("abcdefghi"));
    }
    EXPECT_EQ(textOf(dir / "voice.tmp"), "the user's");
    EXPECT_TRUE(fs::exists(dir / kept));
    EXPECT_EQ(entries(dir).size(), 3u);  // voice.tmp, the kept file and the planted link
}

}  // namespace
}  // namespace vyl
