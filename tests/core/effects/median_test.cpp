// SPDX-License-Identifier: MIT
#include "core/effects/median.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/filter/filter_engine.h"
#include "core/filter/plane_kernels.h"
#include "support/engine_fixtures.h"
#include "support/reference_kernels.h"

namespace vellum {

namespace {

// Builds one pixel per red value with green fixed at 7 and blue at 9, so the tests can see that a
// red-only filter leaves the other channels alone. Each value is cast to a byte, so it must lie in
// 0 to 255.
std::vector<Rgb> RedRow(const std::vector<int>& reds) {
    std::vector<Rgb> pixels;
    for (int r : reds) {
        pixels.push_back({static_cast<std::uint8_t>(r), 7, 9});
    }
    return pixels;
}

// Collects red bytes in the order AllPixels yields them, which the cases' after lists give as rows
// top first.
std::vector<int> Reds(const Bitmap& picture) {
    std::vector<int> reds;
    for (const Rgb& p : AllPixels(picture)) {
        reds.push_back(p.r);
    }
    return reds;
}

// One median case: before and after each hold width times height red bytes, horizontal picks rows
// over columns, and length is the window.
struct MedianCase {
    const char* what;
    int width, height;
    bool horizontal;
    int length;
    std::vector<int> before, after;  // red bytes, rows top first
};

// Worked examples of the clamped window: with window 5 on 0, 100, 100, 100, 100, pixel 0 sees
// indices -2 to 2 clamped to 0, 0, 0, 1, 2, that is 0, 0, 0, 100, 100, whose median is 0, so the
// line end survives. With window 33 on 3, 1, 2, pixel 0 sees 17 copies of 3, one 1 and 15 copies
// of 2; sorted, element 16 is 3, while pixels 1 and 2 get 2.
TEST(MedianFilter, RemovesOutliersAndKeepsLineEnds) {
    // A one-pixel-wide picture filtered along rows has windows made only of copies of that pixel,
    // so nothing changes.
    const MedianCase cases[] = {
        {"an isolated peak", 4, 1, true, 3, {10, 200, 10, 10}, {10, 10, 10, 10}},
        {"edges repeated twice", 5, 1, true, 5, {0, 100, 100, 100, 100}, {0, 100, 100, 100, 100}},
        {"along a column", 1, 4, false, 3, {10, 200, 10, 10}, {10, 10, 10, 10}},
        {"rows are independent", 3, 2, true, 3, {1, 9, 1, 200, 0, 200}, {1, 1, 1, 200, 200, 200}},
        {"columns are independent",
         2,
         3,
         false,
         3,
         {1, 200, 9, 0, 1, 200},
         {1, 200, 1, 200, 1, 200}},
        {"one pixel wide along rows", 1, 3, true, 33, {5, 250, 5}, {5, 250, 5}},
        {"a window longer than the line", 3, 1, true, 33, {3, 1, 2}, {3, 2, 2}},
    };
    for (const MedianCase& c : cases) {
        Bitmap picture = MakePicture(c.width, c.height, RedRow(c.before));
        RecordingProgressFactory progress;
        FilterEngine engine;
        engine.SetProgressFactory(&progress);
        engine.Attach(picture);
        // Only red is selected; the green and blue checks below depend on that.
        engine.SelectRGB(1, 0, 0);
        ASSERT_TRUE(engine.MedianFilter(c.length, c.horizontal)) << c.what;
        EXPECT_EQ(Reds(picture), c.after) << c.what;
        for (const Rgb& p : AllPixels(picture)) {
            EXPECT_EQ(p.g, 7) << c.what;
            EXPECT_EQ(p.b, 9) << c.what;
        }
        EXPECT_TRUE(AlphaUntouched(picture)) << c.what;
        // One progress step per filtered line: there are height rows when filtering along rows and
        // width columns otherwise.
        EXPECT_EQ(progress.events, ExpectedProgress(c.horizontal ? c.height : c.width)) << c.what;
    }
}

// 2 x 250 pixels with all three YUV planes selected: 250 rows in each of 3 planes give 750 lines
// of progress.
TEST(MedianFilter, ReportsProgressAcrossPlanes) {
    Bitmap picture = MakePicture(2, 250, std::vector<Rgb>(500, Rgb{1, 2, 3}));
    RecordingProgressFactory progress;
    FilterEngine engine;
    engine.SetProgressFactory(&progress);
    engine.Attach(picture);
    engine.SelectYUV(1, 1, 1);
    ASSERT_TRUE(engine.MedianFilter(3, true));
    EXPECT_EQ(progress.events, ExpectedProgress(750));

    progress.events.clear();
    // With no channel selected the filter still succeeds but reports no progress at all.
    engine.SelectRGB(0, 0, 0);
    ASSERT_TRUE(engine.MedianFilter(3, true));
    EXPECT_TRUE(progress.events.empty());
}

// Only Y is selected. U and V are copied after BuildPlanes and before the filter, so they must
// come out bit-equal, while Y must equal the reference median of its own copy.
TEST(MedianFilter, InYuvChangesOnlyTheSelectedPlanes) {
    Bitmap picture = MakePicture(4, 1, {{10, 20, 30}, {250, 20, 30}, {12, 200, 30}, {14, 20, 30}});
    FilterEngine engine;
    engine.Attach(picture);
    engine.SelectYUV(1, 0, 0);
    ASSERT_TRUE(engine.BuildPlanes());
    const std::vector<float> u(engine.GetPlane(1), engine.GetPlane(1) + 4);
    const std::vector<float> v(engine.GetPlane(2), engine.GetPlane(2) + 4);
    std::vector<float> y(engine.GetPlane(0), engine.GetPlane(0) + 4);
    ASSERT_TRUE(engine.MedianFilter(3, true));
    ReferenceMedianPlane(y, 4, 1, true, 3);
    EXPECT_EQ(std::vector<float>(engine.GetPlane(0), engine.GetPlane(0) + 4), y);
    EXPECT_EQ(std::vector<float>(engine.GetPlane(1), engine.GetPlane(1) + 4), u);
    EXPECT_EQ(std::vector<float>(engine.GetPlane(2), engine.GetPlane(2) + 4), v);
    // Pixel 1 holds the 250 outlier; its red byte must be the clamped red of the filtered Y with
    // the unchanged U and V.
    const auto rgb = ReferenceYuvToRgb(y[1], u[1], v[1]);
    EXPECT_EQ(PixelAt(picture, 1, 0).r, ClampToByte(static_cast<float>(rgb[0])));
}

// Each filtered line is checked twice: against the reference plane, and against sorting its
// clamped window directly and taking element window / 2. Windows run 3, 9, 15, 21, 27 and 33, all
// odd, so that element is the middle one.
TEST(MedianRowsAndColumns, MatchTheReferenceAndASortedWindow) {
    std::mt19937 random(4242);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    const int sizes[][2] = {{1, 1}, {7, 5}, {13, 1}, {1, 9}, {31, 17}};
    for (const auto& size : sizes) {
        const int width = size[0];
        const int height = size[1];
        for (int window = 3; window <= 33; window += 6) {
            for (bool horizontal : {true, false}) {
                std::vector<float> input(static_cast<std::size_t>(width) * height);
                for (float& v : input) {
                    // Rounding to multiples of 50 leaves only 41 possible values, so windows hold
                    // many equal samples.
                    v = std::round(value(random) / 50) * 50;  // many ties
                }
                std::vector<float> plane = input;
                std::vector<float> reference = input;
                LineBuffers buffers;
                // The line length is the width for rows and the height for columns, and the edge
                // is half the window; the third size equals the 2 * window scratch the MedianLine
                // test passes.
                ASSERT_TRUE(buffers.Allocate(horizontal ? width : height, window / 2, 2 * window));
                if (horizontal) {
                    MedianRows(plane.data(), width, 0, height, window, buffers);
                } else {
                    MedianColumns(plane.data(), width, height, 0, width, window, buffers);
                }
                ReferenceMedianPlane(reference, width, height, horizontal, window);
                ASSERT_EQ(plane, reference);
                const int length = horizontal ? width : height;
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const int i = horizontal ? x : y;
                        std::vector<float> sorted;
                        for (int t = -window / 2; t <= window / 2; ++t) {
                            // The same edge rule as the filter: indices past either end repeat the
                            // first or last sample.
                            const int j = std::clamp(i + t, 0, length - 1);
                            sorted.push_back(horizontal ? input[y * width + j]
                                                        : input[j * width + x]);
                        }
                        std::sort(sorted.begin(), sorted.end());
                        EXPECT_EQ(plane[y * width + x], sorted[window / 2]);
                    }
                }
            }
        }
    }
}

// Results are compared by their bits, because NaN never equals itself and -nan differs from nan
// only in its sign bit. Lengths run over every odd value from 3 to 33, the size of scratch.
TEST(MedianOf, WindowsWithNanGiveWhatTheExchangeSortGives) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::mt19937 random(99);
    std::uniform_int_distribution<int> pick(0, 5);
    const float choices[] = {nan, -nan, inf, -inf, 1.5f, -2.0f};
    float scratch[33];
    for (int round = 0; round < 2000; ++round) {
        const int length = 3 + 2 * (round % 16);
        std::vector<float> window(length);
        for (float& v : window) {
            v = choices[pick(random)];
        }
        const float got = MedianOf(window.data(), length, scratch);
        const float want = ReferenceExchangeSortMedian(window);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want));
    }
    // A NaN stops the exchanges around it: 3, NaN, 1 stays as it is.
    const float stuck[] = {3.0f, nan, 1.0f};
    EXPECT_TRUE(std::isnan(MedianOf(stuck, 3, scratch)));
    // With NaN first, 3 and 1 can still be exchanged, giving NaN, 1, 3, whose middle is 1.
    const float leading[] = {nan, 3.0f, 1.0f};
    EXPECT_EQ(MedianOf(leading, 3, scratch), 1.0f);
}

TEST(MedianLine, MatchesTheExchangeSortBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Signed zeros are equal but not the same bits; NaN only now and then,
    // so that windows with and without it follow each other.
    const float values[] = {-0.0f, 0.0f, 1.0f, 1.0f, -3.0f, 2.5f, inf, -inf, nan, -nan};
    std::mt19937 random(7);
    // The weights sum to 20.6, so each sample is a NaN of either sign about 3% of the time.
    std::discrete_distribution<int> pick({4, 4, 3, 3, 2, 2, 1, 1, 0.3, 0.3});
    // Lengths include lines shorter than the window, and window 1, where the median is the sample
    // itself.
    for (int length : {1, 2, 5, 17, 40}) {
        for (int window : {1, 3, 5, 9, 33}) {
            for (int round = 0; round < 20; ++round) {
                std::vector<float> line(length);
                for (float& v : line) {
                    v = values[pick(random)];
                }
                // ExtendLine pads window / 2 samples at each end, so output i reads extended
                // elements i to i + window - 1, the slice the reference sorts below.
                std::vector<float> extended(length + 2 * (window / 2));
                std::vector<float> out(length);
                std::vector<float> scratch(2 * window);
                ExtendLine(line.data(), 1, length, window / 2, extended.data());
                MedianLine(extended.data(), out.data(), length, window, scratch.data());
                for (int i = 0; i < length; ++i) {
                    const std::vector<float> w(extended.begin() + i, extended.begin() + i + window);
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(out[i]),
                              std::bit_cast<std::uint32_t>(ReferenceExchangeSortMedian(w)))
                        << "length " << length << ", window " << window << ", output " << i;
                }
            }
        }
    }
}

}  // namespace

}  // namespace vellum
