// SPDX-License-Identifier: MIT
// Select Filter, Clear Filter, Display Filter, Apply Filter and the matrix
// and direction buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/filter/filter_engine.h"
#include "logic/filter/filter_name.h"
#include "logic/response/lumen_data_window.h"
#include "support/dialog_probe.h"
#include "support/dialog_session.h"

namespace vellum {

namespace {

using FilterCommands = DialogSession;

}  // namespace

TEST_F(FilterCommands, SelectFilterShowsNameLengthAndGain) {
    // The lines end in CRLF. The three coefficients 0.25 + 0.5 + 0.25 sum to a gain of 1, shown as
    // "1.000000", with length 3.
    const std::string path = WriteFilter("lowpass.txt", "0.25\r\n0.5\r\n0.25\r\n");
    SelectFilter(path);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Label(kIdFilterName), ShortenFilterName(path));
    EXPECT_EQ(Label(kIdFilterLength), "3");
    EXPECT_EQ(Label(kIdFilterGain), "1.000000");
    EXPECT_EQ(m_dialog.GetFilterSpec().GetLength(), 3);
}

TEST_F(FilterCommands, InvalidFilterEmptiesItAndShowsTheEmptyFilter) {
    Click(kIdDisplayFilter);
    SelectFilter(WriteFilter("good.txt", "0.25\n0.5\n0.25\n"));
    FakeFrameWindow* plot = m_ui.OpenPlotWindow();
    ASSERT_NE(plot, nullptr);
    const std::vector<std::string> goodPlot = plot->lastCanvas.Calls();
    // A two-coefficient file is rejected here, and the dialog falls back to the empty filter.
    SelectFilter(WriteFilter("two.txt", "0.5\n0.5\n"));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Invalid filter specification"}));
    EXPECT_EQ(m_dialog.GetFilterSpec().GetLength(), 0);
    // The labels and the plot show the empty filter, as Clear Filter does.
    EXPECT_EQ(Label(kIdFilterName), "");
    EXPECT_EQ(Label(kIdFilterLength), "0");
    EXPECT_EQ(Label(kIdFilterGain), "0.000000");
    ASSERT_EQ(m_ui.OpenPlotWindow(), plot);
    const std::vector<std::string> failedPlot = plot->lastCanvas.Calls();
    // The plot after the rejection differs from the good filter's plot but equals what Clear
    // Filter draws, so both paths show the same empty filter.
    EXPECT_NE(failedPlot, goodPlot);
    Click(kIdClearFilter);
    EXPECT_EQ(plot->lastCanvas.Calls(), failedPlot);

    // Apply now filters nothing: with weights 0 and 1 the picture stays.
    LoadPicture(WriteTestPicture("p.bmp"));
    // With the empty filter, the original weight 0 and filtered weight 1 reproduce the picture
    // exactly.
    const auto before = Pixels(Probe(m_dialog).GetPicture());
    Click(kIdApplyFilter);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), before);
    // An undo step is still pushed, so GetLast() reads 1 even though nothing changed.
    EXPECT_EQ(Probe(m_dialog).GetUndo().GetLast(), 1);  // pushed all the same
}

TEST_F(FilterCommands, ClearFilterShowsTheEmptyFilter) {
    SelectFilter(WriteFilter("f.txt", "0.25\n0.5\n0.25\n"));
    Click(kIdClearFilter);
    EXPECT_EQ(Label(kIdFilterName), "");
    EXPECT_EQ(Label(kIdFilterLength), "0");
    EXPECT_EQ(Label(kIdFilterGain), "0.000000");
}

TEST_F(FilterCommands, LongFilterPathsAreShortenedAtAFolder) {
    // A 70-character folder name makes the full path long enough that the label keeps only ".../"
    // and the file name.
    const std::string folder = m_dir.File(std::string(70, 'd'));
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/a_filter_with_a_long_name.txt";
    m_dir.Write(std::string(70, 'd') + "/a_filter_with_a_long_name.txt", "1.0\n2.0\n1.0\n");
    SelectFilter(path);
    EXPECT_EQ(Label(kIdFilterName), ".../a_filter_with_a_long_name.txt");
    // Coefficients 1 + 2 + 1 give a gain of 4.
    EXPECT_EQ(Label(kIdFilterGain), "4.000000");
}

TEST_F(FilterCommands, ColourMatrixButtonsGreyTheOtherChannelsAndKeepTheirMarks) {
    // G is unchecked first to show that its mark survives being greyed out and enabled again.
    Click(kIdChannelG);  // unchecks G
    Click(kIdYuv);
    EXPECT_EQ(m_main.GetCheck(kIdYuv), 1);
    EXPECT_EQ(m_main.GetCheck(kIdRgb), 0);
    for (int id : {kIdChannelR, kIdChannelG, kIdChannelB}) {
        EXPECT_FALSE(m_main.IsEnabled(id));
    }
    for (int id : {kIdChannelY, kIdChannelU, kIdChannelV}) {
        EXPECT_TRUE(m_main.IsEnabled(id));
    }
    EXPECT_EQ(m_main.GetCheck(kIdChannelG), 0);
    EXPECT_EQ(m_main.GetCheck(kIdChannelR), 1);
    Click(kIdRgb);
    EXPECT_EQ(m_main.GetCheck(kIdYuv), 0);
    EXPECT_FALSE(m_main.IsEnabled(kIdChannelY));

    // Horizontal and vertical act as a radio pair: checking one clears the other.
    Click(kIdVertical);
    EXPECT_EQ(m_main.GetCheck(kIdHorizontal), 0);
    EXPECT_EQ(m_main.GetCheck(kIdVertical), 1);
    Click(kIdHorizontal);
    EXPECT_EQ(m_main.GetCheck(kIdVertical), 0);
}

TEST_F(FilterCommands, ApplyFilterGivesTheCoresResultAndRedrawsAtOnce) {
    const std::string picture = WriteTestPicture("p.bmp", 9, 6);
    const std::string filter = WriteFilter("f.txt", "0.25\n0.5\n0.25\n0.125\n");
    LoadPicture(picture);
    SelectFilter(filter);
    Click(kIdYuv);
    Click(kIdChannelU);  // Y and V stay on
    Click(kIdVertical);
    Click(kIdEraseUnchecked);
    // Each track step is 0.05, so position 4 gives an original weight of 0.2 and position 18 a
    // filtered weight of 0.9. These are the same factors passed to ApplyFIR below.
    m_main.MoveTrack(kIdOriginalTrack, 4);
    m_main.MoveTrack(kIdFilteredTrack, 18);
    FakeFrameWindow* window = m_ui.OpenPictureWindow();
    const int paints = window->paints;
    Click(kIdApplyFilter);
    Click(kIdApplyFilter);
    EXPECT_TRUE(Messages().empty());
    // Each apply repaints at once, so the count grows by exactly two.
    EXPECT_EQ(window->paints, paints + 2);

    // The same through the core directly.
    Bitmap expected;
    ReadPicture(picture, expected);
    FilterSpec spec;
    ASSERT_TRUE(spec.Read(filter));
    FilterEngine engine;
    engine.Attach(expected);
    for (int pass = 0; pass < 2; ++pass) {
        // SelectYUV(1, 0, 1) mirrors the Y and V boxes staying on with U off. The loop repeats the
        // dialog's two passes on a freshly read copy.
        engine.SelectYUV(1, 0, 1);
        engine.ApplyFIR(spec.GetCoefficients(), spec.GetLength(), false, true,
                        static_cast<float>(4 * 0.05), static_cast<float>(18 * 0.05));
    }
    EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), Pixels(expected));

    // Two Undo clicks bring back the picture as loaded.
    Click(kIdUndo);
    Click(kIdUndo);
    Bitmap loaded;
    ReadPicture(picture, loaded);
    EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), Pixels(loaded));
}

TEST_F(FilterCommands, DisplayFilterOpensAndClosesThePlotWindow) {
    Click(kIdDisplayFilter);
    FakeFrameWindow* plot = m_ui.OpenPlotWindow();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->Title(), "Lumen Data - Filter Frequency");
    // The plot opens with the outer rect 50,50 to 400,300.
    EXPECT_EQ(plot->GetWindowRect().left, 50);
    EXPECT_EQ(plot->GetWindowRect().top, 50);
    EXPECT_EQ(plot->GetWindowRect().right, 400);
    EXPECT_EQ(plot->GetWindowRect().bottom, 300);
    EXPECT_TRUE(plot->visible);
    // Painted at once: the empty filter, magnitude curve on row 52.
    EXPECT_EQ(plot->log.back(), "update");
    ASSERT_EQ(plot->paints, 1);
    const auto calls = plot->lastCanvas.Calls();
    // With the empty filter, the curve collapses to a zero-length segment at 43,52, and at this
    // size the labels use a 5x4 font.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "segment 43,52 43,52"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "font 5x4 Times New Roman"), calls.end());

    // A filter selected while it is shown updates it in place.
    SelectFilter(WriteFilter("f.txt", "0.25\n0.5\n0.25\n"));
    EXPECT_EQ(m_ui.OpenPlotWindow(), plot);
    // The same window is reused, and the new filter costs exactly one more paint.
    EXPECT_EQ(plot->paints, 2);
    const CurveData& curves = Probe(m_dialog).GetFrequencyWnd()->GetData();
    EXPECT_NEAR(curves.GetCurve(1)[0], 0.0, 1e-9);

    // A second click destroys the window and clears the dialog's pointer. A third click builds a
    // new one in the same place.
    Click(kIdDisplayFilter);
    EXPECT_TRUE(plot->destroyed);
    EXPECT_EQ(Probe(m_dialog).GetFrequencyWnd(), nullptr);
    Click(kIdDisplayFilter);
    ASSERT_NE(m_ui.OpenPlotWindow(), nullptr);
    EXPECT_EQ(m_ui.OpenPlotWindow()->GetWindowRect().left, 50);
    // The destroyed window stays in FakeUi's list, hence two plot windows in all.
    EXPECT_EQ(m_ui.PlotWindows().size(), 2u);
}

TEST_F(FilterCommands, PlotWindowClosedAnywayIsCreatedAnewByTheNextUpdate) {
    Click(kIdDisplayFilter);
    FakeFrameWindow* plot = m_ui.OpenPlotWindow();
    // A close that does not come from Display Filter still clears the dialog's pointer. The next
    // plot update then has to create a fresh window.
    plot->CloseByUser();
    EXPECT_EQ(Probe(m_dialog).GetFrequencyWnd(), nullptr);
    Click(kIdClearFilter);
    EXPECT_NE(m_ui.OpenPlotWindow(), nullptr);
    EXPECT_NE(m_ui.OpenPlotWindow(), plot);
}

TEST_F(FilterCommands, PlotFollowsTheOuterSizeOfItsWindow) {
    Click(kIdDisplayFilter);
    FakeFrameWindow* plot = m_ui.OpenPlotWindow();
    // At 99 pixels wide nothing is drawn. At 600 by 400 the labels grow to an 8x7 font.
    plot->SetWindowRect({50, 50, 50 + 99, 50 + 250});  // too narrow: nothing drawn
    plot->Update();
    EXPECT_TRUE(plot->lastCanvas.Calls().empty());
    plot->SetWindowRect({50, 50, 50 + 600, 50 + 400});
    plot->Update();
    const auto calls = plot->lastCanvas.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "font 8x7 Times New Roman"), calls.end());
}

}  // namespace vellum
