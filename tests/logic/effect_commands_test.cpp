// SPDX-License-Identifier: MIT
// The effects reached through their dialogs, as the user applies them.
#include <gtest/gtest.h>

#include "core/filter/filter_engine.h"
#include "support/dialog_probe.h"
#include "support/dialog_session.h"

namespace vellum {

namespace {

// Builds on the dialog session. The three getters return the fake modeless effect dialogs by
// template, and `Swap` drives the modal swap dialog through the hub.
class EffectCommandsTest : public DialogSession {
  protected:
    FakeDialog& Effects() { return m_ui.Dialog(kEffectsTemplate); }
    FakeDialog& Median() { return m_ui.Dialog(kMedianTemplate); }
    FakeDialog& Coring() { return m_ui.Dialog(kCoringTemplate); }
    // The modal handler is registered before Swap Bands is clicked, so it runs when the dialog
    // opens. A radio of 0 clicks none, so OK applies with nothing selected. Cancel then ends the
    // dialog.
    void Swap(int radio) {
        m_ui.OnModal(kSwapTemplate, [radio](FakeDialog& swap) {
            if (radio != 0) {
                swap.Click(radio);
            }
            swap.Click(kIdOk);
            swap.Click(kIdCancel);
        });
        Effects().Click(kIdSwapBands);
    }
};

}  // namespace

// Without a picture, Median, Coring and Swap each report the main dialog's message. With no choice
// made, Swap reports "Nothing selected" instead. No engine is ever created.
TEST_F(EffectCommandsTest, BeforeAPictureEveryApplyShowsTheMainDialogsMessage) {
    Click(kIdEffects);
    Effects().Click(kIdMedianFilter);
    Median().Click(kIdOk);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"No valid picture file loaded"}));
    Effects().Click(kIdCoring);
    Coring().Click(kIdOk);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"No valid picture file loaded"}));
    Swap(kIdSwapRB);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"No valid picture file loaded"}));
    // "Nothing selected" comes first, picture or not.
    Swap(0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Nothing selected"}));
    EXPECT_TRUE(Median().IsVisible());
    EXPECT_EQ(Probe(m_dialog).GetEngine(), nullptr);
}

// Median track position 2 means length 5. The main dialog's switches are read at each Apply: first
// RGB with B off, then YUV.
TEST_F(EffectCommandsTest, MedianReadsTheMainDialogsControlsAtEachApply) {
    const std::string picture = WriteTestPicture("p.bmp", 8, 6);
    LoadPicture(picture);
    Click(kIdEffects);
    Effects().Click(kIdMedianFilter);
    Median().MoveTrack(kIdMedianTrack, 2);  // length 5
    Click(kIdChannelB);                     // B off
    Click(kIdVertical);
    Median().Click(kIdOk);
    Click(kIdYuv);
    Median().Click(kIdOk);
    EXPECT_TRUE(Messages().empty());

    // The expected picture replays the same two medians on a fresh engine over the same file. The
    // undo count of 2 shows each Apply was recorded.
    Bitmap expected;
    ReadPicture(picture, expected);
    FilterEngine engine;
    engine.Attach(expected);
    engine.SelectRGB(1, 1, 0);
    engine.MedianFilter(5, false);
    engine.SelectYUV(1, 1, 1);
    engine.MedianFilter(5, false);
    EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), Pixels(expected));
    EXPECT_EQ(Probe(m_dialog).GetUndo().GetLast(), 2);
}

TEST_F(EffectCommandsTest, SwapExchangesTheBytesAndPushesEachTime) {
    // 0x1E140A is red 30, green 20, blue 10, and a row holds them as blue, green, red. Swapping G
    // and B therefore reads 20, 10, 30. Each swap is undone by a second identical swap before the
    // next pair is tried.
    LoadPicture(WritePicture("p.bmp", 2, 2, [](int, int) { return 0x1E140Au; }));  // r30 g20 b10
    const std::uint8_t* pixel = Probe(m_dialog).GetPicture().GetRowTable()[0];
    Click(kIdYuv);  // plays no part
    Swap(kIdSwapGB);
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2]}), (std::vector<int>{20, 10, 30}));
    Swap(kIdSwapGB);
    Swap(kIdSwapRG);
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2]}), (std::vector<int>{10, 30, 20}));
    Swap(kIdSwapRG);
    Swap(kIdSwapRB);
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2]}), (std::vector<int>{30, 20, 10}));
    EXPECT_EQ(Probe(m_dialog).GetUndo().GetLast(), 4);  // five states kept
    EXPECT_TRUE(Messages().empty());
}

// The pixels are 100/100/100, 101/101/101 and 200/100/50. Red track 155 gives threshold 255 - 155
// = 100.
TEST_F(EffectCommandsTest, CoringUsesTheThresholdsInItsOwnColumnOrder) {
    const std::string picture = WritePicture("p.bmp", 3, 1, [](int x, int) {
        return x == 0 ? 0x646464u : (x == 1 ? 0x656565u : 0xC86432u);
    });
    LoadPicture(picture);
    Click(kIdEffects);
    Effects().Click(kIdCoring);
    Coring().MoveTrack(kIdCoringTrackRY, 255 - 100);
    Click(kIdChannelG);  // switches do not limit coring
    Coring().Click(kIdOk);
    // Byte 2 is pixel 0's red and byte 6 is pixel 1's red. A value of 100 is cored to 0 and 101
    // survives, even with the green switch off.
    const std::uint8_t* row = Probe(m_dialog).GetPicture().GetRowTable()[0];
    EXPECT_EQ(row[2], 0);    // red 100 cored
    EXPECT_EQ(row[6], 101);  // red 101 kept
    EXPECT_EQ(row[4 + 1], 101);

    // YUV with U and V cored completely turns the picture grey.
    Click(kIdUndo);
    // After undo, YUV with Y threshold 0 and U, V thresholds 255 removes all colour. Pixel 2 (200,
    // 100, 50) becomes three nearly equal bytes.
    Click(kIdYuv);
    Coring().MoveTrack(kIdCoringTrackRY, 255);
    Coring().MoveTrack(kIdCoringTrackGU, 0);
    Coring().MoveTrack(kIdCoringTrackBV, 0);
    EXPECT_EQ(Coring().GetLabelText(kIdCoringLabelGU), "255");
    Coring().Click(kIdOk);
    EXPECT_EQ((std::vector<int>{row[8], row[9], row[10]}), (std::vector<int>{123, 124, 124}));
    EXPECT_TRUE(Messages().empty());
}

}  // namespace vellum
