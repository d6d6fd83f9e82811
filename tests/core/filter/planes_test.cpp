// SPDX-License-Identifier: MIT
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/effects/band_swap.h"
#include "core/filter/filter_engine.h"
#include "core/filter/plane_kernels.h"
#include "support/engine_fixtures.h"
#include "support/engine_probe.h"
#include "support/reference_kernels.h"

namespace vellum {

namespace {

const float kInf = std::numeric_limits<float>::infinity();

// Casts truncate toward zero (17.999 gives 17, 0.7 gives 0), values outside 0 to 255 saturate,
// infinities saturate to their end, and NaN gives 0.
TEST(ClampToByte, SaturatesTruncatesAndSendsNanToZero) {
    struct Case {
        float value;
        int expected;
    };
    const Case cases[] = {
        {-0.4f, 0},  {255.5f, 255}, {17.999f, 17}, {254.99f, 254},
        {0.7f, 0},   {0.0f, 0},     {-0.0f, 0},    {255.0f, 255},
        {kInf, 255}, {-kInf, 0},    {1e30f, 255},  {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampToByte(c.value), c.expected) << c.value;
    }
}

// Attach alone builds no planes. The matrix is RGB, GetPlane returns null and every channel is
// off.
TEST(FilterEngine, StartsEmptyInRgbWithAllSwitchesOff) {
    Bitmap picture = MakePicture(2, 1, {{1, 2, 3}, {4, 5, 6}});
    FilterEngine engine;
    engine.Attach(picture);
    EXPECT_FALSE(Probe(engine).ArePlanesValid());
    EXPECT_EQ(Probe(engine).GetMatrix(), ColorMatrix::kRgb);
    EXPECT_EQ(engine.GetPlane(0), nullptr);
    for (int p = 0; p < 3; ++p) {
        EXPECT_FALSE(Probe(engine).IsChannelOn(p));
    }
    EXPECT_EQ(engine.GetWidth(), 2);
    EXPECT_EQ(engine.GetHeight(), 1);
}

// One Compose scenario: the matrix, the two weights, and the pixels before and after.
struct ComposeCase {
    const char* what;
    bool yuv;
    float originalWeight, filteredWeight;
    std::vector<Rgb> before, after;
};

TEST(FilterEngine, ComposeBlendsThroughTheMatrixAndClamps) {
    // The weights scale the picture's value and the plane's value. With 1 and 1, 127 doubles to
    // 254, and 128 to 256, which saturates to 255. An infinite weight times 0 is NaN, so it clamps
    // to 0, while 5 times infinity saturates to 255.
    const ComposeCase cases[] = {
        {"RGB 0 and 1 gives the picture back",
         false,
         0,
         1,
         {{0, 1, 2}, {100, 200, 255}},
         {{0, 1, 2}, {100, 200, 255}}},
        {"RGB 1 and 1 doubles and saturates",
         false,
         1,
         1,
         {{100, 200, 0}, {1, 127, 128}},
         {{200, 255, 0}, {2, 254, 255}}},
        {"YUV round trip of white, grey and black",
         true,
         0,
         1,
         {{255, 255, 255}, {128, 128, 128}, {0, 0, 0}},
         {{255, 254, 255}, {128, 127, 128}, {0, 0, 0}}},
        {"an infinite weight: 0 x inf is NaN and gives 0",
         false,
         kInf,
         0,
         {{0, 5, 255}},
         {{0, 255, 255}}},
        {"a negative infinite weight", false, 0, -kInf, {{0, 5, 255}}, {{0, 0, 0}}},
        {"huge weights", false, 1e30f, -1e30f, {{7, 5, 255}}, {{0, 0, 0}}},
    };
    for (const ComposeCase& c : cases) {
        // A picture one row high, as wide as the case has pixels.
        Bitmap picture = MakePicture(static_cast<int>(c.before.size()), 1, c.before);
        FilterEngine engine;
        engine.Attach(picture);
        if (c.yuv) {
            engine.SelectYUV(1, 1, 1);
        }
        // No filter runs, so the planes hold the picture itself and Compose mixes the picture with
        // its own values.
        ASSERT_TRUE(engine.BuildPlanes()) << c.what;
        engine.Compose(c.originalWeight, c.filteredWeight);
        EXPECT_EQ(AllPixels(picture), c.after) << c.what;
        // Only colour bytes may change, never alpha.
        EXPECT_TRUE(AlphaUntouched(picture)) << c.what;
    }
}

// BuildPlanes converts all three planes to YUV even when a channel is switched off.
TEST(FilterEngine, BuildsYuvPlanesRoundedToFloat) {
    Bitmap picture = MakePicture(2, 1, {{200, 100, 50}, {3, 250, 17}});
    FilterEngine engine;
    engine.Attach(picture);
    // Channel 1 is off. Its plane is still compared below, so the switch only records the choice.
    engine.SelectYUV(1, 0, 1);
    EXPECT_FALSE(Probe(engine).ArePlanesValid());  // nothing to convert yet
    ASSERT_TRUE(engine.BuildPlanes());
    EXPECT_EQ(Probe(engine).GetMatrix(), ColorMatrix::kYuv);
    EXPECT_TRUE(Probe(engine).IsChannelOn(0));
    EXPECT_FALSE(Probe(engine).IsChannelOn(1));
    for (int x = 0; x < 2; ++x) {
        const Rgb p = PixelAt(picture, x, 0);
        const auto yuv = ReferenceRgbToYuv(p.r, p.g, p.b);
        for (int plane = 0; plane < 3; ++plane) {
            // The match is exact against the reference values in float.
            EXPECT_EQ(engine.GetPlane(plane)[x], yuv[plane]);
        }
    }
}

TEST(FilterEngine, SwitchingMatrixConvertsValidPlanesWithoutRereadingThePicture) {
    Bitmap picture = MakePicture(1, 1, {{200, 100, 50}});
    FilterEngine engine;
    engine.Attach(picture);
    ASSERT_TRUE(engine.BuildPlanes());
    // Red is byte 2. If the matrix switch read the picture again, the Y value below would come
    // from red 0 and the check would fail.
    picture.GetRowTable()[0][2] = 0;  // the engine must not look at this again

    engine.SelectYUV(1, 1, 1);
    const auto yuv = ReferenceRgbToYuv(200, 100, 50);
    EXPECT_EQ(engine.GetPlane(0)[0], yuv[0]);
    // Selecting YUV a second time while already in YUV must leave the planes as they are.
    engine.SelectYUV(1, 1, 1);  // already YUV: no second conversion
    EXPECT_EQ(engine.GetPlane(0)[0], yuv[0]);

    engine.SelectRGB(1, 1, 1);
    // Switching back runs the inverse on the float planes, not on the picture bytes.
    const auto rgb = ReferenceYuvToRgb(yuv[0], yuv[1], yuv[2]);
    for (int plane = 0; plane < 3; ++plane) {
        EXPECT_EQ(engine.GetPlane(plane)[0], static_cast<float>(rgb[plane]));
    }
    // The inverse is rounded to three decimals, so the values moved a little.
    EXPECT_NE(engine.GetPlane(2)[0], 50.0f);
    // 50 does not survive the round trip exactly, yet it stays within half a level.
    EXPECT_NEAR(engine.GetPlane(2)[0], 50.0f, 0.5f);
}

// With no rows, building planes, Compose, a FIR and a median all succeed on empty planes, which
// still count as valid.
TEST(FilterEngine, PictureWithoutRowsHasValidEmptyPlanes) {
    Bitmap picture;
    // Width 3, height 0, 32 bits a pixel.
    picture.Create(3, 0, 32, false);
    FilterEngine engine;
    engine.Attach(picture);
    EXPECT_TRUE(engine.BuildPlanes());
    EXPECT_TRUE(Probe(engine).ArePlanesValid());
    engine.Compose(1, 1);
    const double taps[] = {0.25, 0.5, 0.25};
    EXPECT_TRUE(engine.ApplyFIR(taps, 3, false, true, 0, 1));
    EXPECT_TRUE(engine.MedianFilter(3, true));
}

TEST(FilterEngine, RefusesPicturesThatAreNot32Bit) {
    Bitmap placeholder;  // 8 bits a pixel
    // A packed copy taken before any call, so the last check can show that nothing at all was
    // written.
    const std::vector<std::uint8_t> before = PackDib(placeholder);
    FilterEngine engine;
    engine.Attach(placeholder);
    engine.SelectRGB(1, 1, 1);
    const double taps[] = {0.25, 0.5, 0.25};
    // Every operation refuses the 8-bit picture, and no planes are built.
    EXPECT_FALSE(engine.BuildPlanes());
    EXPECT_FALSE(engine.ApplyFIR(taps, 3, true, true, 1, 1));
    EXPECT_FALSE(engine.MedianFilter(3, true));
    EXPECT_FALSE(engine.Coring(255, 255, 255));
    EXPECT_FALSE(engine.SwapBands(SwapPair::kRedBlue));
    EXPECT_FALSE(Probe(engine).ArePlanesValid());
    EXPECT_EQ(PackDib(placeholder), before);
}

struct MixCase {
    const char* what;
    float originalWeight, filteredWeight;
    Rgb loaded, second, expected;
};

// Mixing reads the second picture as the filtered side: 0.5 * 100 + 0.5 * 51 = 75.5 truncates to
// 75, and with 1 and -1, 20 - 40 = -20 clamps to 0.
TEST(FilterEngine, MixPictureBlendsTheSecondPictureIn) {
    const MixCase cases[] = {
        {"initial weights replace the colours", 0, 1, {1, 2, 3}, {40, 50, 60}, {40, 50, 60}},
        {"halves truncate", 0.5f, 0.5f, {100, 100, 100}, {51, 51, 51}, {75, 75, 75}},
        {"1 and -1 give the difference", 1, -1, {100, 20, 7}, {30, 40, 7}, {70, 0, 0}},
    };
    for (const MixCase& c : cases) {
        Bitmap picture = MakePicture(1, 1, {c.loaded});
        Bitmap second = MakePicture(1, 1, {c.second});
        // The second picture's alpha is changed to 1, so AlphaUntouched shows the loaded picture
        // keeps its own alpha rather than taking the second's.
        second.GetRowTable()[0][3] = 1;
        FilterEngine engine;
        engine.Attach(picture);
        engine.SelectRGB(1, 1, 1);
        // No BuildPlanes before MixPicture, so MixPicture must manage without planes built first.
        EXPECT_TRUE(engine.MixPicture(second, c.originalWeight, c.filteredWeight)) << c.what;
        EXPECT_EQ(PixelAt(picture, 0, 0), c.expected) << c.what;
        EXPECT_TRUE(AlphaUntouched(picture)) << c.what;
    }
}

TEST(FilterEngine, MixPictureConvertsYuvPlanesAndKeepsTheSecondPicture) {
    Bitmap picture = MakePicture(2, 1, {{10, 20, 30}, {40, 50, 60}});
    Bitmap second = MakePicture(2, 1, {{200, 100, 50}, {0, 255, 9}});
    Bitmap narrow = MakePicture(1, 1, {{0, 0, 0}});
    FilterEngine engine;
    engine.Attach(picture);
    engine.SelectYUV(1, 1, 1);
    // YUV planes are built first, so the engine holds valid planes in YUV.
    ASSERT_TRUE(engine.BuildPlanes());

    // Switching to RGB converts those planes back.
    engine.SelectRGB(1, 1, 1);
    // A second picture of a different width is refused, and the loaded picture keeps its colours.
    EXPECT_FALSE(engine.MixPicture(narrow, 0, 1));
    EXPECT_EQ(PixelAt(picture, 0, 0), (Rgb{10, 20, 30}));

    ASSERT_TRUE(engine.MixPicture(second, 0, 1));
    // With weights 0 and 1 the result is the second picture's colours.
    EXPECT_EQ(AllPixels(picture), AllPixels(second));
    EXPECT_EQ(Probe(engine).GetMatrix(), ColorMatrix::kRgb);
    // After the mix the planes hold the second picture's RGB values exactly, replacing the
    // converted YUV planes.
    EXPECT_EQ(engine.GetPlane(0)[0], 200.0f);
    EXPECT_EQ(engine.GetPlane(2)[1], 9.0f);
}

}  // namespace

namespace {

// Samples of every kind the planes can hold after filtering.
std::vector<float> WildSamples(std::mt19937& random, std::size_t count) {
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              kInf,
                              -kInf,
                              1e30f,
                              -1e30f,
                              255.0f,
                              254.9999f,
                              -0.0f};
    std::uniform_real_distribution<float> value(-400.0f, 600.0f);
    // Picks 0 to 7 take a special value and picks 8 to 15 a uniform value in -400 to 600, so about
    // half the samples are special.
    std::uniform_int_distribution<int> pick(0, 15);
    std::vector<float> samples(count);
    for (float& s : samples) {
        const int k = pick(random);
        s = k < 8 ? specials[k] : value(random);
    }
    return samples;
}

// Compares through the raw bits, because NaN never equals NaN as a float.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Compose and the matrix switch, run on planes overwritten with wild samples, must give the
// reference bytes and values.
TEST(PlaneKernels, MatchTheReferencesOnWildSamples) {
    std::mt19937 random(2024);
    const int width = 17;
    const int height = 11;
    const std::size_t count = width * height;
    std::uniform_int_distribution<int> byte(0, 255);
    // Weight pairs include a negative one, large opposite ones and an infinite one.
    const float weights[][2] = {{0, 1}, {0.35f, 0.65f}, {1, -1}, {10, -10}, {kInf, 0.05f}};
    for (bool yuv : {false, true}) {
        for (const auto& w : weights) {
            std::vector<Rgb> pixels(count);
            for (Rgb& p : pixels) {
                p = {static_cast<std::uint8_t>(byte(random)),
                     static_cast<std::uint8_t>(byte(random)),
                     static_cast<std::uint8_t>(byte(random))};
            }
            Bitmap picture = MakePicture(width, height, pixels);
            FilterEngine engine;
            engine.Attach(picture);
            if (yuv) {
                engine.SelectYUV(1, 1, 1);
            }
            ASSERT_TRUE(engine.BuildPlanes());
            std::vector<float> planes[3];
            for (int p = 0; p < 3; ++p) {
                planes[p] = WildSamples(random, count);
                // The engine's planes are overwritten directly through GetPlane, standing in for
                // whatever a filter might leave.
                std::copy(planes[p].begin(), planes[p].end(), engine.GetPlane(p));
            }
            std::vector<unsigned char> bgra;
            for (const Rgb& p : pixels) {
                // The reference starts from the same BGRA bytes as the picture, with the fixture's
                // alpha.
                bgra.insert(bgra.end(), {p.b, p.g, p.r, kFixtureAlpha});
            }
            engine.Compose(w[0], w[1]);
            ReferenceCompose(bgra, planes[0], planes[1], planes[2], yuv, w[0], w[1]);
            for (std::size_t i = 0; i < count; ++i) {
                const Rgb got =
                    PixelAt(picture, static_cast<int>(i % width), static_cast<int>(i / width));
                // The reference bytes are blue, green, red, so they are reordered into Rgb for the
                // comparison.
                ASSERT_EQ(got, (Rgb{bgra[4 * i + 2], bgra[4 * i + 1], bgra[4 * i]})) << i;
            }
            EXPECT_TRUE(AlphaUntouched(picture));

            // A change of matrix converts the wild samples the same way.
            if (yuv) {
                engine.SelectRGB(1, 1, 1);
            } else {
                engine.SelectYUV(1, 1, 1);
            }
            // The converted planes are read back after the switch and compared sample by sample.
            for (std::size_t i = 0; i < count; ++i) {
                std::array<float, 3> want;
                if (yuv) {
                    const auto rgb = ReferenceYuvToRgb(planes[0][i], planes[1][i], planes[2][i]);
                    want = {static_cast<float>(rgb[0]), static_cast<float>(rgb[1]),
                            static_cast<float>(rgb[2])};
                } else {
                    want = ReferenceRgbToYuv(planes[0][i], planes[1][i], planes[2][i]);
                }
                for (int p = 0; p < 3; ++p) {
                    // Comparing bits means that NaNs must come out with the same bit pattern as
                    // the reference, not merely as some NaN.
                    ASSERT_EQ(Bits(engine.GetPlane(p)[i]), Bits(want[p])) << i;
                }
            }
        }
    }
}

}  // namespace

}  // namespace vellum
