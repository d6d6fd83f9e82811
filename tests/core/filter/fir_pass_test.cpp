// SPDX-License-Identifier: MIT
#include "core/filter/fir_pass.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/filter/filter_engine.h"
#include "core/filter/plane_kernels.h"
#include "support/engine_fixtures.h"
#include "support/engine_probe.h"
#include "support/kernel_paths_cases.h"
#include "support/reference_kernels.h"

namespace vellum {

namespace {

// A 5 x 3 picture whose red bytes all differ, so any shift shows.
Bitmap MakeRamp() {
    // v = 10y + x * x + 1 gives rows 1, 2, 5, 10, 17, then 11, 12, 15, 20, 27, then 21, 22, 25,
    // 30, 37; green is 2v and blue 255 - v, all within a byte.
    std::vector<Rgb> pixels;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const int v = 10 * y + x * x + 1;
            pixels.push_back({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(2 * v),
                              static_cast<std::uint8_t>(255 - v)});
        }
    }
    return MakePicture(5, 3, pixels);
}

// Copies the whole plane, width times height floats, so it can be compared after the engine
// changes it.
std::vector<float> PlaneCopy(const FilterEngine& engine, int plane) {
    const float* p = engine.GetPlane(plane);
    return std::vector<float>(p, p + engine.GetWidth() * engine.GetHeight());
}

struct FirCase {
    const char* what;
    std::vector<double> taps;
    bool horizontal;
    // Expected red plane sample at (x, y) from the red byte r(x, y) of the
    // ramp, indices clamped into the picture.
    std::function<float(const std::function<float(int, int)>& r, int x, int y)> expected;
};

// Tap t reads index i - n / 2 + t, clamped. For 1, 0, 0 that is i - 1, a shift by one; four taps
// read i - 2 to i + 1; with 11 taps, tap 8 reads y + 3, which on a 3-row picture clamps to row 2
// for every y.
TEST(ApplyFIR, FiltersAlongRowsAndColumnsWithRepeatedEdges) {
    const FirCase cases[] = {
        {"0 1 0 along rows", {0, 1, 0}, true, [](auto& r, int x, int y) { return r(x, y); }},
        {"0 1 0 along columns", {0, 1, 0}, false, [](auto& r, int x, int y) { return r(x, y); }},
        {"1 0 0 moves rows right",
         {1, 0, 0},
         true,
         [](auto& r, int x, int y) { return r(x - 1, y); }},
        {"1 0 0 moves columns down",
         {1, 0, 0},
         false,
         [](auto& r, int x, int y) { return r(x, y - 1); }},
        {"four taps of 0.25",
         {0.25, 0.25, 0.25, 0.25},
         true,
         [](auto& r, int x, int y) {
             return (r(x - 2, y) + r(x - 1, y) + r(x, y) + r(x + 1, y)) / 4;
         }},
        {"four taps of 0.25 along columns",
         {0.25, 0.25, 0.25, 0.25},
         false,
         [](auto& r, int x, int y) {
             return (r(x, y - 2) + r(x, y - 1) + r(x, y) + r(x, y + 1)) / 4;
         }},
        {"a filter longer than the line",
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
         false,
         [](auto& r, int x, int y) { return r(x, y + 3); }},
    };
    for (const FirCase& c : cases) {
        Bitmap picture = MakeRamp();
        Bitmap original = MakeRamp();
        const auto red = [&](int x, int y) {
            return static_cast<float>(
                PixelAt(original, std::clamp(x, 0, 4), std::clamp(y, 0, 2)).r);
        };
        FilterEngine engine;
        engine.Attach(picture);
        engine.SelectRGB(1, 0, 0);
        // Erase is off, and the last two numbers weigh the old byte and the filtered plane; 0 and
        // 1 write the filtered plane alone, as the blend test further down shows with 0.25 and
        // 0.75.
        ASSERT_TRUE(engine.ApplyFIR(c.taps.data(), static_cast<int>(c.taps.size()), c.horizontal,
                                    false, 0, 1));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const float want = c.expected(red, x, y);
                // The plane keeps the unclamped float; only the byte written back is clamped.
                EXPECT_EQ(engine.GetPlane(0)[y * 5 + x], want)
                    << c.what << " at " << x << ", " << y;
                EXPECT_EQ(PixelAt(picture, x, y).r, ClampToByte(want)) << c.what;
                // Green is not selected and must keep its original byte.
                EXPECT_EQ(PixelAt(picture, x, y).g, PixelAt(original, x, y).g) << c.what;
            }
        }
        EXPECT_TRUE(AlphaUntouched(picture));
    }
}

// Every sample read, edges included, is 10, so each output is 7 x 0.1 x 10 = 7 in all three
// planes; 0.1 is not exact in binary, hence the tolerance.
TEST(ApplyFIR, ConstantLineShorterThanTheFilterGetsTheGain) {
    Bitmap picture = MakePicture(2, 1, {{10, 10, 10}, {10, 10, 10}});
    FilterEngine engine;
    engine.Attach(picture);
    engine.SelectRGB(1, 1, 1);
    const std::vector<double> taps(7, 0.1);
    ASSERT_TRUE(engine.ApplyFIR(taps.data(), 7, true, false, 0, 1));
    for (int p = 0; p < 3; ++p) {
        EXPECT_NEAR(engine.GetPlane(p)[0], 7.0f, 1e-5f);
        EXPECT_NEAR(engine.GetPlane(p)[1], 7.0f, 1e-5f);
    }
}

// With no taps the planes keep the values built from the picture, and weights 1 and 1 add old byte
// and plane: 100 + 100 = 200, 200 + 200 = 400 clamped to 255, 1 + 1 = 2. A two-tap filter then
// writes the unfiltered planes back with weight 1, restoring the picture, and neither call reports
// progress.
TEST(ApplyFIR, WithoutCoefficientsOnlyComposes) {
    Bitmap picture = MakePicture(2, 1, {{100, 200, 0}, {1, 2, 3}});
    RecordingProgressFactory progress;
    FilterEngine engine;
    engine.SetProgressFactory(&progress);
    engine.Attach(picture);
    engine.SelectRGB(1, 1, 1);
    const double two[] = {1, 1};
    ASSERT_TRUE(engine.ApplyFIR(nullptr, 0, true, false, 1, 1));
    EXPECT_EQ(AllPixels(picture), (std::vector<Rgb>{{200, 255, 0}, {2, 4, 6}}));
    ASSERT_TRUE(engine.ApplyFIR(two, 2, true, false, 0, 1));
    EXPECT_EQ(AllPixels(picture), (std::vector<Rgb>{{100, 200, 0}, {1, 2, 3}}));
    EXPECT_TRUE(progress.events.empty());
}

TEST(ApplyFIR, EraseUncheckedZeroesTheOtherPlanes) {
    const double shift[] = {1, 0, 0};
    Bitmap picture = MakePicture(2, 1, {{200, 100, 50}, {90, 80, 70}});
    FilterEngine engine;
    engine.Attach(picture);
    engine.SelectRGB(1, 0, 0);
    // Shift 1, 0, 0 moves red right by one: pixel 1 gets 200 from pixel 0, and pixel 0 keeps 200
    // through the repeated edge. Green and blue are not selected and, with erase on, become 0.
    ASSERT_TRUE(engine.ApplyFIR(shift, 3, true, true, 0, 1));
    EXPECT_EQ(AllPixels(picture), (std::vector<Rgb>{{200, 0, 0}, {200, 0, 0}}));

    // In YUV with only Y the colour goes: red = Y, green = Y, blue = 0.998 Y.
    const double identity[] = {0, 1, 0};
    Bitmap second = MakePicture(2, 1, {{200, 100, 50}, {255, 255, 255}});
    FilterEngine yuv;
    yuv.Attach(second);
    yuv.SelectYUV(1, 0, 0);
    // A vertical filter on a one-row picture: every tap reads that single row through the clamped
    // edge, so the identity taps leave Y unchanged.
    ASSERT_TRUE(yuv.ApplyFIR(identity, 3, false, true, 0, 1));
    EXPECT_EQ(AllPixels(second), (std::vector<Rgb>{{124, 124, 123}, {255, 255, 254}}));
    for (int x = 0; x < 2; ++x) {
        // U and V were erased to 0, so red and blue follow from Y alone.
        const double y = yuv.GetPlane(0)[x];
        const Rgb p = PixelAt(second, x, 0);
        EXPECT_EQ(p.r, ClampToByte(static_cast<float>(y)));
        EXPECT_EQ(p.b, ClampToByte(static_cast<float>(0.998 * y)));
        EXPECT_EQ(yuv.GetPlane(1)[x], 0.0f);
        EXPECT_EQ(yuv.GetPlane(2)[x], 0.0f);
    }
}

TEST(ApplyFIR, SecondPassFiltersTheUnclampedPlanes) {
    // Worked numbers: at x = 2 the first pass gives -0 + 3 x 255 - 255 = 510, and x = 1 gives
    // -255. The second pass reads those unclamped values, so x = 2 gives 255 + 1530 - 510 = 1275,
    // where a pass over the clamped bytes would give 510 again.
    const std::vector<double> sharpen = {-1, 3, -1};
    Bitmap picture =
        MakePicture(6, 1, {{0, 0, 0}, {0, 0, 0}, {255, 0, 0}, {255, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    std::vector<float> expected = {0, 0, 255, 255, 0, 0};
    FilterEngine engine;
    engine.Attach(picture);
    engine.SelectRGB(1, 0, 0);

    ASSERT_TRUE(engine.ApplyFIR(sharpen.data(), 3, true, false, 0, 1));
    // ReferenceFirPlane updates expected in place, so after the second call it holds two passes.
    ReferenceFirPlane(expected, 6, 1, true, sharpen);
    EXPECT_EQ(PlaneCopy(engine, 0), expected);
    EXPECT_EQ(engine.GetPlane(0)[2], 510.0f);
    EXPECT_EQ(PixelAt(picture, 2, 0).r, 255);

    ASSERT_TRUE(engine.ApplyFIR(sharpen.data(), 3, true, false, 0, 1));
    ReferenceFirPlane(expected, 6, 1, true, sharpen);
    EXPECT_EQ(PlaneCopy(engine, 0), expected);
    EXPECT_EQ(engine.GetPlane(0)[2], 1275.0f);
}

// lines is the number of filtered lines across all selected planes.
struct ProgressCase {
    const char* what;
    int width, height;
    bool horizontal;
    int channels[3];
    int count;
    long long lines;  // -1: no progress at all
};

TEST(ApplyFIR, ReportsProgressEveryHundredLines) {
    // Lines count once per selected plane: 250 rows in 3 planes give 750, 150 rows in 2 planes
    // give 300, 10 rows in 3 planes give 30. No channel, or only two coefficients, gives no
    // events.
    const ProgressCase cases[] = {
        {"250 rows, three planes", 1, 250, true, {1, 1, 1}, 3, 750},
        {"250 columns, three planes", 250, 1, false, {1, 1, 1}, 3, 750},
        {"two planes of 150 rows", 2, 150, true, {0, 1, 1}, 3, 300},
        {"fewer than 100 lines", 3, 10, true, {1, 1, 1}, 5, 30},
        {"no channel", 3, 10, true, {0, 0, 0}, 3, -1},
        {"two coefficients", 3, 10, true, {1, 1, 1}, 2, -1},
    };
    for (const ProgressCase& c : cases) {
        Bitmap picture =
            MakePicture(c.width, c.height, std::vector<Rgb>(c.width * c.height, Rgb{1, 2, 3}));
        RecordingProgressFactory progress;
        FilterEngine engine;
        engine.SetProgressFactory(&progress);
        engine.Attach(picture);
        engine.SelectRGB(c.channels[0], c.channels[1], c.channels[2]);
        const std::vector<double> taps(c.count, 0.2);
        ASSERT_TRUE(engine.ApplyFIR(taps.data(), c.count, c.horizontal, false, 0, 1));
        const std::vector<std::string> expected =
            c.lines < 0 ? std::vector<std::string>{} : ExpectedProgress(c.lines);
        EXPECT_EQ(progress.events, expected) << c.what;
    }
    // These pin ExpectedProgress itself: 750 lines give range 0 7 and positions 0 to 7 after
    // create, range and show, while 30 lines give range 0 0 and a single position 0 before
    // destroy.
    EXPECT_EQ(ExpectedProgress(750).at(1), "range 0 7");
    EXPECT_EQ(ExpectedProgress(750).at(10), "pos 7");
    EXPECT_EQ(ExpectedProgress(30),
              (std::vector<std::string>{"create", "range 0 0", "show", "pos 0", "destroy"}));
}

// Built without contraction, the first tap's product and the sum are rounded
// apart; a fused multiply-add gives 1.0000001f here.
TEST(FirLine, RoundsTheProductBeforeTheSum) {
    const float extended[] = {1.0f, 1.6369616985321045f};
    const double taps[] = {1.0, 3.641175290775684e-08};
    float out[1] = {};
    FirLine(extended, out, 1, taps, 2);
    EXPECT_EQ(out[0], 1.0f);
}

std::vector<float> RandomPlane(std::mt19937& random, int width, int height) {
    // Width times height is formed in size_t before the vector is sized; values lie in -300 to
    // 300.
    std::uniform_real_distribution<float> value(-300.0f, 300.0f);
    std::vector<float> plane(static_cast<std::size_t>(width) * height);
    for (float& v : plane) {
        v = value(random);
    }
    return plane;
}

// The filter by its definition, in long double: a check on the reference.
long double DirectSum(const std::vector<float>& plane, int width, int height, bool horizontal,
                      const std::vector<double>& taps, int x, int y, long double& magnitude) {
    // Tap t reads index i - n / 2 + t clamped into the line, the alignment the other tests show.
    // magnitude sums the absolute products, which bounds the rounding error of the float filter.
    const int n = static_cast<int>(taps.size());
    const int length = horizontal ? width : height;
    const int i = horizontal ? x : y;
    long double sum = 0;
    magnitude = 0;
    for (int t = 0; t < n; ++t) {
        const int j = std::clamp(i - n / 2 + t, 0, length - 1);
        const float s = horizontal ? plane[y * width + j] : plane[j * width + x];
        sum += static_cast<long double>(taps[t]) * s;
        magnitude += std::fabs(static_cast<long double>(taps[t]) * s);
    }
    return sum;
}

// Exact equality with the reference, then closeness to the long double sum. Tap counts include
// even ones and 63, longer than most of the lines.
TEST(FilterRowsAndColumns, MatchTheReferenceOnRandomPlanes) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> tap(-1.0, 1.0);
    const int sizes[][2] = {{1, 1}, {7, 5}, {13, 1}, {1, 9}, {31, 17}, {3, 64}};
    const int counts[] = {3, 4, 5, 15, 63};
    for (const auto& size : sizes) {
        const int width = size[0];
        const int height = size[1];
        for (int count : counts) {
            std::vector<double> taps(count);
            for (double& t : taps) {
                t = tap(random);
            }
            for (bool horizontal : {true, false}) {
                const std::vector<float> input = RandomPlane(random, width, height);
                std::vector<float> plane = input;
                std::vector<float> reference = input;
                LineBuffers buffers;
                // Line length, and an edge of count / 2 samples.
                ASSERT_TRUE(buffers.Allocate(horizontal ? width : height, count / 2));
                if (horizontal) {
                    FilterRows(plane.data(), width, 0, height, taps.data(), count, buffers);
                } else {
                    FilterColumns(plane.data(), width, height, 0, width, taps.data(), count,
                                  buffers);
                }
                ReferenceFirPlane(reference, width, height, horizontal, taps);
                ASSERT_EQ(plane, reference) << width << " x " << height << ", " << count;
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        long double magnitude = 0;
                        const long double want =
                            DirectSum(input, width, height, horizontal, taps, x, y, magnitude);
                        // 2^-23 is the float epsilon; scaled by the absolute sum and the tap count
                        // it bounds the error, and 1e-30 keeps the bound positive when every
                        // product is 0.
                        const long double tolerance = magnitude * count * 0x1p-23L + 1e-30L;
                        EXPECT_NEAR(static_cast<double>(plane[y * width + x]),
                                    static_cast<double>(want), static_cast<double>(tolerance));
                    }
                }
            }
        }
    }
}

// Red and blue are selected, green is not. Planes are copied after BuildPlanes and before the
// filter, so the reference filters the same starting values and green's plane must come out
// unchanged.
TEST(ApplyFIR, MatchesTheReferenceOnEverySelectedPlane) {
    std::mt19937 random(777);
    std::uniform_int_distribution<int> byte(0, 255);
    const int width = 9;
    const int height = 7;
    std::vector<Rgb> pixels(width * height);
    for (Rgb& p : pixels) {
        p = {static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
             static_cast<std::uint8_t>(byte(random))};
    }
    const std::vector<double> taps = {0.1, -0.3, 0.9, 0.4, -0.2};
    for (bool horizontal : {true, false}) {
        Bitmap picture = MakePicture(width, height, pixels);
        FilterEngine engine;
        engine.Attach(picture);
        engine.SelectRGB(1, 0, 1);
        ASSERT_TRUE(engine.BuildPlanes());
        std::vector<float> planes[3] = {PlaneCopy(engine, 0), PlaneCopy(engine, 1),
                                        PlaneCopy(engine, 2)};
        ASSERT_TRUE(engine.ApplyFIR(taps.data(), 5, horizontal, false, 0.25f, 0.75f));
        ReferenceFirPlane(planes[0], width, height, horizontal, taps);
        ReferenceFirPlane(planes[2], width, height, horizontal, taps);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(PlaneCopy(engine, p), planes[p]) << p;
        }
        for (int i = 0; i < width * height; ++i) {
            const Rgb got = PixelAt(picture, i % width, i / width);
            // The written byte is 0.25 of the old byte plus 0.75 of the filtered plane, computed
            // in double, then narrowed to float and clamped.
            const auto blend = [](std::uint8_t old, float f) {
                return ClampToByte(static_cast<float>(old * 0.25 + f * 0.75));
            };
            EXPECT_EQ(got.r, blend(pixels[i].r, planes[0][i]));
            EXPECT_EQ(got.g, blend(pixels[i].g, planes[1][i]));
            EXPECT_EQ(got.b, blend(pixels[i].b, planes[2][i]));
        }
    }
}

// Four bytes per pixel from each row, so the comparison covers alpha as well as colour.
std::vector<std::uint8_t> PictureBytes(const Bitmap& picture) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const std::uint8_t* row = picture.GetRowTable()[y];
        bytes.insert(bytes.end(), row, row + 4 * picture.GetWidth());
    }
    return bytes;
}

// An Apply that keeps no planes leaves the same picture as one that keeps
// them, for either matrix, every set of channels, direction and erasing, on
// every kernel path and on rows wider than the chunks the missing planes are
// read in; it keeps no planes, and the Apply after it keeps them again.
TEST(ApplyFIR, KeepingNoPlanesLeavesTheSamePicture) {
    std::mt19937 random(31);
    std::uniform_int_distribution<int> byte(0, 255);
    const int width = 2500;
    const int height = 3;
    std::vector<Rgb> pixels(width * height);
    for (Rgb& p : pixels) {
        p = {static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
             static_cast<std::uint8_t>(byte(random))};
    }
    const std::vector<double> taps = {0.1, -0.3, 0.9, 0.4, -0.2};
    for (const KernelPath& path : AllKernelPaths()) {
        WithKernelPath(path, [&] {
            for (bool yuv : {false, true}) {
                for (int channels = 0; channels < 8; ++channels) {
                    // channels is a 3-bit mask: bit 0 selects the first plane, bit 1 the second
                    // and bit 2 the third, so all 8 sets are tried.
                    const int on[3] = {channels & 1, (channels >> 1) & 1, (channels >> 2) & 1};
                    for (bool horizontal : {true, false}) {
                        for (bool erase : {false, true}) {
                            SCOPED_TRACE(testing::Message() << Describe(path) << " " << yuv
                                                            << channels << horizontal << erase);
                            Bitmap kept = MakePicture(width, height, pixels);
                            Bitmap lean = MakePicture(width, height, pixels);
                            FilterEngine keeping;
                            FilterEngine keepingNone;
                            keeping.Attach(kept);
                            keepingNone.Attach(lean);
                            for (FilterEngine* engine : {&keeping, &keepingNone}) {
                                yuv ? engine->SelectYUV(on[0], on[1], on[2])
                                    : engine->SelectRGB(on[0], on[1], on[2]);
                            }
                            // The request covers a single Apply: the probe sees no valid planes
                            // after it and valid ones after the Apply that follows.
                            keepingNone.KeepNoPlanesAfterNextApply();
                            for (FilterEngine* engine : {&keeping, &keepingNone}) {
                                ASSERT_TRUE(engine->ApplyFIR(taps.data(), 5, horizontal, erase,
                                                             0.3f, 0.8f));
                            }
                            // Compared inside EXPECT_TRUE so a mismatch does not print two
                            // 30000-byte vectors.
                            EXPECT_TRUE(PictureBytes(lean) == PictureBytes(kept));
                            EXPECT_FALSE(Probe(keepingNone).ArePlanesValid());
                            ASSERT_TRUE(keepingNone.ApplyFIR(taps.data(), 5, horizontal, erase,
                                                             0.3f, 0.8f));
                            EXPECT_TRUE(Probe(keepingNone).ArePlanesValid());
                        }
                    }
                }
            }
        });
    }
}

TEST(ApplyFIR, NonFiniteCoefficientsEndInClampToByte) {
    Bitmap picture = MakePicture(3, 1, {{0, 10, 20}, {30, 40, 50}, {60, 70, 0}});
    FilterEngine engine;
    engine.Attach(picture);
    engine.SelectRGB(1, 1, 1);
    const double inf = std::numeric_limits<double>::infinity();
    const double taps[] = {0, inf, 0};
    // Only the middle tap is infinite; 0 times a finite neighbour is 0, so the sum is inf times
    // the pixel's own sample.
    ASSERT_TRUE(engine.ApplyFIR(taps, 3, true, false, 0, 1));
    // 0 x inf is NaN (gives 0); a positive sample gives +inf (255).
    EXPECT_EQ(AllPixels(picture),
              (std::vector<Rgb>{{0, 255, 255}, {255, 255, 255}, {255, 255, 0}}));
    // The plane keeps the NaN from the red 0; only the byte written out turns it into 0.
    EXPECT_TRUE(std::isnan(engine.GetPlane(0)[0]));
}

}  // namespace

}  // namespace vellum
