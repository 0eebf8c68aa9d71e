/*
 * Checks how ParseArguments turns a simulator command line into a SimPlan: the single-unit form
 * with --image, the folder form with --image-dir and --units, and how faults, speeds, ports and
 * recording time reach each UnitPlan. It also checks UnitName's numbering and that a refused line
 * comes back with no plan and an error saying why. planOf wraps the lines expected to parse, so a
 * refusal fails the test with the parser's message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/SimOptions.h"

namespace vyl::sim {
namespace {

// A refused line records a failure but returns an empty SimPlan, so the test goes on instead of
// throwing from value.
SimPlan planOf(std::vector<std::string> args) {
    const auto parsed = ParseArguments(args);
    EXPECT_TRUE(parsed.plan.has_value()) << parsed.error;
    return parsed.plan.value_or(SimPlan{});
}

TEST(SimOptions, UnitNamesSortInTheirOrder) {
    struct Case {
        std::size_t count;
        const char* first;
        const char* last;
    };
    // Names are padded to the digit count of the total, so string order matches unit order: 99
    // units give unit01 to unit99, 100 give unit001 to unit100, and kMaxUnits gives four digits.
    const Case cases[] = {{1, "unit01", "unit01"},     {9, "unit01", "unit09"},
                          {99, "unit01", "unit99"},    {100, "unit001", "unit100"},
                          {128, "unit001", "unit128"}, {kMaxUnits, "unit0001", "unit1000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // UnitName takes a zero-based index and the count, so index 0 is unit01 and index count-1
        // is the last.
        EXPECT_EQ(UnitName(0, c.count), c.first);
        EXPECT_EQ(UnitName(c.count - 1, c.count), c.last);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < c.count; ++i) {
            names.push_back(UnitName(i, c.count));
        }
        // Checks the whole run is in string order, not only its two ends.
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    }
}

TEST(SimOptions, SeveralUnitsKeepTheirFilesInTheFolder) {
    // With --keep-voices each unit gets a .msg file beside its .dat in the folder;
    // --record-seconds 2 becomes 2000 ms.
    const SimPlan plan = planOf(
        {"--image-dir", "site/units", "--units", "3", "--keep-voices", "--record-seconds", "2"});
    EXPECT_EQ(plan.imageDir, "site/units");
    ASSERT_EQ(plan.units.size(), 3u);
    EXPECT_EQ(plan.units[2].name, "unit03");
    EXPECT_EQ(plan.units[2].imagePath, "site/units/unit03.dat");
    EXPECT_EQ(plan.units[2].voicesPath, "site/units/unit03.msg");
    // Folder units make their database file when it is missing.
    EXPECT_TRUE(plan.units[2].createImage);
    EXPECT_EQ(plan.units[2].options.recordMs, 2000);
    // Without --listen a unit has no listen address.
    EXPECT_FALSE(plan.units[2].listen);

    // Without --units, one named unit; without --keep-voices, voices in memory.
    const SimPlan one = planOf({"--image-dir", "units"});
    ASSERT_EQ(one.units.size(), 1u);
    EXPECT_EQ(one.units[0].name, "unit01");
    EXPECT_EQ(one.units[0].voicesPath, "");
}

// The form one unit has always had: no name, its own files, nothing created at start.
TEST(SimOptions, TheSingleUnitFormIsAsBefore) {
    // A fault without a unit prefix and a plain speed apply to the only unit.
    const SimPlan plan =
        planOf({"--image", "u.dat", "--voices", "u.msg", "--speeds", "low", "--fault", "nak=2"});
    ASSERT_EQ(plan.units.size(), 1u);
    const UnitPlan& u = plan.units[0];
    // The single-unit form has no name and no imageDir, and nothing is created at start.
    EXPECT_EQ(u.name, "");
    EXPECT_EQ(u.imagePath, "u.dat");
    EXPECT_EQ(u.voicesPath, "u.msg");
    EXPECT_FALSE(u.createImage);
    EXPECT_FALSE(u.options.high);
    EXPECT_TRUE(u.options.low);
    EXPECT_EQ(u.options.faults.nak, 2);
    EXPECT_EQ(plan.imageDir, "");
}

TEST(SimOptions, FaultsAndSpeedsGoToTheUnitsTheyName) {
    // Prefixed faults and speeds reach only the named unit, and several faults for one unit add
    // up, as unit04 shows with bad-crc and nak=1; the unprefixed noise reaches all four.
    const SimPlan plan =
        planOf({"--image-dir", "d", "--units", "4", "--fault", "unit02:silent", "--fault", "noise",
                "--speeds", "unit03:low", "--fault", "unit04:bad-crc", "--fault", "unit04:nak=1"});
    struct Expect {
        bool silent;
        bool badCrc;
        int nak;
        bool high;
    };
    // Each unit keeps both speeds unless --speeds names it; unit03:low drops only its high speed.
    const Expect expected[] = {{false, false, 0, true},
                               {true, false, 0, true},
                               {false, false, 0, false},
                               {false, true, 1, true}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(plan.units[i].name);
        const UnitOptions& o = plan.units[i].options;
        EXPECT_EQ(o.faults.silent, expected[i].silent);
        EXPECT_EQ(o.faults.badCrc, expected[i].badCrc);
        EXPECT_EQ(o.faults.nak, expected[i].nak);
        EXPECT_EQ(o.high, expected[i].high);
        EXPECT_TRUE(o.low);
        EXPECT_TRUE(o.faults.noise);  // given for every unit
    }
}

TEST(SimOptions, ListenGivesEachUnitItsOwnPort) {
    struct Case {
        std::vector<std::string> args;
        std::string host;
        std::vector<int> ports;
    };
    const Case cases[] = {
        {{"--image-dir", "d", "--units", "3", "--listen", "127.0.0.1:4001"},
         "127.0.0.1",
         {4001, 4002, 4003}},
        {{"--image-dir", "d", "--units", "2", "--listen", "4001"}, "127.0.0.1", {4001, 4002}},
        {{"--image-dir", "d", "--units", "2", "--listen", "127.0.0.1:0"}, "127.0.0.1", {0, 0}},
        {{"--image", "u.dat", "--listen", "127.0.0.2:65535"}, "127.0.0.2", {65535}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const SimPlan plan = planOf(c.args);
        ASSERT_EQ(plan.units.size(), c.ports.size());
        for (std::size_t i = 0; i < c.ports.size(); ++i) {
            ASSERT_TRUE(plan.units[i].listen);
            EXPECT_EQ(plan.units[i].listen->host, c.host);
            EXPECT_EQ(plan.units[i].listen->port, c.ports[i]);
        }
    }
}

TEST(SimOptions, RefusedCommandLinesSayWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Starting at 65534, three units would need 65534, 65535 and 65536, so the line is refused.
    const Case cases[] = {
        {{}, "--image FILE or --image-dir DIR is required"},
        {{"--image", "u.dat", "--image-dir", "d"}, "cannot be used together"},
        {{"--image", "u.dat", "--units", "2"}, "--units needs --image-dir"},
        {{"--image", "u.dat", "--keep-voices"}, "--keep-voices needs --image-dir"},
        {{"--image-dir", "d", "--voices", "v.msg"}, "--voices is for one unit"},
        {{"--image-dir", "d", "--units", "0"}, "--units needs a number from 1 to 1000"},
        {{"--image-dir", "d", "--units", "1001"}, "--units needs a number from 1 to 1000"},
        {{"--image-dir", "d", "--units", "3x"}, "--units needs a number"},
        {{"--image-dir", "d", "--units"}, "--units needs a number"},
        {{"--image-dir", "d", "--units", "2", "--fault", "unit03:silent"},
         "--fault: no unit named 'unit03' (the units are unit01 to unit02)"},
        {{"--image-dir", "d", "--fault", "unit01:loud"}, "unknown fault 'loud'"},
        {{"--image", "u.dat", "--fault", "unit01:silent"}, "a unit name ('unit01:') needs"},
        {{"--image-dir", "d", "--speeds", "unit01:fast"}, "unknown speeds 'fast'"},
        {{"--image-dir", "d", "--speeds", "unit9:low"}, "--speeds: no unit named 'unit9'"},
        {{"--image", "u.dat", "--listen", "localhost:4001"}, "not an IPv4 address and port"},
        {{"--image", "u.dat", "--listen", "127.0.0.1:65536"}, "not an IPv4 address and port"},
        {{"--image", "u.dat", "--listen", "127.0.0.1:"}, "not an IPv4 address and port"},
        {{"--image-dir", "d", "--units", "3", "--listen", "127.0.0.1:65534"},
         "the ports of 3 units go past 65535"},
        {{"--image", "u.dat", "--record-seconds", "-1"}, "--record-seconds needs a number"},
        {{"--image", "u.dat", "--loud"}, "unknown option '--loud'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const auto parsed = ParseArguments(c.args);
        // A refusal carries no plan at all.
        EXPECT_FALSE(parsed.plan);
        // Only part of each message is given; it need only appear somewhere in the error.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
}

}  // namespace
}  // namespace vyl::sim
