// SPDX-License-Identifier: MIT
// The mixer's track bars, labels, Default, ShowWeights and Load And Mix.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/filter/filter_engine.h"
#include "support/dialog_probe.h"
#include "support/dialog_session.h"
#include "support/engine_probe.h"

namespace vellum {

namespace {

using Mixer = DialogSession;

}  // namespace

// The weight is the track position times 0.05, compared as that double product narrowed to float,
// and the label prints it with two decimals: position 7 gives 0.35 and position 200 gives 10.00.
// Default Weights then returns both bars and labels to 0 and 1.
TEST_F(Mixer, TrackBarsSetTheWeightsInStepsOfFiveHundredths) {
    m_main.MoveTrack(kIdFilteredTrack, -1);
    EXPECT_EQ(Probe(m_dialog).GetFilteredWeight(), static_cast<float>(-1 * 0.05));
    EXPECT_EQ(Label(kIdFilteredLabel), "-0.05");
    m_main.MoveTrack(kIdOriginalTrack, 7);
    EXPECT_EQ(Probe(m_dialog).GetOriginalWeight(), static_cast<float>(7 * 0.05));
    EXPECT_EQ(Label(kIdOriginalLabel), "0.35");
    m_main.MoveTrack(kIdOriginalTrack, 200);
    EXPECT_EQ(Label(kIdOriginalLabel), "10.00");

    // Default Weights puts the original bar at 0 and the filtered bar at 20, and 20 x 0.05 gives
    // the filtered weight of 1.0.
    Click(kIdDefaultWeights);
    EXPECT_EQ(m_main.GetTrackPos(kIdOriginalTrack), 0);
    EXPECT_EQ(m_main.GetTrackPos(kIdFilteredTrack), 20);
    EXPECT_EQ(Probe(m_dialog).GetOriginalWeight(), 0.0f);
    EXPECT_EQ(Probe(m_dialog).GetFilteredWeight(), 1.0f);
    EXPECT_EQ(Label(kIdOriginalLabel), "0.00");
    EXPECT_EQ(Label(kIdFilteredLabel), "1.00");
}

// Setting a stored weight moves the bar to the weight times 20, truncated toward zero and clamped.
// The label prints the stored value, and the stored float itself is not changed.
TEST_F(Mixer, StoredWeightsShowTruncatedAndClampedButStayAsTheyAre) {
    struct Case {
        float weight;
        int position;
        const char* label;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // 0.35f times 20 falls just short of 7, so the bar truncates to 6. 12.5 clamps to 200 while
    // its label still reads 12.50. The original bar stops at 0, so -0.37 puts it at 0. Plus
    // infinity and 3.0e38 go to 200; minus infinity and NaN go to 0.
    const Case cases[] = {
        {0.35f, 6, "0.35"},          {12.5f, 200, "12.50"}, {-0.37f, 0, "-0.37"},
        {3.0e38f, 200, nullptr},     {inf, 200, nullptr},   {-inf, 0, nullptr},
        {std::nanf(""), 0, nullptr},
    };
    for (const Case& c : cases) {
        m_dialog.SetOriginalWeight(c.weight);
        // The weight is streamed into the failure message so that a failing case can be named.
        EXPECT_EQ(m_main.GetTrackPos(kIdOriginalTrack), c.position) << c.weight;
        // Labels are checked only for the ordinary finite cases; the cases with a null label check
        // the bar position alone.
        if (c.label) {
            EXPECT_EQ(Label(kIdOriginalLabel), c.label);
        }
    }
    m_dialog.SetFilteredWeight(-0.37f);
    // Unlike the original bar, the filtered bar goes below zero: -0.37 x 20 = -7.4, which
    // truncates toward zero to -7.
    EXPECT_EQ(m_main.GetTrackPos(kIdFilteredTrack), -7);
    // The stored weight stays -0.37f and does not snap to the -0.35 that the bar position stands
    // for.
    EXPECT_EQ(Probe(m_dialog).GetFilteredWeight(), -0.37f);
    // Setting one weight leaves the other track bar where it was.
    EXPECT_EQ(m_main.GetTrackPos(kIdOriginalTrack), 0);
}

// The first picture has 100 in every channel and the second has 0x333333 + x. With both bars at
// 10, each weight is 10 x 0.05 = 0.5.
TEST_F(Mixer, LoadAndMixBlendsASecondPictureWithTheWeights) {
    const std::string first = WritePicture("a.bmp", 4, 3, [](int, int) { return 0x646464u; });
    const std::string second = WritePicture(
        "b.bmp", 4, 3, [](int x, int) { return static_cast<std::uint32_t>(0x333333 + x); });
    LoadPicture(first);
    m_main.MoveTrack(kIdOriginalTrack, 10);
    m_main.MoveTrack(kIdFilteredTrack, 10);
    ClickWithFile(kIdLoadAndMix, second);
    EXPECT_TRUE(Messages().empty());
    // 100 x 0.5 + 51 x 0.5 = 75.5, truncated.
    EXPECT_EQ(Probe(m_dialog).GetPicture().GetRowTable()[0][0], 75);
    EXPECT_EQ(Probe(m_dialog).GetPicture().GetRowTable()[0][2], 75);
    // A mix adds one undo state, so the last index goes from 0 to 1.
    EXPECT_EQ(Probe(m_dialog).GetUndo().GetLast(), 1);
    // After the mix the engine's planes are valid again, built under the RGB matrix.
    EXPECT_TRUE(Probe(*Probe(m_dialog).GetEngine()).ArePlanesValid());
    EXPECT_EQ(Probe(*Probe(m_dialog).GetEngine()).GetMatrix(), ColorMatrix::kRgb);
    // The Open dialog proposes nothing and the defaults are not touched.
    EXPECT_EQ(m_ui.fileRequests.back().initialName, "");
    EXPECT_EQ(Probe(m_dialog).GetDefaultMediaFileName(), first);
}

TEST_F(Mixer, LoadAndMixRefusals) {
    // No file dialog opens here, so the queued cancel answer is cleared before the next request.
    ClickAndCancel(kIdLoadAndMix);  // no picture: no dialog at all
    EXPECT_EQ(Messages(), (std::vector<std::string>{"No valid picture file loaded"}));
    m_ui.fileAnswers.clear();

    LoadPicture(WriteTestPicture("a.bmp", 5, 4));
    const auto before = Pixels(Probe(m_dialog).GetPicture());
    // Widths 5 and 4 differ, so the mix is refused.
    ClickWithFile(kIdLoadAndMix, WriteTestPicture("narrow.bmp", 4, 4));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Dimensions of pictures don't match"}));
    // Content that is not a picture fails to decode even under a .png name. The message names only
    // the file's base name.
    ClickWithFile(kIdLoadAndMix, m_dir.Write("x.png", "garbage"));
    EXPECT_EQ(
        Messages(),
        (std::vector<std::string>{"Error decoding x.png\r\nDecoder error: Unknown file type.\n"}));
    ClickAndCancel(kIdLoadAndMix);
    EXPECT_TRUE(Messages().empty());
    // None of the refusals or the cancel changed the pixels or added an undo state.
    EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), before);
    EXPECT_EQ(Probe(m_dialog).GetUndo().GetLast(), 0);
}

}  // namespace vellum
