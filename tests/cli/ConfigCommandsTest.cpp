#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/Cli.h"
#include "database/CreateData.h"

namespace vyl {
namespace {

namespace fs = std::filesystem;

struct ConfigCli : testing::Test {
    fs::path dir;
    std::ostringstream out, err;

    void SetUp() override {
        char tmpl[] = "/tmp/vyl-cfgcli-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return cli::Run(args, out, err);
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    void save(const char* name, const ConfigImage& image) const {
        std::ofstream o(path(name), std::ios::binary);
        o.write(reinterpret_cast<const char*>(image.fileBytes().data()),
                static_cast<long>(image.fileBytes().size()));
    }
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

    EXPECT_EQ(run({"diff", path("a.dat"), path("a.dat")}), cli::kSuccess) << err.str();
    EXPECT_EQ(out.str(), "");

    EXPECT_EQ(run({"diff", path("a.dat"), path("b.dat")}), cli::kDiffer) << err.str();
    EXPECT_EQ(out.str(),
              "Group 2: Short Timer 4 Min. -> 9 Min.\n"
              "General: Site Name \"NORTH PUMP\" -> \"SOUTH PUMP\"\n");

    EXPECT_EQ(run({"diff", "--json", path("a.dat"), path("b.dat")}), cli::kDiffer);
    const auto json = nlohmann::json::parse(out.str());
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[1], (nlohmann::json{{"place", "General"},
                                       {"field", "Site Name"},
                                       {"from", "\"NORTH PUMP\""},
                                       {"to", "\"SOUTH PUMP\""}}));

    EXPECT_EQ(run({"diff", "--json", path("a.dat"), path("a.dat")}), cli::kSuccess);
    EXPECT_EQ(nlohmann::json::parse(out.str()), nlohmann::json::array());
}

TEST_F(ConfigCli, DiffRefusesMissingFilesAndBadUsage) {
    save("a.dat", defaults());
    EXPECT_EQ(run({"diff", path("a.dat"), path("none.dat")}), cli::kFailure);
    EXPECT_NE(err.str().find("CANNOT OPEN FILE"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(run({"diff", path("a.dat")}), cli::kUsage);
    EXPECT_EQ(run({"diff", path("a.dat"), path("a.dat"), path("a.dat")}), cli::kUsage);
}

}  // namespace
}  // namespace vyl
