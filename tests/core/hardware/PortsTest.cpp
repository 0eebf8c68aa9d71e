/*
 * Checks the hardware rules against a ConfigImage: which card codes exist and how many ports each
 * has, and how resetting a slot's ports changes only a HardwareCopy until writeTo stores it in the
 * image. It also covers how a forward and a reverse RF input pair up for a VSWR reading, and what
 * clearing a point's source leaves in its record. The later tests find the points that use a slot,
 * port or input, note them for removal, apply the removal and word the warning. Ports and points
 * are built with test::Port and test::PlacePoint, so each case sets only the fields it is about.
 */
#include <gtest/gtest.h>

#include "HardwareTestSupport.h"
#include "database/CreateData.h"
#include "hardware/CardTypes.h"
#include "hardware/HardwarePoints.h"
#include "hardware/Ports.h"
#include "points/PointTypes.h"

namespace vyl::hardware {
namespace {

using test::Port;

// Each listed code is checked for name, port count and title suffix together. A code the lists
// don't offer, such as 0x60 or 0x11, comes out EMPTY with no ports, while 0x90 keeps 3 ports and a
// CPU title despite its EMPTY name.
TEST(CardTypes, NamesPortCountsAndTitlesByCode) {
    struct Case {
        std::uint8_t code;
        std::string_view name;
        std::size_t ports;
        std::string_view suffix;
    };
    const Case cases[] = {
        {0x00, "EMPTY", 0, ""},
        {0x10, "DIGITAL INPUT", 16, " - DIGITAL INPUT CARD"},
        {0x20, "ANALOG INPUT", 11, " - ANALOG INPUT CARD"},
        {0x30, "RF INPUT", 12, " - RF INPUT CARD"},
        {0x40, "OPEN COLLECTOR OUTPUT", 16, " - OPEN COLLECTOR OUTPUT CARD"},
        {0x50, "RELAY OUTPUT", 8, " - RELAY OUTPUT CARD"},
        {0x90, "EMPTY", 3, " CPU CARD"},  // never offered in a slot list
        // Stored codes the lists do not offer show as EMPTY and have no ports.
        {0x60, "EMPTY", 0, ""},
        {0x11, "EMPTY", 0, ""},
        {0x80, "EMPTY", 0, ""},
        {0xFF, "EMPTY", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(CardName(c.code), c.name);
        EXPECT_EQ(PortCount(c.code), c.ports);
        EXPECT_EQ(CardTitleSuffix(c.code), c.suffix);
    }
    // CardOfSlotChoice and SlotChoiceOf must be inverses over every choice, so a stored card maps
    // back to the list entry it came from.
    for (std::size_t choice = 0; choice < kSlotChoiceCount; ++choice) {
        EXPECT_EQ(SlotChoiceOf(CardOfSlotChoice(choice)), choice);
    }
    EXPECT_EQ(CardOfSlotChoice(6), card::Empty);
}

// Slots 5 and 7 on either side of slot 6 hold non-default values, so any write spilling past slot
// 6 would show. After a reset, each port has mode 0, debounce 100, units 0 and interval 50, and
// its options come from the card: 1 for an RF input, 0 for the rest.
TEST(ResetSlotPorts, NewCardValuesInAllSixteenPortsOfTheSlotOnly) {
    struct Case {
        std::uint8_t card;
        std::uint8_t options;
    };
    const Case cases[] = {
        {card::RelayOutput, 0}, {card::RfInput, 1}, {card::DigitalInput, 0}, {card::Empty, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.card));
        ConfigImage image;
        for (std::size_t s = 5; s <= 7; ++s) {
            for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
                // Every field differs from the reset values, and the reserved byte 0x77 lies
                // outside PortEdit, so it shows whether untouched bytes survive.
                WritePort(image.port(s, p), Port(0xC3, 7, 3, 0x55, 9));
                image.port(s, p).set(port::reserved, 0x77);
            }
        }
        HardwareCopy copy(image);
        resetSlotPorts(copy, 6, c.card);
        for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
            EXPECT_EQ(copy.slotPorts(6)[p], Port(0, 100, 0, c.options, 50));
            EXPECT_EQ(copy.port(5, p).get(port::reserved), 0x77);
            EXPECT_EQ(copy.port(7, p).get(port::portMode), 0xC3);
        }
        // The image itself is untouched until the copy is written.
        EXPECT_EQ(image.port(6, 0).get(port::portMode), 0xC3);
        // The ConfigImage overload, run with the same arguments, must give ports equal to those of
        // the HardwareCopy overload.
        resetSlotPorts(image, 6, c.card);
        EXPECT_FALSE(copy.portsDiffer(image));
    }
}

// A fresh copy matches the image; setSlotPorts and setCardType mark it as differing, and only
// writeTo changes the image.
TEST(HardwareCopy, NarrowsTimesAndWritesPortsAndCardTypesBack) {
    ConfigImage image;
    CreateData create(image);
    HardwareCopy copy(image);
    EXPECT_FALSE(copy.portsDiffer(image));
    EXPECT_FALSE(copy.cardTypesDiffer(image));
    SlotPorts ports = copy.slotPorts(3);
    // Debounce 65534 and interval 65535 sit at the top of the 16-bit range, so they must come back
    // unchanged after the write to the image.
    ports[2] = Port(1, 65534, 1, 0, 65535);
    copy.setSlotPorts(3, ports);
    copy.setCardType(3, card::DigitalInput);
    EXPECT_TRUE(copy.portsDiffer(image));
    EXPECT_TRUE(copy.cardTypesDiffer(image));
    copy.writeTo(image);
    EXPECT_EQ(image.cardTypeOfSlot(3), card::DigitalInput);
    EXPECT_EQ(ReadPort(image.port(3, 2)), Port(1, 65534, 1, 0, 65535));
    // Big-endian in the image, as in the file.
    const auto* rec = image.fileBytes().data() + 21376 + 3 * 128 + 2 * 8;
    // Port records are 8 bytes and a slot's 16 take 128, so slot 3 port 2 starts at 21376 + 384 +
    // 16. The debounce 65534 = 0xFFFE fills its bytes 1 and 2, high byte first.
    EXPECT_EQ(rec[1], 0xFF);
    EXPECT_EQ(rec[2], 0xFE);
    // Slots and ports both run 0-15; 16 in either position throws.
    EXPECT_THROW(copy.port(16, 0), std::out_of_range);
    EXPECT_THROW(copy.port(0, 16), std::out_of_range);
}

// Sensor codes and ranges of a forward and a reverse input.
struct PairCase {
    // The modes carry the sensor code in their low bits and the units byte carries the range.
    std::uint8_t fwdMode, fwdUnits, revMode, revUnits;
    VswrPair pair;
    // 0 in use, 1 reverse should be Zetron 100W, 2 forward should be Zetron 400W, 3 different
    int listing;
    // This is what VswrInputsAlike should give; the table's notes tie it to whether the dialog
    // opens.
    bool alike;
};
// For example, {6,0,0,0} needs a Zetron reverse and lists text 1 ("I/P 5 should be Zetron 100W"
// for reading 0). {5,0,5,0} is usable for a point but lists text 2.
const PairCase kPairs[] = {
    {0, 0, 0, 0, VswrPair::Usable, 0, true},
    {6, 0, 5, 0, VswrPair::Usable, 0, false},
    {6, 0, 0, 0, VswrPair::NeedsZetronReverse, 1, false},
    {6, 0, 6, 0, VswrPair::NeedsZetronReverse, 1, true},
    // Two Zetron 100 W inputs: usable for a point, listed as disabled.
    {5, 0, 5, 0, VswrPair::Usable, 2, true},
    {5, 0, 6, 0, VswrPair::DifferentSensors, 2, false},
    {3, 1, 3, 0, VswrPair::DifferentSensors, 3, false},
    {3, 1, 3, 1, VswrPair::Usable, 0, true},
    // The listing compares range bits 0-2 only; the point rule the whole byte.
    {3, 9, 3, 1, VswrPair::DifferentSensors, 0, false},
    {0, 0, 1, 0, VswrPair::DifferentSensors, 3, false},
    // Bits above the sensor code: the same sensor, but the dialog does not open.
    {0x08, 0, 0x00, 0, VswrPair::Usable, 0, false},
    {0xFF, 0, 0x07, 0, VswrPair::Usable, 0, false},
};

// Reading r uses input r as forward and input r+4 as reverse, numbered from 1 in the text. Reading
// 0 therefore names I/P 1 and I/P 5, and the texts are indexed by reading, then by listing.
TEST(Vswr, PairRuleListingTextAndDialogRuleForEachReading) {
    const std::string_view texts[4][4] = {
        {"Using I/P 1(FWD) and I/P 5(REV)", "Disabled - I/P 5 should be Zetron 100W",
         "Disabled - I/P 1 should be Zetron 400W",
         "Disabled - I/P 1 and I/P 5 have different sensors"},
        {"Using I/P 2(FWD) and I/P 6(REV)", "Disabled - I/P 6 should be Zetron 100W",
         "Disabled - I/P 2 should be Zetron 400W",
         "Disabled - I/P 2 and I/P 6 have different sensors"},
        {"Using I/P 3(FWD) and I/P 7(REV)", "Disabled - I/P 7 should be Zetron 100W",
         "Disabled - I/P 3 should be Zetron 400W",
         "Disabled - I/P 3 and I/P 7 have different sensors"},
        {"Using I/P 4(FWD) and I/P 8(REV)", "Disabled - I/P 8 should be Zetron 100W",
         "Disabled - I/P 4 should be Zetron 400W",
         "Disabled - I/P 4 and I/P 8 have different sensors"},
    };
    for (std::size_t reading = 0; reading < 4; ++reading) {
        for (const auto& c : kPairs) {
            SCOPED_TRACE(testing::Message()
                         << "reading " << reading << " fwd " << int(c.fwdMode) << "/"
                         << int(c.fwdUnits) << " rev " << int(c.revMode) << "/" << int(c.revUnits));
            ConfigImage image;
            SlotPorts ports{};
            ports[reading] = Port(c.fwdMode, 100, c.fwdUnits, 1);
            ports[reading + 4] = Port(c.revMode, 100, c.revUnits, 1);
            // The other inputs never matter.
            for (std::size_t other = 0; other < 8; ++other) {
                if (other != reading && other != reading + 4) {
                    // Each other input gets its own index as its mode and units 7, so no two of
                    // them match and none can stand in for the pair.
                    ports[other] = Port(static_cast<std::uint8_t>(other), 0, 7);
                }
            }
            for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
                // Slot 9 of the image holds the same ports, so the image overload of
                // vswrPairUsable is checked against the array overload.
                WritePort(image.port(9, p), ports[p]);
            }
            EXPECT_EQ(vswrPairCheck(ports[reading], ports[reading + 4]), c.pair);
            EXPECT_EQ(vswrPairUsable(ports, reading), c.pair == VswrPair::Usable);
            EXPECT_EQ(vswrPairUsable(image, 9, reading), c.pair == VswrPair::Usable);
            EXPECT_EQ(VswrListingText(ports, reading), texts[reading][c.listing]);
            EXPECT_EQ(VswrInputsAlike(ports, reading), c.alike);
        }
    }
}

// Reading 4 and slot 16 are past the end and give false or empty text rather than failing.
// VswrPortFedBy maps readings 0-3 and 4-7 alike to ports 8-11: 0 and 4 both give 8, and 3 and 7
// both give 11.
TEST(Vswr, ReadingsAndSlotsOutOfRangeAreNeverUsable) {
    ConfigImage image;
    SlotPorts ports{};
    EXPECT_FALSE(vswrPairUsable(ports, 4));
    EXPECT_FALSE(vswrPairUsable(image, 16, 0));
    EXPECT_EQ(VswrListingText(ports, 4), "");
    EXPECT_FALSE(VswrInputsAlike(ports, 7));
    EXPECT_EQ(VswrPortFedBy(0), 8u);
    EXPECT_EQ(VswrPortFedBy(3), 11u);
    EXPECT_EQ(VswrPortFedBy(4), 8u);
    EXPECT_EQ(VswrPortFedBy(7), 11u);
}

// Every byte is filled with 0x41 + i % 20, which is never a space, 0 or 1, so each cleared byte
// shows. After the clear, bytes 0-15 become spaces, byte 30 becomes 1, bytes 31-42 become 0, and
// the rest are kept.
TEST(ClearPointForHardwareChange, EmptiesTheSourceAndKeepsTheRest) {
    ConfigImage image;
    auto p = image.point(7);
    for (std::size_t i = 0; i < point::kRecordSize; ++i) {
        p.bytes()[i] = static_cast<std::uint8_t>(0x41 + i % 20);
    }
    ConfigImage before = image;
    clearPointForHardwareChange(p);
    for (std::size_t i = 0; i < point::kRecordSize; ++i) {
        SCOPED_TRACE(i);
        const std::uint8_t b = p.bytes()[i];
        if (i < 16) {
            EXPECT_EQ(b, ' ');
        } else if (i == 30) {
            EXPECT_EQ(b, 1);
        } else if (i == 31 || (i >= 32 && i <= 42)) {
            EXPECT_EQ(b, 0);
        } else {
            EXPECT_EQ(b, before.point(7).bytes()[i]);
        }
    }
    // Only that record.
    EXPECT_TRUE(std::equal(image.point(6).bytes().begin(), image.point(6).bytes().end(),
                           before.point(6).bytes().begin()));
}

// Points store a slot number from 1 but the lookups take a slot index from 0. A VSWR point on port
// 9 counts as using inputs 1 and 5, while a reflected-power point on that port counts only for
// port 9 itself.
TEST(PointsUsingHardware, BySlotByPortAndByRfInputWithItsVswrReading) {
    using namespace points::type;
    ConfigImage image;
    // Slot 3 is slot index 2.
    test::PlacePoint(image, 0, 3, 4, Digital);
    test::PlacePoint(image, 1, 3, 5, Digital);
    test::PlacePoint(image, 2, 4, 4, Digital);
    test::PlacePoint(image, 3, 3, 1, ForwardPower);
    test::PlacePoint(image, 4, 3, 9, Vswr);            // reading fed by inputs 2 and 6
    test::PlacePoint(image, 5, 3, 10, Vswr);           // fed by inputs 3 and 7
    test::PlacePoint(image, 6, 3, 9, ReflectedPower);  // not a VSWR point: not fed
    test::PlacePoint(image, 200, 3, 5, ReflectedPower);
    test::PlacePoint(image, 239, 16, 2, AudioMonitor);
    // A cleared record (slot 0) belongs to no slot.
    test::PlacePoint(image, 100, 0, 4, Unused);

    using V = std::vector<std::size_t>;
    // Point 100 has slot 0, so no slot lists it, and index 15 finds the point placed on slot 16.
    EXPECT_EQ(PointsOnSlot(image, 2), (V{0, 1, 3, 4, 5, 6, 200}));
    EXPECT_EQ(PointsOnSlot(image, 15), (V{239}));
    EXPECT_EQ(PointsOnPort(image, 2, 4), (V{0}));
    EXPECT_EQ(PointsOnPort(image, 2, 5), (V{1, 200}));
    // Input 1 finds point 3 on that port and point 4, the VSWR point on port 9, which takes its
    // forward power from input 1.
    EXPECT_EQ(PointsUsingRfInput(image, 2, 1), (V{3, 4}));
    EXPECT_EQ(PointsUsingRfInput(image, 2, 5), (V{1, 4, 200}));
    EXPECT_EQ(PointsUsingRfInput(image, 2, 6), (V{5}));
    // Slot index 3 holds only point 2, which is on port 4, so input 1 has no users there.
    EXPECT_EQ(PointsUsingRfInput(image, 3, 1), V{});
}

// Note ignores indices at or past kPointCount and counts each point once. NotNoted returns only
// the points not already noted, and the image changes only on ApplyTo.
TEST(PointsUsingHardware, RemovalsAreNotedOnceAndClearedOnlyWhenApplied) {
    using namespace points::type;
    ConfigImage image;
    test::PlacePoint(image, 3, 3, 1, ForwardPower);
    test::PlacePoint(image, 4, 3, 9, Vswr);
    test::PlacePoint(image, 5, 3, 10, Vswr);
    using V = std::vector<std::size_t>;

    PointRemovals removals;
    EXPECT_TRUE(removals.Empty());
    removals.Note(V{3, 4, kPointCount});  // an index past the table is not a point
    EXPECT_EQ(removals.Count(), 2u);
    EXPECT_TRUE(removals.Noted(4));
    EXPECT_FALSE(removals.Noted(kPointCount));
    // A later change asks only about the points not noted already.
    EXPECT_EQ(removals.NotNoted(V{1, 3, 4, 5}), (V{1, 5}));
    // Noting changes nothing in the image.
    EXPECT_TRUE(test::PointIsUsed(image, 3));
    EXPECT_TRUE(test::PointIsUsed(image, 4));

    removals.ApplyTo(image);
    EXPECT_FALSE(test::PointIsUsed(image, 3));
    // Point 4's slot reads 0 after ApplyTo, the same as a cleared record, and point 5, never
    // noted, stays used.
    EXPECT_EQ(image.point(4).get(point::slot), 0);
    EXPECT_TRUE(test::PointIsUsed(image, 5));
}

TEST(PointsUsingHardware, TheRemovalLineNamesUpToFivePoints) {
    ConfigImage image;
    const std::string_view names[] = {"SIREN", "DOOR", "", "PUMP\x01\xE9", "A", "B", "C"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        // Points sit at indices 6, 17, 28 and so on, 11 apart, and all on slot 3 port 0.
        test::PlacePoint(image, 6 + i * 11, 3, 0, points::type::Digital, names[i]);
    }
    // A name of NULs (a reset record) counts as no name.
    image.point(200).set(point::name, std::string(16, '\0'));
    struct Case {
        std::vector<std::size_t> points;
        RemovedFrom from;
        std::string_view line;
    };
    // Points are shown counted from 1, so index 6 is "7". An empty or NUL name shows the number
    // alone, and bytes outside printable text show as '?'. At most five points are named, followed
    // by "and N more", and one point takes the singular "uses".
    const Case cases[] = {
        {{}, RemovedFrom::Slot, ""},
        {{6}, RemovedFrom::Slot, "1 point uses this slot: 7 SIREN."},
        {{6, 17, 28}, RemovedFrom::Input, "3 points use this input: 7 SIREN, 18 DOOR, 29."},
        {{39, 200}, RemovedFrom::Output, "2 points use this output: 40 PUMP??, 201."},
        {{6, 17, 28, 39, 50, 61, 72},
         RemovedFrom::Slot,
         "7 points use this slot: 7 SIREN, 18 DOOR, 29, 40 PUMP??, 51 A and 2 more."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(RemovalLine(image, c.points, c.from), c.line);
    }
    // The line follows the question, which keeps its own text.
    const std::vector<std::size_t> one{6};
    // The warning has the Warning caption, an exclamation icon and Yes/No buttons. The line
    // follows the question after a newline, and with no points the question stands alone.
    EXPECT_EQ(RemovalWarning("Proceed?", image, one, RemovedFrom::Input),
              (Message{"Warning", "Proceed?\n1 point uses this input: 7 SIREN.", Icon::Exclamation,
                       Buttons::YesNo}));
    EXPECT_EQ(RemovalWarning("Proceed?", image, {}, RemovedFrom::Input).text, "Proceed?");
}

}  // namespace
}  // namespace vyl::hardware
