// SPDX-License-Identifier: MIT
#include "core/response/plot_painting.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/response/curve_data.h"
#include "core/response/frequency_response.h"
#include "support/recorders.h"

namespace {

using Segment = RecordingCanvas::Segment;
using Text = RecordingCanvas::Text;

// A filter's response with the update's parameters, as the plot window holds it.
struct Plot {
    ResponseBuffers buffers;
    CurveData data;

    // The computation's messages go to a local recorder and are dropped; these tests only look at
    // drawing.
    explicit Plot(const std::vector<double>& coefficients) {
        RecordingMessages messages;
        ComputeResponse(coefficients.data(), static_cast<int>(coefficients.size()), buffers,
                        messages);
        SetPlotCurves(buffers, data);
    }
    // Each call paints onto a fresh canvas, so two paints of one Plot can be compared log for log.
    RecordingCanvas Paint(int width, int height) {
        RecordingCanvas canvas;
        PaintFrequencyPlot(data, width, height, canvas);
        return canvas;
    }
};

// These are the pixel rows of the seven y ticks of each curve in a 350 by 250 window. The first
// and last rows are the top and bottom of that curve's area, as the axis segments below show.
const int kRowsMagnitude[] = {13, 26, 39, 52, 65, 78, 92};
const int kRowsPhase[] = {118, 131, 144, 157, 170, 183, 197};
// Added to a tick's row to give the y of its label.
const int kLabelOffsets[] = {2, 1, 1, 1, 0, 0, 0};
// The nine x tick columns lie 33 pixels apart, from the left axis at 43 to the right end at 307.
const int kColumns[] = {43, 76, 109, 142, 175, 208, 241, 274, 307};

TEST(PaintFrequencyPlot, InitialWindowLayout) {
    Plot plot({});
    const RecordingCanvas canvas = plot.Paint(350, 250);

    EXPECT_EQ(canvas.fonts, std::vector<std::string>{"5x4 Times New Roman"});
    // Axes and baselines first, then two curves of 1024 points, the font, the
    // ticks with their labels, the old font back, and the axes again.
    const std::string axes = "ssss";
    const std::string curves(2 * 1024, 's');
    // Each y tick logs two segments and its label: a short mark from 41 to 45 and a grid line from
    // 45 to 307. Each x tick logs a mark and a grid line in both curve areas, then one label.
    std::string ticks;
    for (int i = 0; i < 14; ++i) {
        ticks += "sst";
    }
    for (int k = 0; k < 9; ++k) {
        ticks += "sssst";
    }
    // The axes are drawn again at the end, so on the canvas they lie over the curves and the grid.
    EXPECT_EQ(canvas.log, axes + curves + "f" + ticks + "r" + axes);

    const std::vector<Segment> expectedAxes = {
        {43, 13, 43, 92}, {43, 13, 307, 13}, {43, 118, 43, 197}, {43, 157, 307, 157}};
    const std::vector<Segment> firstAxes(canvas.segments.begin(), canvas.segments.begin() + 4);
    // The first four and the last four segments must be the same vertical axis and baseline of
    // each curve.
    const std::vector<Segment> lastAxes(canvas.segments.end() - 4, canvas.segments.end());
    EXPECT_EQ(firstAxes, expectedAxes);
    EXPECT_EQ(lastAxes, expectedAxes);

    for (int i = 0; i < 7; ++i) {
        for (int row : {kRowsMagnitude[i], kRowsPhase[i]}) {
            EXPECT_TRUE(canvas.Has({41, row, 45, row})) << row;
            EXPECT_TRUE(canvas.Has({45, row, 307, row})) << row;
        }
        EXPECT_EQ(canvas.texts[i].x, 2);
        EXPECT_EQ(canvas.texts[i].y, kRowsMagnitude[i] + kLabelOffsets[i]);
        EXPECT_EQ(canvas.texts[7 + i].x, 2);
        EXPECT_EQ(canvas.texts[7 + i].y, kRowsPhase[i] + kLabelOffsets[i]);
    }
    for (int x : kColumns) {
        // For each column, curve 1 gets a mark from 12 to 14 across its top and a grid line from
        // its bottom row 92 up to 13. Curve 2 gets the same around its baseline 157 and from 197
        // up to 118.
        EXPECT_TRUE(canvas.Has({x, 12, x, 14})) << x;
        EXPECT_TRUE(canvas.Has({x, 92, x, 13})) << x;
        EXPECT_TRUE(canvas.Has({x, 156, x, 158})) << x;
        EXPECT_TRUE(canvas.Has({x, 197, x, 118})) << x;
    }
    // Texts 0..6 label curve 1 and 7..13 label curve 2. The rest are the x labels, at row 94 just
    // under curve 1, with their x stepping by 31.
    const std::vector<Text> xLabels(canvas.texts.begin() + 14, canvas.texts.end());
    // The x labels run from 0 to 0.5 in steps of 0.0625, each printed by FormatPlotValue in eight
    // columns.
    const std::vector<Text> expectedXLabels = {
        {41, 94, "    0.00"},  {72, 94, "   0.062"},  {103, 94, "    0.12"},
        {134, 94, "    0.19"}, {165, 94, "    0.25"}, {196, 94, "    0.31"},
        {227, 94, "    0.37"}, {258, 94, "    0.44"}, {289, 94, "    0.50"},
    };
    EXPECT_EQ(xLabels, expectedXLabels);
}

TEST(PaintFrequencyPlot, EmptyFilterRangesAreWidenedAndWrittenBack) {
    Plot plot({});
    const RecordingCanvas canvas = plot.Paint(350, 250);
    const CurveParameters& p = plot.data.Parameters();
    // Both automatic ranges were degenerate, since every phase is 0 and every magnitude is -240
    // dB. Each range is widened by 0.1 on either side and stored back in the parameters.
    EXPECT_EQ(p.yMin2, -0.1);
    EXPECT_EQ(p.yMax2, 0.1);
    EXPECT_NEAR(p.yMin1, -240.1, 1e-9);
    EXPECT_NEAR(p.yMax1, -239.9, 1e-9);

    // The magnitude curve lies on row 52, the phase on its baseline 157.
    for (int i = 4; i < 4 + 1024; ++i) {
        ASSERT_EQ(canvas.segments[i].y1, 52) << i;
        ASSERT_EQ(canvas.segments[i].y2, 52) << i;
        ASSERT_EQ(canvas.segments[1024 + i].y2, 157) << i;
    }
    EXPECT_EQ(canvas.texts[0].text, " -239.90");
    EXPECT_EQ(canvas.texts[6].text, " -240.10");
    // The phase labels step down by about 0.2 / 6 ≈ 0.033 across the widened range from -0.1 to
    // 0.1.
    const char* phaseLabels[] = {"   0.099", "   0.066", "   0.033", "    0.00",
                                 "  -0.033", "  -0.066", "   -0.10"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(canvas.texts[7 + i].text, phaseLabels[i]);
    }

    // A second paint keeps the written-back ranges.
    const RecordingCanvas again = plot.Paint(350, 250);
    // The stored ranges are no longer degenerate, so the second paint draws the same segments.
    // yMax2 is still 0.1, not 0.2.
    EXPECT_EQ(again.segments, canvas.segments);
    EXPECT_EQ(p.yMax2, 0.1);
}

TEST(PaintFrequencyPlot, WideAndTallWindowsCapTheMargins) {
    Plot plot({0.25, 0.5, 0.25});
    // At 560 by 360 the margins have reached their limits: the left margin is 70 and the top is
    // 20, as the first segments show.
    const RecordingCanvas canvas = plot.Paint(560, 360);
    EXPECT_EQ(canvas.fonts, std::vector<std::string>{"8x7 Times New Roman"});
    // left 70, right 490, P 320, T 20: curve 1 spans rows 20 .. 140.
    EXPECT_EQ(canvas.segments[0], (Segment{70, 20, 70, 140}));
    EXPECT_EQ(canvas.segments[2].x1, 70);
    // Curve 2's area starts at row 180, forty rows under curve 1's bottom at 140.
    EXPECT_EQ(canvas.segments[2].y1, 180);
    // The labels start at x 3, where the smaller window used 2.
    EXPECT_EQ(canvas.texts[0].x, 3);
}

TEST(PaintFrequencyPlot, DrawsNothingWhenTooSmallOrBothCurvesHidden) {
    struct Case {
        int width, height;
        bool drawn;
    };
    // The smallest drawn window is 100 by 150; one pixel less in either direction leaves the
    // canvas empty, not even axes.
    const Case cases[] = {{99, 250, false}, {350, 149, false}, {100, 150, true}};
    for (const Case& c : cases) {
        Plot plot({0.25, 0.5, 0.25});
        EXPECT_EQ(plot.Paint(c.width, c.height).log.empty(), !c.drawn)
            << c.width << " x " << c.height;
    }
    Plot hidden({0.25, 0.5, 0.25});
    hidden.data.Parameters().kind1 = CurveKind::kNone;
    hidden.data.Parameters().kind2 = CurveKind::kNone;
    EXPECT_TRUE(hidden.Paint(350, 250).log.empty());

    CurveData neverSet;  // painted before any data or parameters
    RecordingCanvas canvas;
    // A CurveData that never got data or parameters must also leave the canvas empty.
    PaintFrequencyPlot(neverSet, 350, 250, canvas);
    EXPECT_TRUE(canvas.log.empty());
}

TEST(PaintFrequencyPlot, AnInvertedFixedRangeStopsPartWay) {
    Plot plot({0.25, 0.5, 0.25});
    // The arguments follow the fields of CurveParameters: unit mode, x scale, both kinds,
    // logarithmic x, dB1, dB2, first and last index, then yMin1, yMax1, yMin2 and yMax2. Here
    // curve 2 gets the inverted range from 1 to -1.
    plot.data.SetParameters(0, 0.5, CurveKind::kMagnitude, CurveKind::kPhase, 0, 1, 0, 0, 1023, 0,
                            0, 1.0, -1.0);
    const RecordingCanvas second = plot.Paint(350, 250);
    EXPECT_EQ(second.log, "ss");  // curve 1's axes stay
    EXPECT_EQ(second.segments[0], (Segment{43, 13, 43, 92}));

    // Now curve 1's range is inverted, from 2 down to 1, and painting stops before its first
    // segment.
    plot.data.SetParameters(0, 0.5, CurveKind::kMagnitude, CurveKind::kPhase, 0, 1, 0, 0, 1023, 2.0,
                            1.0, 0, 0);
    EXPECT_TRUE(plot.Paint(350, 250).log.empty());
}

TEST(PaintFrequencyPlot, OneCurveTakesTheWholeHeight) {
    // Curve 1 is hidden and then curve 2; either way the other curve is drawn alone.
    for (int hidden : {1, 2}) {
        Plot plot({0.25, 0.5, 0.25});
        (hidden == 1 ? plot.data.Parameters().kind1 : plot.data.Parameters().kind2) =
            CurveKind::kNone;
        const RecordingCanvas canvas = plot.Paint(350, 250);
        // The lone curve's area spans rows 13..197, the height both areas shared before.
        EXPECT_EQ(canvas.segments[0], (Segment{43, 13, 43, 197})) << hidden;
        EXPECT_EQ(canvas.texts.back().y, 199) << hidden;  // label row: bottom + h − 3
        // Only one curve's two axis segments and its 1024 segments come before the font, so no
        // second axes are drawn.
        EXPECT_EQ(canvas.log.substr(0, 2 + 1024 + 1), "ss" + std::string(1024, 's') + "f");
    }
}

TEST(PaintFrequencyPlot, FixedPositiveRangeSitsOnTheBottom) {
    // Four values give four points, at columns 43, 131, 219 and 307, a third of 264 pixels apart.
    std::vector<double> re = {2.0, 5.0, 0.0, 1.0}, im(4, 0.0);
    CurveData data;
    data.SetData(re.data(), im.data(), 4);
    data.SetParameters(2, 1.0, CurveKind::kReal, CurveKind::kImaginary, 0, 0, 0, 0, 3, 1.0, 3.0, 0,
                       0);
    data.ComputeCurves();
    RecordingCanvas canvas;
    PaintFrequencyPlot(data, 350, 250, canvas);
    // scale 79 / 2 = 39.5; values are clamped to 1 .. 3 and measured from 1.
    EXPECT_EQ(canvas.segments[1], (Segment{43, 92, 307, 92}));
    // The curve opens with a zero-length segment at its first point: the value 2 maps to 92 - (2 -
    // 1)·39.5 = 52.5, drawn at 53.
    EXPECT_EQ(canvas.segments[4], (Segment{43, 53, 43, 53}));
    // The value 5 is clamped to 3 and lands on the top row, 92 - 79 = 13.
    EXPECT_EQ(canvas.segments[5], (Segment{43, 53, 131, 13}));
    // The value 0 is clamped to 1 and lands on the bottom row 92.
    EXPECT_EQ(canvas.segments[6], (Segment{131, 13, 219, 92}));
    EXPECT_EQ(canvas.segments[7], (Segment{219, 92, 307, 92}));
    EXPECT_EQ(canvas.texts[6].text, "    1.00");  // the bottom tick reads y minimum
    EXPECT_EQ(canvas.texts[0].text, "    3.00");
    // x unit mode 2 labels the index itself.
    EXPECT_EQ(canvas.texts.back().text, "    3.00");
}

TEST(PaintFrequencyPlot, EqualIndicesMeanTheWholeCurve) {
    Plot plot({0.25, 0.5, 0.25});
    // Equal first and last indices are taken as the whole curve, and the painter writes 0 and 1024
    // back.
    plot.data.Parameters().firstIndex = 7;
    plot.data.Parameters().lastIndex = 7;
    const RecordingCanvas canvas = plot.Paint(350, 250);
    EXPECT_EQ(plot.data.Parameters().firstIndex, 0);
    EXPECT_EQ(plot.data.Parameters().lastIndex, 1024);
    // Index 1024 lies beyond the curve and is drawn at value 0 on the baseline.
    const Segment& lastOfCurve2 = canvas.segments[4 + 2 * 1025 - 1];
    EXPECT_EQ(lastOfCurve2.x2, 307);
    EXPECT_EQ(lastOfCurve2.y2, canvas.segments[3].y1);
}

TEST(PaintFrequencyPlot, LogarithmicColumns) {
    Plot plot({0.25, 0.5, 0.25});
    plot.data.Parameters().logarithmicX = 1;
    const RecordingCanvas canvas = plot.Paint(350, 250);
    // xs = 263 / log10(1023): index 1 lands one pixel right of the axis, 10 at 43 + 88.
    EXPECT_EQ(canvas.segments[4].x2, 43);
    EXPECT_EQ(canvas.segments[5].x2, 44);
    EXPECT_EQ(canvas.segments[14].x2, 131);
    // The first x label is below a tenth, so it is printed in general form rather than with two
    // decimals.
    EXPECT_EQ(canvas.texts[14].text, " 0.00048");
    EXPECT_EQ(canvas.texts.back().text, "    0.50");
}

TEST(PaintFrequencyPlot, NonFiniteValuesStayInsideSaneCoordinates) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The real part holds not-a-number, both infinities and the largest finite magnitudes. The
    // phase comes from these paired with mixed imaginary parts, and curve 1 is the real part in
    // decibels.
    std::vector<double> re = {nan, inf, -inf, 1e308, -1e308}, im = {1.0, nan, 0.0, inf, 2.0};
    struct Range {
        double yMin, yMax;
    };
    // The cases are an automatic range, a range near the double limits, an infinite range and one
    // only 1e-300 wide.
    const Range ranges[] = {{0, 0}, {-1e308, 1e308}, {-inf, inf}, {1e-300, 2e-300}};
    for (const Range& range : ranges) {
        for (int logarithmic : {0, 1}) {
            CurveData data;
            data.SetData(re.data(), im.data(), 5);
            // Indices -3..9 reach past both ends of the five values.
            data.SetParameters(1, 0.0, CurveKind::kReal, CurveKind::kPhase, logarithmic, 1, 0, -3,
                               9, range.yMin, range.yMax, 0, 0);
            data.ComputeCurves();
            RecordingCanvas canvas;
            PaintFrequencyPlot(data, 400, 300, canvas);
            for (const Segment& s : canvas.segments) {
                for (int v : {s.x1, s.y1, s.x2, s.y2}) {
                    // Every coordinate must stay within 1 << 24 plus the window width of 400,
                    // whatever the values or the range.
                    ASSERT_LE(std::abs(v), (1 << 24) + 400);
                }
            }
        }
    }
}

TEST(FormatPlotValue, FixedBetweenATenthAndTenThousandOtherwiseGeneral) {
    struct Case {
        double value;
        const char* text;
    };
    // Values just above a tenth up to 9999.98, and zero, print fixed with two decimals. A tenth
    // itself, smaller values and 9999.99 or more print in general form with two significant
    // digits. Output is right-aligned in eight columns, or wider when longer, as -12345 shows.
    const Case cases[] = {
        {0.0, "    0.00"},     {0.25, "    0.25"},     {-0.10127, "   -0.10"},
        {0.1, "     0.1"},     {-0.1, "    -0.1"},     {0.1000001, "    0.10"},
        {0.0987, "   0.099"},  {1e-5, "  1e-005"},     {9999.98, " 9999.98"},
        {9999.99, "  1e+004"}, {-9999.99, " -1e+004"}, {-12345.0, "-1.2e+004"},
        {-239.9, " -239.90"},  {1e300, "  1e+300"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatPlotValue(c.value), c.text) << c.value;
    }
    // A German numeric locale writes a decimal comma, yet the output must keep the point. If that
    // locale is missing, setlocale returns null and the checks run under the current locale.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(FormatPlotValue(0.25), "    0.25");
    EXPECT_EQ(FormatPlotValue(0.062), "   0.062");
    // The locale is reset to C only when it was actually switched.
    if (german) {
        std::setlocale(LC_NUMERIC, "C");
    }
}

}  // namespace
