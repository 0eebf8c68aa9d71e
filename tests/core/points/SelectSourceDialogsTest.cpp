/*
 * Tests of the card and port list dialogs that choose where a point is attached, and of the
 * PointNumbers text. Each dialog is built on a lone point record and the image: it lists what is
 * fitted, picks its opening selection from the record (and, for ports, from which points already
 * use each port), and on Ok writes the slot, or the port and derived type, back into the record.
 * The port list also refuses VSWR readings whose two inputs do not pair, showing an error through
 * the prompter and staying open.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "database/CreateData.h"
#include "hardware/CardTypes.h"
#include "points/PointSources.h"
#include "points/PointTypes.h"
#include "points/PointsListing.h"
#include "points/SelectSourceDialogs.h"

namespace vyl::points {
namespace {

namespace card = hardware::card;
using Items = std::vector<std::string>;

// rec is a lone point record, apart from the image's points; the dialogs are given a reference to
// it and results are read back through the same reference.
struct SelectSourceTest : testing::Test {
    ConfigImage image;
    test::ScriptedPrompter prompter;
    PointRecord rec{};

    // After CreateData no slot is fitted; each test fits the cards it needs.
    SelectSourceTest() { CreateData create(image); }
    RecordRef copy() { return RefOf(rec); }
    void place(std::uint8_t t, std::uint8_t slot, std::uint8_t port) {
        copy().set(point::pointType, t);
        copy().set(point::slot, slot);
        copy().set(point::port, port);
    }
};

TEST_F(SelectSourceTest, CardListHoldsTheFittedSlotsAndOpensOnTheSource) {
    image.setCardTypeOfSlot(0, card::DigitalInput);
    image.setCardTypeOfSlot(2, card::RelayOutput);
    place(type::StandardOutput, 3, 0);
    SelectCardDialogBehaviour d(copy(), image);
    // CPU comes first, then only the fitted slots in slot order and numbered from one, then
    // "Modbus Register" and "None".
    EXPECT_EQ(d.Items(), (Items{"CPU", "Slot 1   Digital In", "Slot 3   Relay Out",
                                "Modbus Register", "None"}));
    // StandardOutput on slot 3 opens on index 2, "Slot 3   Relay Out".
    EXPECT_EQ(d.selection, 2);

    struct Case {
        std::uint8_t type, slot;
        int selection;
    };
    // A point without a card of its own opens on the first fitted slot, never on "None".
    const Case cases[] = {
        {type::Battery, 16, 0},      {type::Unused, 0, 1},         {type::Digital, 1, 1},
        {type::ModbusAnalog, 33, 3}, {type::ModbusDigital, 33, 3}, {type::Analog, 2, 1},
        {type::Digital, 200, 1},
    };
    // Battery on 16 opens on CPU (0), Modbus points on 33 on "Modbus Register" (3), and Unused,
    // unfitted slot 2 and slot 200 all fall to index 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.type} << " on " << int{c.slot});
        place(c.type, c.slot, 0);
        EXPECT_EQ(SelectCardDialogBehaviour(copy(), image).selection, c.selection);
    }
    // With no slot fitted, that is the processor card.
    image.setCardTypeOfSlot(0, card::Empty);
    image.setCardTypeOfSlot(2, card::Empty);
    place(type::Unused, 0, 0);
    EXPECT_EQ(SelectCardDialogBehaviour(copy(), image).selection, 0);
}

TEST_F(SelectSourceTest, CardListNamesEveryCardAndLeavesUnknownCodesUnnamed) {
    const std::uint8_t codes[] = {card::DigitalInput,        card::AnalogInput, card::RfInput,
                                  card::OpenCollectorOutput, card::RelayOutput, 0x77};
    for (std::size_t s = 0; s < 6; ++s) {
        // Image slots 8 to 13 are listed as Slot 9 to Slot 14; the last code has no name.
        image.setCardTypeOfSlot(s + 8, codes[s]);
    }
    SelectCardDialogBehaviour d(copy(), image);
    // Slot numbers are padded to a fixed width ("Slot 9   " against "Slot 10  "), and an unnamed
    // card keeps only the padding.
    EXPECT_EQ(d.Items(), (Items{"CPU", "Slot 9   Digital In", "Slot 10  Analog In",
                                "Slot 11  RF In", "Slot 12  Driver Out", "Slot 13  Relay Out",
                                "Slot 14  ", "Modbus Register", "None"}));
}

TEST_F(SelectSourceTest, CardChoiceSetsTheSlot) {
    image.setCardTypeOfSlot(2, card::RelayOutput);
    struct Case {
        int selection;
        bool chosen;
        std::uint8_t slot, card;
    };
    // The list is CPU, Slot 3, Modbus Register, None. 0 gives slot 16, 1 slot 3 and 2 slot 33; 3
    // ("None") and -1 both choose nothing and leave slot 0.
    const Case cases[] = {
        {0, true, 16, card::Processor},
        {1, true, 3, card::RelayOutput},
        {2, true, 33, card::ModbusRegister},
        {3, false, 0, 0},
        {-1, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        place(type::Analog, 5, 7);
        SelectCardDialogBehaviour d(copy(), image);
        d.selection = c.selection;
        // Ok closes on every selection, including -1.
        EXPECT_TRUE(d.Ok().close);
        EXPECT_EQ(d.cardChosen(), c.chosen);
        EXPECT_EQ(copy().get(point::slot), c.slot);
        if (c.chosen) {
            EXPECT_EQ(d.card(), c.card);
            EXPECT_EQ(copy().get(point::pointType), type::Analog);
        } else {
            // When nothing is chosen, port and type are cleared along with the slot.
            EXPECT_EQ(copy().get(point::port), 0);
            EXPECT_EQ(copy().get(point::pointType), 0);
        }
    }
    // Cancel writes nothing.
    place(type::Analog, 5, 7);
    SelectCardDialogBehaviour d(copy(), image);
    d.selection = 0;
    // Cancel closes, chooses nothing and keeps slot 5.
    EXPECT_TRUE(d.Cancel().close);
    EXPECT_FALSE(d.cardChosen());
    EXPECT_EQ(copy().get(point::slot), 5);
}

TEST_F(SelectSourceTest, PortListsByCard) {
    image.setCardTypeOfSlot(0, card::DigitalInput);
    for (std::uint8_t p = 0; p < 4; ++p) {
        // The high bit is set on every mode, yet items 1 to 4 still read Digital, Watchdog,
        // Interval and Totalizer.
        image.port(0, p).set(port::portMode, static_cast<std::uint8_t>(p | 0x80));
    }
    image.port(0, 9).set(port::portMode, 0x0C);  // no input type of the list
    image.setCardTypeOfSlot(1, card::AnalogInput);
    image.setCardTypeOfSlot(2, card::RfInput);
    image.port(2, 1).set(port::portMode, 6);  // reading 10: Zetron 400 W forward
    // Image slot 11 is slot 12 on the list; mode 1 on its last port makes "Output 16  Timed".
    image.setCardTypeOfSlot(11, card::OpenCollectorOutput);
    image.port(11, 15).set(port::portMode, 1);
    image.setCardTypeOfSlot(12, card::RelayOutput);

    struct Case {
        std::uint8_t slot, card;
        std::string caption;
        std::size_t count;
        std::vector<std::pair<std::size_t, std::string>> items;
    };
    // Counts are "None" plus one item per entry: 16 digital inputs, 11 analog, 8 RF power plus 4
    // VSWR readings, 16 or 8 outputs, 3 CPU inputs, 3 register kinds. A card with an unknown code
    // lists "None" only. RF item 10 is disabled because only the forward side of its pair was set.
    const Case cases[] = {
        {1,
         card::DigitalInput,
         "SLOT 1 - DIGITAL INPUT CARD",
         17,
         {{0, "None"},
          {1, "Input 1   Digital"},
          {2, "Input 2   Watchdog"},
          {3, "Input 3   Interval"},
          {4, "Input 4   Totalizer"},
          {10, "Input 10  "},
          {16, "Input 16  Digital"}}},
        {2,
         card::AnalogInput,
         "SLOT 2 - ANALOG INPUT CARD",
         12,
         {{1, "Input 1   Analog"},
          {8, "Input 8   Analog"},
          {9, "Input 9  +Voltage"},
          {10, "Input 10  Current"},
          {11, "Input 11  -Voltage"}}},
        {3,
         card::RfInput,
         "SLOT 3 - RF INPUT CARD",
         13,
         {{1, "Input 1   RF Power"},
          {8, "Input 8   RF Power"},
          {9, "Input 9    VSWR"},
          {10, "Input 10  disabled"},
          {12, "Input 12  VSWR"}}},
        {12,
         card::OpenCollectorOutput,
         "SLOT 12 - DIGITAL OUTPUT CARD",
         17,
         {{1, "Output 1   On/Off"}, {16, "Output 16  Timed"}}},
        {13, card::RelayOutput, "SLOT 13 - RELAY OUTPUT CARD", 9, {{8, "Output 8   On/Off"}}},
        {16,
         card::Processor,
         "CPU CARD ",
         4,
         {{1, "Input 1  Power Supply"}, {2, "Input 2  Temperature"}, {3, "Input 3  Microphone"}}},
        {33,
         card::ModbusRegister,
         "MODBUS REGISTER",
         4,
         {{1, "Analog"}, {2, "Digital"}, {3, "Totalizer"}}},
        {14, 0x77, "SLOT 14", 1, {{0, "None"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        place(type::Unused, c.slot, 0);
        SelectPortDialogBehaviour d(copy(), image, c.card, prompter);
        EXPECT_EQ(d.Caption(), c.caption);
        // The register list is labelled by kind; every other card's list is labelled by port.
        EXPECT_EQ(d.ListLabel(), c.card == card::ModbusRegister ? "Register Type" : "Port");
        ASSERT_EQ(d.Items().size(), c.count);
        for (const auto& [i, text] : c.items) {
            EXPECT_EQ(d.Items()[i], text);
        }
    }
}

// The port list opens on the point's own port when the point is on that card already, else
// on the first port no other point uses; it names the points on each used port.
TEST_F(SelectSourceTest, PortListOpensOnTheOwnPortOrTheFirstFreeOne) {
    image.setCardTypeOfSlot(0, card::DigitalInput);
    image.setCardTypeOfSlot(1, card::DigitalInput);
    image.setCardTypeOfSlot(2, card::RfInput);
    image.port(2, 4).set(port::portMode, 1);  // reading 1 (port 9): inputs 1 and 5 differ
    // A separate, zeroed set of records, so only points attached below count as users.
    PointRecords points{};
    auto attach = [&points](std::size_t i, std::uint8_t t, std::uint8_t slot, std::uint8_t p) {
        RecordRef r = RefOf(points[i]);
        r.set(point::pointType, t);
        r.set(point::slot, slot);
        r.set(point::port, p);
    };
    attach(7, type::Digital, 1, 0);
    attach(8, type::Watchdog, 1, 1);
    attach(9, type::Digital, 1, 1);
    attach(10, type::Digital, 9, 0);  // no card in slot 9: uses nothing
    // Points 20 to 27 take all eight RF power inputs of slot 3.
    for (std::uint8_t p = 0; p < 8; ++p) {
        attach(20 + p, type::ForwardPower, 3, p);
    }
    // Index 4 is the point being placed; PortUsers leaves it out of every port's users.
    constexpr std::size_t self = 4;
    struct Case {
        std::string_view name;
        std::uint8_t type, slot, port;  // the point before the choice
        std::uint8_t chosenSlot, card;
        int selection;
    };
    // With ports 0 and 1 of slot 1 in use, the first free entry is 3. Each own port opens at port
    // plus one, even when others share it (port 1 gives 2, port 15 gives 16). Port 40 is past the
    // card, so the first free entry is used. On RF slot 3 inputs 1 to 8 are taken and reading 9 is
    // disabled, so the first free entry is 10. A register point opens on its kind (ModbusDigital
    // gives 2).
    const Case cases[] = {
        {"own port", type::Digital, 1, 4, 1, card::DigitalInput, 5},
        {"own port, used by others too", type::Digital, 1, 1, 1, card::DigitalInput, 2},
        {"own port 16", type::Digital, 1, 15, 1, card::DigitalInput, 16},
        {"own port byte past the card", type::Digital, 1, 40, 1, card::DigitalInput, 3},
        {"another card", type::Digital, 2, 5, 1, card::DigitalInput, 3},
        {"unused point", type::Unused, 1, 4, 1, card::DigitalInput, 3},
        {"a free card", type::Unused, 0, 0, 2, card::DigitalInput, 1},
        {"disabled readings are not free", type::Unused, 0, 0, 3, card::RfInput, 10},
        {"processor", type::AudioMonitor, 16, 2, 16, card::Processor, 3},
        {"register kind", type::ModbusDigital, 33, 0, 33, card::ModbusRegister, 2},
        {"register of a new point", type::Unused, 0, 0, 33, card::ModbusRegister, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        attach(self, c.type, c.slot, c.port);
        // Copies the point and sets the chosen slot, as the card dialog would have done before
        // this list opens.
        rec = points[self];
        copy().set(point::slot, c.chosenSlot);
        SelectPortDialogBehaviour d(copy(), image, c.card, prompter, PortUsers{points, self});
        EXPECT_EQ(d.selection, c.selection);
    }

    // Used ports say by which points; the point being attached is not one of them.
    attach(self, type::Digital, 1, 0);
    rec = points[self];
    SelectPortDialogBehaviour d(copy(), image, card::DigitalInput, prompter,
                                PortUsers{points, self});
    // Users are shown one-based: index 7 is "Point 8", and indices 8 and 9 are "Points 9 and 10".
    EXPECT_EQ(d.Items()[1], "Input 1   Digital  - used by Point 8");
    EXPECT_EQ(d.Items()[2], "Input 2   Digital  - used by Points 9 and 10");
    EXPECT_EQ(d.Items()[3], "Input 3   Digital");
    // Users() keeps the zero-based indices.
    EXPECT_EQ(d.Users()[2], (std::vector<std::size_t>{8, 9}));
    // The point itself is on port 0, so the list opens on its own entry 1.
    EXPECT_EQ(d.selection, 1);

    // Every port used: "None", so that a Return attaches nothing.
    for (std::uint8_t p = 0; p < 16; ++p) {
        attach(100 + p, type::Digital, 2, p);
    }
    attach(self, type::Unused, 0, 0);
    rec = points[self];
    copy().set(point::slot, 2);
    EXPECT_EQ(SelectPortDialogBehaviour(copy(), image, card::DigitalInput, prompter,
                                        PortUsers{points, self})
                  .selection,
              0);
}

TEST(PointNumbers, OneSeveralAndMany) {
    using V = std::vector<std::size_t>;
    EXPECT_EQ(PointNumbers(V{6}), "Point 7");
    EXPECT_EQ(PointNumbers(V{6, 17}), "Points 7 and 18");
    EXPECT_EQ(PointNumbers(V{0, 1, 2, 3}), "Points 1, 2, 3 and 4");
    // Six numbers are more than four, so the first three are named and the other three are
    // counted.
    EXPECT_EQ(PointNumbers(V{0, 1, 2, 3, 4, 5}), "Points 1, 2, 3 and 3 more");
}

TEST_F(SelectSourceTest, PortChoiceSetsPortAndType) {
    image.setCardTypeOfSlot(0, card::DigitalInput);
    for (std::uint8_t p = 0; p < 4; ++p) {
        // Modes 0 to 3 on ports 0 to 3 give Digital, Watchdog, Interval and Totalizer, in that
        // order.
        image.port(0, p).set(port::portMode, p);
    }
    image.setCardTypeOfSlot(1, card::AnalogInput);
    image.setCardTypeOfSlot(2, card::RfInput);
    image.setCardTypeOfSlot(3, card::RelayOutput);
    image.port(3, 2).set(port::portMode, 1);
    image.port(3, 3).set(port::portMode, 3);  // counts as standard

    struct Case {
        std::uint8_t slot, card;
        int selection;
        std::uint8_t port, type;
    };
    // The stored port is always the selection minus one, since index 0 is "None" (for example VSWR
    // entry 12 is port 11). Register entries store their kind as the port.
    const Case cases[] = {
        {1, card::DigitalInput, 1, 0, type::Digital},
        {1, card::DigitalInput, 2, 1, type::Watchdog},
        {1, card::DigitalInput, 3, 2, type::Interval},
        {1, card::DigitalInput, 4, 3, type::Totalizer},
        {2, card::AnalogInput, 8, 7, type::Analog},
        {2, card::AnalogInput, 9, 8, type::PlusVoltage},
        {2, card::AnalogInput, 10, 9, type::Current},
        {2, card::AnalogInput, 11, 10, type::MinusVoltage},
        {3, card::RfInput, 1, 0, type::ForwardPower},
        {3, card::RfInput, 12, 11, type::Vswr},
        {4, card::RelayOutput, 3, 2, type::TimerOutput},
        {4, card::RelayOutput, 4, 3, type::StandardOutput},
        {16, card::Processor, 1, 0, type::Battery},
        {16, card::Processor, 2, 1, type::Temperature},
        {16, card::Processor, 3, 2, type::AudioMonitor},
        {33, card::ModbusRegister, 1, 0, type::ModbusAnalog},
        {33, card::ModbusRegister, 2, 1, type::ModbusDigital},
        {33, card::ModbusRegister, 3, 2, type::ModbusTotalizer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.slot} << " entry " << c.selection);
        place(type::Unused, c.slot, 0);
        SelectPortDialogBehaviour d(copy(), image, c.card, prompter);
        d.selection = c.selection;
        EXPECT_TRUE(d.Ok().close);
        EXPECT_TRUE(d.portChosen());
        EXPECT_EQ(copy().get(point::port), c.port);
        EXPECT_EQ(copy().get(point::pointType), c.type);
    }

    // "None" leaves the point unused.
    place(type::Analog, 2, 3);
    SelectPortDialogBehaviour none(copy(), image, card::AnalogInput, prompter);
    none.selection = 0;
    EXPECT_TRUE(none.Ok().close);
    EXPECT_FALSE(none.portChosen());
    EXPECT_EQ(copy().get(point::pointType), 0);
    // Choosing "None" shows no message.
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SelectSourceTest, VswrReadingsWhoseInputsDoNotPairAreRefused) {
    image.setCardTypeOfSlot(2, card::RfInput);
    struct Case {
        std::uint8_t forwardMode, reverseMode, forwardUnits, reverseUnits;
        std::string message;  // empty: accepted
    };
    // Forward mode 6 fails with reverse 0 or 6 and passes with 5; 5 with 5 passes. Unlike modes
    // (0, 1), or equal modes with unlike time units (0, 1), fail as different sensors; equal units
    // pass.
    const Case cases[] = {
        {6, 0, 0, 0, "This port is disabled in Hardware - should be 400W forward, 100W reverse."},
        {6, 6, 0, 0, "This port is disabled in Hardware - should be 400W forward, 100W reverse."},
        {6, 5, 0, 0, ""},
        {5, 5, 0, 0, ""},
        {0, 1, 0, 0,
         "This port is disabled in Hardware - sensor types for forward and reverse are different."},
        {3, 3, 0, 1,
         "This port is disabled in Hardware - sensor types for forward and reverse are different."},
        {3, 3, 1, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Reading 10 pairs inputs 2 (forward) and 6 (reverse).
        image.port(2, 1).set(port::portMode, c.forwardMode);
        image.port(2, 5).set(port::portMode, c.reverseMode);
        image.port(2, 1).set(port::timeUnits, c.forwardUnits);
        image.port(2, 5).set(port::timeUnits, c.reverseUnits);
        prompter.shown.clear();
        place(type::Unused, 3, 0);
        SelectPortDialogBehaviour d(copy(), image, card::RfInput, prompter);
        // A reading that would be refused is already listed as "disabled" before any choice is
        // made.
        EXPECT_EQ(d.Items()[10], c.message.empty() ? "Input 10  VSWR" : "Input 10  disabled");
        d.selection = 10;
        const EditorOutcome outcome = d.Ok();
        if (c.message.empty()) {
            EXPECT_TRUE(outcome.close);
            EXPECT_EQ(copy().get(point::pointType), type::Vswr);
            EXPECT_EQ(copy().get(point::port), 9);
            EXPECT_TRUE(prompter.shown.empty());
        } else {
            // On refusal the dialog stays open with focus on the list, shows exactly one error
            // box, and writes neither port nor type.
            EXPECT_EQ(outcome, EditorOutcome::StayOpen(SelectPortDialogBehaviour::List));
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0], errorBox(c.message));
            EXPECT_FALSE(d.portChosen());
            EXPECT_EQ(copy().get(point::pointType), 0);
        }
    }
}

}  // namespace
}  // namespace vyl::points
