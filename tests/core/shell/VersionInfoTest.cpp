/*
 * Checks that VersionInfo reads string values only under the translation the resource names first.
 * It also checks that the About box builds its lines from those values, leaving a line empty, or
 * reduced to its fixed text, when a value is missing.
 */
#include <gtest/gtest.h>

#include "shell/VersionInfo.h"

namespace vyl {
namespace {

TEST(VersionInfo, ReadsValuesUnderTheFirstTranslation) {
    // Only keys whose translation part matches the first translation are read, so LegalCopyright,
    // stored under a different one, comes back as nullopt.
    VersionResource r{0x0409,
                      0x04b0,
                      {{"\\StringFileInfo\\040904b0\\ProductName", "VYL"},
                       {"\\StringFileInfo\\040904b0\\ProductVersion", "2.7"},
                       {"\\StringFileInfo\\040904e4\\LegalCopyright", "other language"},
                       {"\\StringFileInfo\\040904b0\\LegalTrademarks", "TM"}}};
    VersionInfo info(&r);
    EXPECT_EQ(info.ProductName(), "VYL");
    EXPECT_EQ(info.ProductVersion(), "2.7");
    EXPECT_EQ(info.LegalCopyright(), std::nullopt);
    EXPECT_EQ(info.LegalTrademarks(), "TM");
    EXPECT_EQ(info.SpecialBuild(), std::nullopt);

    VYLAboutDlgBehaviour about(info);
    EXPECT_EQ(about.versionLine, "VYL Version 2.7");
    EXPECT_EQ(about.productLine, "Calvane VYL Configuration Utility");
    // A missing value becomes an empty string in the About box.
    EXPECT_EQ(about.copyright, "");
    EXPECT_EQ(about.trademarks, "TM");
    EXPECT_EQ(about.specialBuild, "");
}

TEST(VersionInfo, WithoutAResourceTheAboutBoxShowsOnlyItsFixedLines) {
    VersionInfo info(nullptr);
    EXPECT_EQ(info.ProductName(), std::nullopt);
    VYLAboutDlgBehaviour about(info);
    // With no resource, only the fixed product line and the bare word "Version" remain.
    EXPECT_EQ(about.versionLine, "Version");
    EXPECT_EQ(about.productLine, "Calvane VYL Configuration Utility");
    EXPECT_EQ(about.copyright, "");
    EXPECT_EQ(about.trademarks, "");
}

TEST(VersionInfo, NameWithoutVersionLeavesTheFirstLine) {
    VersionResource r{0x0409, 0x04b0, {{"\\StringFileInfo\\040904b0\\ProductName", "VYL"}}};
    // The version line needs both the name and the version; with only the name it stays the bare
    // word "Version".
    EXPECT_EQ(VYLAboutDlgBehaviour(VersionInfo(&r)).versionLine, "Version");
}

TEST(VersionInfo, BuiltInValuesComeFromTheProjectVersion) {
    const VersionResource* r = BuiltInVersionResource();
    ASSERT_NE(r, nullptr);
    VersionInfo info(r);
    EXPECT_EQ(info.ProductName(), "VYL");
    std::string version = VYL_VERSION;
    // The built-in product version is VYL_VERSION with its last dot and everything after it cut
    // off.
    EXPECT_EQ(info.ProductVersion(), version.substr(0, version.rfind('.')));
    EXPECT_TRUE(info.LegalCopyright().has_value());
    EXPECT_FALSE(info.SpecialBuild().has_value());
}

}  // namespace
}  // namespace vyl
