// SPDX-License-Identifier: MIT
#include "core/picture/undo_history.h"

#include "core/common/thread_pool.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/recorders.h"

namespace vellum {

namespace {

using Strings = std::vector<std::string>;

// Every byte of the picture, top row first.
std::vector<std::uint8_t> AllBytes(const Bitmap& picture) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const std::uint8_t* row = picture.GetRowTable()[y];
        bytes.insert(bytes.end(), row, row + 4 * picture.GetWidth());
    }
    return bytes;
}

// Paints state `n` into a 3 x 2 picture: every byte differs from the same
// byte of other states, alpha included.
void Paint(Bitmap& picture, int n) {
    // Byte values are n * 36 + y * 16 + x * 4 + c. Within a 3 x 2 picture, the offset added to n *
    // 36 is at most 16 + 8 + 3 = 27, which is below 36, so states never overlap. State 6 peaks at
    // 243, which still fits a byte.
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            for (int c = 0; c < 4; ++c) {
                picture.GetRowTable()[y][4 * x + c] =
                    static_cast<std::uint8_t>(n * 36 + y * 16 + x * 4 + c);
            }
        }
    }
}

int StateOf(const Bitmap& picture) {
    // The first byte of state n is exactly n * 36, so dividing by 36 gives n back.
    return picture.GetRowTable()[0][0] / 36;
}

class UndoHistoryTest : public testing::Test {
  protected:
    // Every test starts from a 3 x 2 picture of 32 bits a pixel, without alpha.
    UndoHistoryTest() { picture.Create(3, 2, 32, false); }

    // Paints state n and pushes it, as a command that changed the picture.
    void Change(int n) {
        // KeepNewest comes before the picture is painted and Push after it, the order every change
        // here follows.
        history.KeepNewest();
        Paint(picture, n);
        history.Push(picture);
    }

    RecordingMessages sink;
    // Declared after `sink`, so the sink it is given is already constructed.
    UndoHistory history{sink};
    Bitmap picture;
};

// With the default capacity of 0, Push only reports. Undo and Redo each report and leave the
// picture showing state 1.
TEST_F(UndoHistoryTest, WithoutCapacityNothingIsKept) {
    EXPECT_EQ(history.GetCapacity(), 0);
    Change(1);
    EXPECT_EQ(sink.Take(), Strings{"Undo buffer is not intialized"});
    EXPECT_FALSE(history.IsFilled());
    EXPECT_EQ(history.GetLast(), -1);
    history.Undo(picture);
    history.Redo(picture);
    EXPECT_EQ(sink.Take(), (Strings{"Nothing to Undo", "Nothing to Redo"}));
    EXPECT_EQ(StateOf(picture), 1);
}

TEST_F(UndoHistoryTest, SetCapacityClearsAnEarlierHistory) {
    history.SetCapacity(5);
    EXPECT_EQ(history.GetCapacity(), 5);
    Change(1);
    Change(2);
    // Resizing empties the history: last and current go back to -1, and nothing is left to undo.
    history.SetCapacity(3);
    EXPECT_EQ(history.GetCapacity(), 3);
    EXPECT_FALSE(history.IsFilled());
    EXPECT_EQ(history.GetLast(), -1);
    EXPECT_EQ(history.GetCurrent(), -1);
    history.Undo(picture);
    EXPECT_EQ(sink.Take(), Strings{"Nothing to Undo"});

    Change(3);
    // Clear keeps the 3 slots, so the next change lands in slot 0 without any message.
    history.Clear();  // keeps the slots
    EXPECT_EQ(history.GetCapacity(), 3);
    EXPECT_FALSE(history.IsFilled());
    Change(4);
    EXPECT_EQ(history.GetCurrent(), 0);
    EXPECT_TRUE(sink.Take().empty());
}

TEST_F(UndoHistoryTest, RightAfterLoadThereIsOneState) {
    history.SetCapacity(5);
    history.Clear();
    Change(0);
    history.Undo(picture);
    history.Redo(picture);
    EXPECT_EQ(sink.Take(), (Strings{"Nothing to Undo", "Nothing to Redo"}));
    EXPECT_EQ(history.GetCurrent(), 0);
    EXPECT_EQ(StateOf(picture), 0);
}

// A script that never undoes keeps the count of states but no copies.
TEST_F(UndoHistoryTest, WithoutCopiesStatesAreCountedButNothingIsRestored) {
    history.SetCapacity(5);
    // After this, two changes still move current to 1, but CopyPrevious fails and Undo leaves
    // state 2 on show while current stays 1.
    history.SkipCopies();
    Change(1);
    Change(2);
    EXPECT_EQ(history.GetCurrent(), 1);
    Bitmap copy;
    EXPECT_FALSE(history.CopyPrevious(copy));
    history.Undo(picture);
    EXPECT_EQ(StateOf(picture), 2);
    EXPECT_EQ(history.GetCurrent(), 1);
}

TEST_F(UndoHistoryTest, LoadThenSixChangesKeepsTheLastFive) {
    history.SetCapacity(5);
    // Seven states pushed into five slots keep states 2 to 6. Four undos show 5, 4, 3 and 2; the
    // fifth reports that there is nothing to undo.
    for (int n = 0; n <= 6; ++n) {
        Change(n);
    }
    EXPECT_EQ(history.GetLast(), 4);
    EXPECT_EQ(history.GetCurrent(), 4);
    for (int expected = 5; expected >= 2; --expected) {
        history.Undo(picture);
        EXPECT_EQ(StateOf(picture), expected);
    }
    EXPECT_TRUE(sink.Take().empty());
    history.Undo(picture);
    EXPECT_EQ(sink.Take(), Strings{"Nothing to Undo"});
    EXPECT_EQ(StateOf(picture), 2);
    EXPECT_EQ(history.GetCurrent(), 0);
    history.Redo(picture);  // from the oldest state one step on
    EXPECT_EQ(StateOf(picture), 3);
}

TEST_F(UndoHistoryTest, ANewChangeDropsTheUndoneStates) {
    history.SetCapacity(5);
    for (int n = 0; n <= 3; ++n) {
        Change(n);
    }
    // From slot 3, two undos show state 1 in slot 1. Change(4) then takes slot 2, so last becomes
    // 2 and states 2 and 3 can no longer be redone.
    history.Undo(picture);
    history.Undo(picture);
    EXPECT_EQ(StateOf(picture), 1);
    Change(4);
    EXPECT_EQ(history.GetLast(), 2);
    EXPECT_EQ(history.GetCurrent(), 2);
    history.Redo(picture);
    EXPECT_EQ(sink.Take(), Strings{"Nothing to Redo"});
    EXPECT_EQ(history.GetCurrent(), 2);
    EXPECT_EQ(StateOf(picture), 4);
    history.Undo(picture);
    EXPECT_EQ(StateOf(picture), 1);
    history.Undo(picture);
    EXPECT_EQ(StateOf(picture), 0);
}

TEST_F(UndoHistoryTest, UndoThenRedoGivesBackEveryByte) {
    history.SetCapacity(5);
    Change(1);
    const auto before = AllBytes(picture);
    Change(2);
    const auto after = AllBytes(picture);
    history.Undo(picture);
    EXPECT_EQ(AllBytes(picture), before);
    history.Redo(picture);
    EXPECT_EQ(AllBytes(picture), after);
    EXPECT_TRUE(sink.Take().empty());
}

// Large enough to be copied in bands on several threads, past the caches.
TEST_F(UndoHistoryTest, CopyPreviousGivesTheStateBeforeTheCurrentOneAndChangesNothing) {
    history.SetCapacity(5);
    Bitmap copy;
    EXPECT_FALSE(history.CopyPrevious(copy)) << "an empty history";
    Change(1);
    EXPECT_FALSE(history.CopyPrevious(copy)) << "only the loaded state";
    Change(2);
    Change(3);
    // Current becomes slot 1, and slot 0, holding state 1, is the previous one.
    history.Undo(picture);  // shows state 2; state 1 is before it
    ASSERT_TRUE(history.CopyPrevious(copy));
    // State 1 is painted only to compare against the copy; state 2 is then painted back so that
    // Redo starts from what the history expects to be shown.
    Paint(picture, 1);
    EXPECT_EQ(AllBytes(copy), AllBytes(picture));
    Paint(picture, 2);
    EXPECT_EQ(history.GetCurrent(), 1);
    history.Redo(picture);
    EXPECT_EQ(StateOf(picture), 3);
    EXPECT_TRUE(sink.Take().empty());
}

TEST(UndoHistoryLargeTest, ThreadedCopiesOfALargePictureGiveBackEveryByte) {
    // An odd-sized picture on 3 threads. The thread count is set back to 0 at the end, so later
    // tests are not affected.
    SetThreadCount(3);
    RecordingMessages sink;
    UndoHistory history{sink};
    history.SetCapacity(5);
    Bitmap picture;
    picture.Create(2053, 2049, 32, false);
    for (int state = 1; state <= 2; ++state) {
        history.KeepNewest();
        for (int y = 0; y < picture.GetHeight(); ++y) {
            std::uint8_t* row = picture.GetRowTable()[y];
            for (int i = 0; i < 4 * picture.GetWidth(); ++i) {
                row[i] = static_cast<std::uint8_t>(i * 7 + y * 13 + state * 101);
            }
        }
        history.Push(picture);
    }
    const auto second = AllBytes(picture);
    history.Undo(picture);
    const auto first = AllBytes(picture);
    EXPECT_NE(first, second);
    // Byte 17 of row 1000 in state 1: 17 * 7 + 1000 * 13 + 101 = 13220, which wraps to 164.
    EXPECT_EQ(first[4 * 2053 * 1000 + 17], static_cast<std::uint8_t>(17 * 7 + 1000 * 13 + 101));
    history.Redo(picture);
    EXPECT_EQ(AllBytes(picture), second);
    EXPECT_TRUE(sink.Take().empty());
    SetThreadCount(0);
}

TEST_F(UndoHistoryTest, RefusesAStateOfOtherDimensions) {
    history.SetCapacity(5);
    Change(1);
    Change(2);
    history.KeepNewest();
    // The picture is recreated at 4 x 4 after KeepNewest, so the kept 3 x 2 state no longer
    // matches. Undo must report the mismatch, leave the picture as shown and keep current at 1.
    picture.Create(4, 4, 32, false);
    Paint(picture, 5);
    const auto shown = AllBytes(picture);
    history.Undo(picture);
    EXPECT_EQ(sink.Take(),
              Strings{"The kept state is 3 x 2 pixels but the picture is 4 x 4; nothing was "
                      "restored"});
    EXPECT_EQ(AllBytes(picture), shown);
    EXPECT_EQ(history.GetCurrent(), 1);
}

TEST_F(UndoHistoryTest, KeepsOnlyPicturesOf32Bits) {
    history.SetCapacity(5);
    // A default Bitmap has 8 bits a pixel, so Push refuses it and nothing is stored.
    Bitmap placeholder;  // 8 bits a pixel
    history.Push(placeholder);
    EXPECT_EQ(sink.Take(), Strings{"Only pictures of 32 bits a pixel can be kept for undo"});
    EXPECT_FALSE(history.IsFilled());
}

TEST(SnapshotRow, HoldsRedGreenBlueAlpha) {
    const std::uint8_t bgra[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::uint8_t rgba[8];
    // Two pixels: bytes 0 and 2 of each are swapped, so blue, green, red, alpha 1, 2, 3, 4 becomes
    // 3, 2, 1, 4. UnpackSnapshotRow swaps them back.
    PackSnapshotRow(bgra, 2, rgba);
    EXPECT_EQ((std::vector<std::uint8_t>(rgba, rgba + 8)),
              (std::vector<std::uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));
    std::uint8_t back[8];
    UnpackSnapshotRow(rgba, 2, back);
    EXPECT_EQ((std::vector<std::uint8_t>(back, back + 8)),
              (std::vector<std::uint8_t>(bgra, bgra + 8)));
}

}  // namespace

}  // namespace vellum
