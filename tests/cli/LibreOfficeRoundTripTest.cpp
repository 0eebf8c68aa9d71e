#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "SheetCliFixture.h"
#include "cli/Cli.h"

namespace vyl {
namespace {

using test::SheetCli;

// Opening the export in LibreOffice, changing one cell there and saving it as CSV again: the
// import changes that field alone. Needs soffice (Debian: libreoffice-calc-nogui).
TEST_F(SheetCli, ACellChangedInLibreOfficeChangesThatFieldAlone) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "soffice is not installed";
    }
    site.point(2).set(point::name, "CAF\xC9 LEVEL");  // a name beyond ASCII comes through
    save("site.dat", site);
    ASSERT_EQ(run({"points", path("site.dat"), "--csv", "-o", path("site.csv")}), cli::kSuccess);
    const std::string soffice =
        "soffice -env:UserInstallation=file://" + path("profile") + " --headless --convert-to ";
    // Opened as it is, with LibreOffice's own defaults.
    ASSERT_EQ(std::system((soffice + "fods --outdir " + path("ods") + " " + path("site.csv") +
                           " >/dev/null 2>&1")
                              .c_str()),
              0);
    std::string fods = text("ods/site.fods");
    // The high setpoint of point 3 (75.0) becomes 80 in its row of the sheet.
    const auto row = fods.find("LEVEL</text:p>");
    ASSERT_NE(row, std::string::npos);
    const auto rowEnd = fods.find("</table:table-row>", row);
    for (const std::string from : {"office:value=\"75\"", "<text:p>75</text:p>"}) {
        const auto at = fods.find(from, row);
        ASSERT_LT(at, rowEnd) << from;
        std::string to = from;
        to.replace(to.find("75"), 2, "80");
        fods.replace(at, from.size(), to);
    }
    writeText("ods/site.fods", fods);
    ASSERT_EQ(std::system((soffice + "'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir " +
                           path("back") + " " + path("ods/site.fods") + " >/dev/null 2>&1")
                              .c_str()),
              0);
    ASSERT_EQ(run({"points-import", path("site.dat"), path("back/site.csv"), path("out.dat")}),
              cli::kSuccess)
        << err.str();
    const ConfigImage result = load("out.dat");
    EXPECT_EQ(changedPoints(site, result), std::set<std::size_t>{3});
    EXPECT_EQ(result.point(2).get(point::decHighSetpointScaled), 800);
    EXPECT_EQ(result.point(2).get(point::name), "CAF\xC9 LEVEL      ");
    for (const auto& f : point::kFields) {
        const auto a = site.point(2).bytes().subspan(f.offset, f.width);
        const auto b = result.point(2).bytes().subspan(f.offset, f.width);
        const bool highSetpoint = f.name == "binHighSetpoint" || f.name == "binHighReset" ||
                                  f.name == "decHighSetpointScaled";
        EXPECT_EQ(std::equal(a.begin(), a.end(), b.begin()), !highSetpoint) << f.name;
    }
}

}  // namespace
}  // namespace vyl
