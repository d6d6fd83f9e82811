// SPDX-License-Identifier: MIT
// The Undo and Redo buttons over the five kept states.
#include <gtest/gtest.h>

#include "support/dialog_probe.h"
#include "support/dialog_session.h"
#include "support/engine_probe.h"

namespace vellum {

namespace {

// Adds a helper that records the picture after every change, so tests can compare undo and redo
// results pixel by pixel.
class UndoButtons : public DialogSession {
  protected:
    // Loads a picture and makes `changes` swaps that each give a distinct
    // picture; returns the pictures after each change, index 0 as loaded.
    std::vector<std::vector<std::uint8_t>> LoadAndChange(int changes) {
        LoadPicture(WriteTestPicture("p.bmp"));
        std::vector<std::vector<std::uint8_t>> states = {Pixels(Probe(m_dialog).GetPicture())};
        for (int i = 0; i < changes; ++i) {
            // Cycles through swap pairs 1, 2 and 3 so that consecutive changes differ; for i = 4
            // the pair is 1 + 4 % 3 = 2.
            m_dialog.ApplySwap(static_cast<SwapPair>(1 + i % 3));
            states.push_back(Pixels(Probe(m_dialog).GetPicture()));
        }
        // No message may appear while the history is built, or a change was refused.
        EXPECT_TRUE(Messages().empty());
        return states;
    }
};

}  // namespace

TEST_F(UndoButtons, BeforeAnyPictureBothRefuseButStillRenewTheEngine) {
    Click(kIdUndo);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Nothing to Undo"}));
    ASSERT_NE(Probe(m_dialog).GetEngine(), nullptr);
    // Undo with no picture still replaces the engine, and its width of 16 is the placeholder
    // picture's.
    EXPECT_EQ(Probe(m_dialog).GetEngine()->GetWidth(), 16);  // the placeholder
    Click(kIdRedo);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Nothing to Redo"}));
}

TEST_F(UndoButtons, FiveStatesAreKeptAfterSixChanges) {
    const auto states = LoadAndChange(6);
    // Six changes give states 0 to 6, and five kept states are 2 to 6, so four undos reach state 2
    // and the fifth is refused.
    for (int i = 5; i >= 2; --i) {
        Click(kIdUndo);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), states[i]) << i;
    }
    Click(kIdUndo);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Nothing to Undo"}));
    // The refused undo leaves the picture at the oldest kept state.
    EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), states[2]);
    Click(kIdRedo);
    EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), states[3]);
}

TEST_F(UndoButtons, ANewChangeAfterUndoDropsTheUndoneStates) {
    const auto states = LoadAndChange(3);
    Click(kIdUndo);
    Click(kIdUndo);
    EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), states[1]);
    // A new change after two undos discards states 2 and 3, so redo has nothing left.
    m_dialog.ApplySwap(SwapPair::kRedBlue);
    Click(kIdRedo);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Nothing to Redo"}));
    Click(kIdUndo);
    // Undoing the new change returns to state 1, the picture it was made on.
    EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), states[1]);
}

// Each effect and Load And Mix keeps the state before it (Apply Filter's is
// above), though the history copies a state only when the picture is about
// to change.
TEST_F(UndoButtons, EveryChangeCanBeUndoneAndRedone) {
    LoadPicture(WriteTestPicture("p.bmp"));
    const std::string second = WritePicture(
        "b.bmp", 7, 5, [](int x, int y) { return static_cast<std::uint32_t>(0x402010 * (x + y)); });
    m_main.MoveTrack(kIdOriginalTrack, 10);
    m_main.MoveTrack(kIdFilteredTrack, 10);
    std::vector<std::vector<std::uint8_t>> states = {Pixels(Probe(m_dialog).GetPicture())};
    m_dialog.ApplyMedian(3);
    states.push_back(Pixels(Probe(m_dialog).GetPicture()));
    m_dialog.ApplySwap(SwapPair::kRedBlue);
    states.push_back(Pixels(Probe(m_dialog).GetPicture()));
    m_dialog.ApplyCoring(60, 60, 60);
    states.push_back(Pixels(Probe(m_dialog).GetPicture()));
    ClickWithFile(kIdLoadAndMix, second);
    states.push_back(Pixels(Probe(m_dialog).GetPicture()));
    ASSERT_TRUE(Messages().empty());
    // Each step must alter the pixels, or the undo comparisons below could pass without the
    // history doing anything.
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_NE(states[i], states[i - 1]) << "change " << i << " changed nothing";
    }

    // Undo walks from the last state back to the first, then redo replays forward to the last.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        Click(kIdUndo);
        EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), states[i - 1]) << "undo to " << i - 1;
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        Click(kIdRedo);
        EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), states[i]) << "redo to " << i;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(UndoButtons, UndoRedrawsTheWindowAndStartsAFreshEngine) {
    LoadPicture(WriteTestPicture("p.bmp"));
    SelectFilter(WriteFilter("f.txt", "0.25\n0.5\n0.25\n"));
    const auto loaded = Pixels(Probe(m_dialog).GetPicture());
    Click(kIdApplyFilter);
    Click(kIdApplyFilter);
    // After two applications the engine holds valid planes, which the undos must discard.
    ASSERT_TRUE(Probe(*Probe(m_dialog).GetEngine()).ArePlanesValid());
    FakeFrameWindow* window = m_ui.OpenPictureWindow();
    const int paints = window->paints;

    Click(kIdUndo);
    Click(kIdUndo);
    EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), loaded);
    // Each undo repaints the picture window once.
    EXPECT_EQ(window->paints, paints + 2);
    EXPECT_EQ(window->log.back(), "redraw now");
    // A fresh engine starts without valid planes.
    EXPECT_FALSE(Probe(*Probe(m_dialog).GetEngine()).ArePlanesValid());

    // Also after the message: redraw and a new engine.
    Click(kIdUndo);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Nothing to Undo"}));
    // Even the refused undo redraws the window.
    EXPECT_EQ(window->paints, paints + 3);
}

}  // namespace vellum
