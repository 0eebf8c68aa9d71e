// Data files kept in git: the two lines of the README make git diff and git log -p show them
// in words through vylctl text. Runs the real git on a scratch repository.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "database/ConfigImage.h"
#include "database/CreateData.h"

namespace vyl::test {
namespace {

namespace fs = std::filesystem;

class GitHistory : public testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vyl-git-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The user's own git settings stay out of it.
        ASSERT_EQ(git("init -q"), 0);
        std::ofstream(dir / ".gitattributes") << "*.dat diff=vyl\n";
        ASSERT_EQ(git(std::string("config diff.vyl.textconv \"'") + VYLCTL_PATH + "' text\""), 0);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs git in the repository; its output (both streams) goes to `output`.
    int git(const std::string& args) {
        const fs::path log = dir / ".." / (dir.filename().string() + ".out");
        const std::string cmd = "cd '" + dir.string() + "' && HOME='" + dir.string() +
                                "' GIT_CONFIG_NOSYSTEM=1 GIT_PAGER=cat git -c user.name=Tech "
                                "-c user.email=tech@example.invalid " +
                                args + " > '" + log.string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(log);
        output.assign(std::istreambuf_iterator<char>(in), {});
        fs::remove(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void commit(const std::string& message) {
        ASSERT_EQ(git("add -A"), 0) << output;
        ASSERT_EQ(git("commit -q -m '" + message + "'"), 0) << output;
    }
    void save(const ConfigImage& image) const {
        std::ofstream o(dir / "unit01.dat", std::ios::binary);
        o.write(reinterpret_cast<const char*>(image.fileBytes().data()),
                static_cast<std::streamsize>(image.fileBytes().size()));
    }
    bool shows(const std::string& line) const {
        return output.find("\n" + line + "\n") != std::string::npos;
    }

    fs::path dir;
    std::string output;
};

TEST_F(GitHistory, DiffAndLogShowDataFilesInWords) {
    ConfigImage image;
    CreateData create(image);
    image.general().set(general::SiteName, "NORTH PUMP");
    save(image);
    commit("first read");

    image.general().set(general::SiteName, "SOUTH PUMP");
    image.point(16).set(point::name, "TANK LEVEL");
    save(image);
    ASSERT_EQ(git("diff"), 0) << output;
    EXPECT_TRUE(shows("-General: siteName \"NORTH PUMP\"")) << output;
    EXPECT_TRUE(shows("+General: siteName \"SOUTH PUMP\"")) << output;
    EXPECT_TRUE(shows("+Point 17: name \"TANK LEVEL\"")) << output;
    commit("second read");

    ASSERT_EQ(git("log -p --format=%s"), 0) << output;
    EXPECT_TRUE(shows("+General: siteName \"SOUTH PUMP\"")) << output;
    EXPECT_TRUE(shows("+General: siteName \"NORTH PUMP\"")) << output;  // the first commit
    EXPECT_EQ(output.find("Binary files"), std::string::npos) << output;
}

// A damaged version in the history still shows, as its size and bytes, and git does not fail.
TEST_F(GitHistory, ADamagedVersionShowsAsHex) {
    ConfigImage image;
    CreateData create(image);
    save(image);
    commit("good");
    std::ofstream(dir / "unit01.dat", std::ios::binary | std::ios::trunc) << "VYL";
    commit("cut short");
    save(image);
    commit("good again");

    ASSERT_EQ(git("log -p --format=%s"), 0) << output;
    EXPECT_TRUE(shows("+Not a VYL data file: 3 bytes, where a data file holds 23,424")) << output;
    EXPECT_TRUE(shows("-Not a VYL data file: 3 bytes, where a data file holds 23,424")) << output;
    EXPECT_TRUE(shows("+00000000  56 59 4c                                         |VYL|"))
        << output;
    EXPECT_TRUE(shows("-VYL data file, 23,424 bytes")) << output;
    EXPECT_EQ(output.find("Binary files"), std::string::npos) << output;
}

}  // namespace
}  // namespace vyl::test
