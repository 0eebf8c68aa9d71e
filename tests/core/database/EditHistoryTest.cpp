/*
 * Tests the edit history kept by Workspace. StartHistory sets the baseline and must come before
 * edits. Commit records a step only when bytes changed since the last step, and Undo and Redo move
 * between steps. Step labels, undo and redo counts, and the changed flag, measured against the
 * last saved or opened image, are checked after each move. The tests also cover the cap of
 * kMaxSteps steps, the memory the history uses, and a seeded random walk checked against a list of
 * every state.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "database/CreateData.h"
#include "database/DataFiles.h"
#include "database/EditHistory.h"

namespace vyl {
namespace {

// A fresh image filled by CreateData's defaults, so edits start from realistic content.
ConfigImage NewDatabase() {
    ConfigImage image;
    CreateData create(image);
    return image;
}

TEST(EditHistory, UndoAndRedoGiveBackEveryByteInOrderWithTheirNames) {
    Workspace ws;
    ws.image = NewDatabase();
    ws.StartHistory();
    const ConfigImage start = ws.image;
    EXPECT_FALSE(ws.Commit("Nothing"));  // no byte changed: no step
    EXPECT_FALSE(ws.history.CanUndo());

    ws.image.general().set(general::SiteName, "NORTH MAST");
    ASSERT_TRUE(ws.Commit("General"));
    const ConfigImage afterGeneral = ws.image;
    // The first and last bytes of the image, and runs close together and far apart.
    ws.image.fileBytes().front() = 'X';
    ws.image.fileBytes().back() = 0x7f;
    // Bytes 100 and 103 make two runs close together, 5000 one far from them.
    ws.image.fileBytes()[100] ^= 1;
    ws.image.fileBytes()[103] ^= 1;
    ws.image.fileBytes()[5000] ^= 0xff;
    ASSERT_TRUE(ws.Commit("Scattered"));
    const ConfigImage afterScattered = ws.image;

    EXPECT_EQ(ws.history.UndoLabel(), "Scattered");
    EXPECT_EQ(ws.history.RedoLabel(), "");
    ASSERT_TRUE(ws.Undo());
    EXPECT_EQ(ws.image, afterGeneral);
    EXPECT_EQ(ws.history.UndoLabel(), "General");
    EXPECT_EQ(ws.history.RedoLabel(), "Scattered");
    ASSERT_TRUE(ws.Undo());
    EXPECT_EQ(ws.image, start);
    // Undo at the oldest step returns false and leaves the image alone.
    EXPECT_FALSE(ws.Undo());
    EXPECT_EQ(ws.image, start);
    ASSERT_TRUE(ws.Redo());
    EXPECT_EQ(ws.image, afterGeneral);
    ASSERT_TRUE(ws.Redo());
    EXPECT_EQ(ws.image, afterScattered);
    EXPECT_FALSE(ws.Redo());
    EXPECT_EQ(ws.history.UndoCount(), 2u);
    EXPECT_EQ(ws.history.RedoCount(), 0u);
}

TEST(EditHistory, ANewStepAfterAnUndoDropsTheRedoBranch) {
    Workspace ws;
    ws.StartHistory();
    // Each round changes one more byte, so every Commit records a step.
    for (std::uint8_t i = 1; i <= 3; ++i) {
        ws.image.fileBytes()[i] = i;
        ws.Commit("Step " + std::to_string(i));
    }
    ws.Undo();
    ws.Undo();
    EXPECT_EQ(ws.history.RedoCount(), 2u);
    ws.image.fileBytes()[9] = 9;
    ASSERT_TRUE(ws.Commit("Other"));
    EXPECT_FALSE(ws.history.CanRedo());
    EXPECT_EQ(ws.history.UndoLabel(), "Other");
    ws.Undo();
    EXPECT_EQ(ws.history.UndoLabel(), "Step 1");
    EXPECT_EQ(ws.history.RedoLabel(), "Other");
    // Byte 2 was set by Step 2, which was undone and then dropped by the new step, so no redo can
    // bring it back.
    EXPECT_EQ(ws.image.fileBytes()[2], 0);  // the dropped steps stay dropped
}

TEST(EditHistory, ModifiedFollowsTheImageAsLastSavedOrOpened) {
    Workspace ws;
    ws.image = NewDatabase();
    ws.StartHistory();
    EXPECT_FALSE(ws.dataChanged());
    ws.image.group(2).set(group::GroupName, "EAST");
    ws.Commit("Group 3");
    EXPECT_TRUE(ws.dataChanged());
    ws.Undo();
    EXPECT_FALSE(ws.dataChanged());
    ws.Redo();
    EXPECT_TRUE(ws.dataChanged());

    // Undo across a save: the saved image is the one that is not modified.
    ws.MarkSaved();
    EXPECT_FALSE(ws.dataChanged());
    ws.Undo();
    EXPECT_TRUE(ws.dataChanged());
    ws.Redo();
    EXPECT_FALSE(ws.dataChanged());

    // A change back to the saved bytes is a step, but not a modification.
    ws.image.group(2).set(group::GroupName, "WEST");
    ws.Commit("Group 3");
    ws.image.group(2).set(group::GroupName, "EAST");
    ws.Commit("Group 3");
    EXPECT_FALSE(ws.dataChanged());
    // The first "Group 3" step plus these two.
    EXPECT_EQ(ws.history.UndoCount(), 3u);

    // Opening starts over.
    ws.StartHistory();
    EXPECT_FALSE(ws.history.CanUndo());
    EXPECT_FALSE(ws.history.CanRedo());
}

TEST(EditHistory, KeepsTheLastHundredStepsInBoundedMemory) {
    Workspace ws;
    ws.StartHistory();
    std::vector<ConfigImage> states{ws.image};
    // Each step rewrites the whole image: the most a step can hold.
    for (int i = 1; i <= 150; ++i) {
        // Filling with i changes every byte, so each step is as large as a step can be.
        ws.image.fileBytes().fill(static_cast<std::uint8_t>(i));
        ASSERT_TRUE(ws.Commit("Step " + std::to_string(i)));
        states.push_back(ws.image);
    }
    EXPECT_EQ(ws.history.UndoCount(), EditHistory::kMaxSteps);
    // The steps' bytes, one image each, and the two images the history keeps, with little
    // besides.
    const std::size_t bound = (EditHistory::kMaxSteps + 2) * ConfigImage::kSize;
    EXPECT_LE(ws.history.MemoryBytes(), bound + bound / 50);
    EXPECT_GE(ws.history.MemoryBytes(), bound);
    // 100 undos take the image from state 150 back to state 50, checking each state on the way.
    for (std::size_t i = 150; i > 50; --i) {
        ASSERT_EQ(ws.image, states[i]);
        ASSERT_TRUE(ws.Undo());
    }
    EXPECT_EQ(ws.image, states[50]);
    EXPECT_FALSE(ws.Undo());
    // Steps 1 to 50 were dropped, so the oldest remaining step is Step 51.
    EXPECT_EQ(ws.history.RedoLabel(), "Step 51");
}

TEST(EditHistory, SmallStepsCostTheirChangedBytes) {
    Workspace ws;
    ws.image = NewDatabase();
    ws.StartHistory();
    const std::size_t empty = ws.history.MemoryBytes();
    for (std::size_t i = 0; i < EditHistory::kMaxSteps; ++i) {
        // Cycles through the 8 groups, changing only a name each time.
        ws.image.group(i % 8).set(group::GroupName, "G" + std::to_string(i));
        ws.Commit("Group");
    }
    // 100 steps in under 10,000 bytes, far less than one whole image per step.
    EXPECT_LT(ws.history.MemoryBytes() - empty, 100u * 100u);
}

// Random steps, undos and redos against a list of every state: each undo and redo lands on
// exactly the state it should, whatever runs of bytes the steps changed.
TEST(EditHistory, RandomWalkMatchesEveryState) {
    // Fixed seed, so a failing move number repeats on every run.
    std::mt19937 random(2024);
    Workspace ws;
    ws.StartHistory();
    std::vector<ConfigImage> states{ws.image};
    std::size_t at = 0;
    for (int move = 0; move < 2000; ++move) {
        const unsigned what = random() % 4;
        // 0 undoes and 1 redoes when possible; every other draw, including an undo or redo with
        // nowhere to go, makes an edit.
        if (what == 0 && at > 0) {
            ASSERT_TRUE(ws.Undo());
            --at;
        } else if (what == 1 && at + 1 < states.size()) {
            ASSERT_TRUE(ws.Redo());
            ++at;
        } else {
            const unsigned changes = 1 + random() % 20;
            for (unsigned c = 0; c < changes; ++c) {
                const std::size_t from = random() % ConfigImage::kSize;
                const std::size_t length =
                    std::min<std::size_t>(1 + random() % 12, ConfigImage::kSize - from);
                for (std::size_t b = from; b < from + length; ++b) {
                    ws.image.fileBytes()[b] = static_cast<std::uint8_t>(random());
                }
            }
            // Random bytes may equal the old ones and record no step, so the model changes only
            // when Commit reports a step.
            if (ws.Commit("Edit")) {
                // Drops the model's redo branch, as the history does on a new step.
                states.resize(at + 1);
                states.push_back(ws.image);
                ++at;
                // The model keeps the initial state plus kMaxSteps steps, dropping the oldest and
                // moving the position back one to match.
                if (states.size() > EditHistory::kMaxSteps + 1) {
                    states.erase(states.begin());
                    --at;
                }
            }
        }
        ASSERT_EQ(ws.image, states[at]) << "move " << move;
        ASSERT_EQ(ws.history.UndoCount(), at);
        ASSERT_EQ(ws.history.RedoCount(), states.size() - 1 - at);
    }
}

}  // namespace
}  // namespace vyl
