/*
 * Tests Verify as run through the dialog behaviour on a CommsRig. Verify reads the unit's database
 * and compares it with the workspace image, reporting Equal, Differ or ReadFailed. The tests cover
 * both link speeds, a digital-point field that Write changes before sending, a changed site name
 * reported in words, reads that fail part-way, and the verify-after-write choice stored in
 * VYL.cfg. In every case the workspace image and its unsaved state stay as they were.
 */
#include <gtest/gtest.h>

#include "CommsRig.h"
#include "Unsaved.h"
#include "database/CreateData.h"
#include "points/PointTypes.h"

namespace vyl::test {
namespace {

using Outcome = comms::PgmDialogBehaviour::VerifyOutcome;

// Constructing CreateData over the image fills it with the default database. The object is then
// dropped and only the filled image is returned.
ConfigImage defaults() {
    ConfigImage image;
    CreateData create(image);
    return image;
}

TEST(Verify, AUnitThatHoldsTheDatabaseVerifies) {
    struct Case {
        const char* name;
        bool high;
    };
    const Case cases[] = {{"high speed", true}, {"low speed", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommsRig rig(withFaults({}, c.high, true));
        rig.ws.image = patternImage(3);
        ASSERT_TRUE(rig.pgm.WriteDatabase());
        // The image is marked unsaved first, so the later checks show that Verify neither replaces
        // the image nor clears that flag.
        test::MarkUnsaved(rig.ws);
        const ConfigImage before = rig.ws.image;
        EXPECT_EQ(rig.pgm.VerifyDatabase(), Outcome::Equal);
        EXPECT_TRUE(rig.pgm.differences().empty());
        EXPECT_EQ(rig.pgm.programStatus(), "Verified: the VYL holds this database.");
        // Read into memory only.
        EXPECT_EQ(rig.ws.image, before);
        EXPECT_TRUE(rig.ws.dataChanged());
    }
}

TEST(Verify, ComparesWithTheImageAsWriteSendsIt) {
    CommsRig rig;
    rig.ws.image = defaults();
    rig.ws.image.point(7).set(point::pointType, points::type::Digital);
    rig.ws.image.point(7).set(point::binHighReset, std::int16_t{0});
    rig.unit.database = rig.ws.image;
    rig.unit.database.point(7).set(point::binHighReset, std::int16_t{1});
    // The unit holds 1 where the workspace holds 0, yet the result is Equal. The comparison
    // therefore applies the same digital-point change that Write makes before sending.
    EXPECT_EQ(rig.pgm.VerifyDatabase(), Outcome::Equal);
    // The digital point change that Write makes is not made here.
    EXPECT_EQ(rig.ws.image.point(7).get(point::binHighReset), 0);
}

TEST(Verify, AByteChangedAtTheUnitIsReportedInWords) {
    CommsRig rig;
    rig.ws.image = defaults();
    rig.ws.image.general().set(general::SiteName, "NORTH PUMP");
    rig.unit.database = rig.ws.image;
    rig.unit.database.general().set(general::SiteName, "SOUTH PUMP");
    EXPECT_EQ(rig.pgm.VerifyDatabase(), Outcome::Differ);
    ASSERT_EQ(rig.pgm.differences().size(), 1u);
    EXPECT_EQ(compare::Text(rig.pgm.differences()[0]),
              "General: Site Name \"NORTH PUMP\" -> \"SOUTH PUMP\"");
    EXPECT_EQ(rig.pgm.programStatus(), "Verify failed: 1 difference");
    // The stored site name comes back padded with spaces to sixteen characters (ten letters and
    // six spaces), while the difference text above shows it unpadded.
    EXPECT_EQ(rig.ws.image.general().get(general::SiteName), "NORTH PUMP      ");
}

TEST(Verify, AFailedReadIsNeitherEqualNorDifferent) {
    struct Case {
        const char* name;
        sim::UnitOptions options;
    };
    const Case cases[] = {
        {"silent unit", withFaults({"silent"})},
        {"unit that ends the read early", withFaults({"end-after=2"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommsRig rig(c.options);
        rig.ws.image = defaults();
        rig.unit.database = rig.ws.image;
        EXPECT_EQ(rig.pgm.VerifyDatabase(), Outcome::ReadFailed);
        EXPECT_TRUE(rig.pgm.differences().empty());
        // Searching for "Verified" shows that no success wording is left on the status line after
        // a failed read.
        EXPECT_EQ(rig.pgm.programStatus().find("Verified"), std::string::npos);
        EXPECT_EQ(rig.ws.image, defaults());
    }
}

TEST(Verify, TheAfterWritingChoiceIsKeptInTheSettingsFile) {
    CommsRig rig;
    EXPECT_FALSE(rig.pgm.verifyAfterWrite());
    rig.ws.settings.setPortIndex(3);
    rig.pgm.SetVerifyAfterWrite(true);
    EXPECT_TRUE(rig.pgm.verifyAfterWrite());
    const auto& cfg = rig.files.files.at("VYL.cfg");
    // The settings file is a fixed sixteen bytes. Byte 0 holds the port index and byte 2 holds the
    // verify choice, and each call to SetVerifyAfterWrite rewrites the file at once.
    ASSERT_EQ(cfg.size(), 16u);
    EXPECT_EQ(cfg[0], 3);  // the port choice is kept beside it
    EXPECT_EQ(cfg[2], 1);
    rig.pgm.SetVerifyAfterWrite(false);
    EXPECT_EQ(rig.files.files.at("VYL.cfg")[2], 0);
}

}  // namespace
}  // namespace vyl::test
