// SPDX-License-Identifier: MIT
#include "core/effects/band_swap.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/filter/filter_engine.h"
#include "support/engine_fixtures.h"
#include "support/engine_probe.h"

namespace vellum {

namespace {

// Red 30, green 20 and blue 10 sit in the first pixel, so each pair's exchange is visible. The
// grey second pixel has equal bands and cannot change. The out-of-range values 4 and -1 change
// nothing yet still report success. A second identical swap restores the original.
TEST(SwapBands, ExchangesTheNamedBytes) {
    struct Case {
        SwapPair pair;
        Rgb expected;
    };
    // Red 30, green 20, blue 10.
    const Case cases[] = {
        {SwapPair::kGreenBlue, {30, 10, 20}},     {SwapPair::kRedGreen, {20, 30, 10}},
        {SwapPair::kRedBlue, {10, 20, 30}},       {SwapPair::kNone, {30, 20, 10}},
        {static_cast<SwapPair>(4), {30, 20, 10}}, {static_cast<SwapPair>(-1), {30, 20, 10}}};
    for (const Case& c : cases) {
        Bitmap picture = MakePicture(2, 1, {{30, 20, 10}, {128, 128, 128}});
        FilterEngine engine;
        engine.Attach(picture);
        EXPECT_TRUE(engine.SwapBands(c.pair));
        EXPECT_EQ(PixelAt(picture, 0, 0), c.expected) << static_cast<int>(c.pair);
        EXPECT_EQ(PixelAt(picture, 1, 0), (Rgb{128, 128, 128})) << static_cast<int>(c.pair);
        EXPECT_TRUE(AlphaUntouched(picture));
        EXPECT_TRUE(engine.SwapBands(c.pair));
        EXPECT_EQ(PixelAt(picture, 0, 0), (Rgb{30, 20, 10}))
            << "twice, " << static_cast<int>(c.pair);
    }
}

// After filtering in RGB, the swap must rebuild the planes from the swapped picture, so plane k
// matches the new byte of band k. The channel switches stay as selected.
TEST(SwapBands, RebuildsThePlanesFromTheSwappedPictureInTheCurrentMatrix) {
    Bitmap picture = MakePicture(1, 2, {{30, 20, 10}, {1, 2, 3}});
    FilterEngine engine;
    engine.Attach(picture);
    engine.SelectRGB(1, 1, 1);
    const double taps[] = {0.5, 0.5, 0.5};
    ASSERT_TRUE(engine.ApplyFIR(taps, 3, false, false, 0.5f, 1));
    const std::vector<Rgb> blended = AllPixels(picture);

    ASSERT_TRUE(engine.SwapBands(SwapPair::kRedBlue));
    for (int y = 0; y < 2; ++y) {
        const Rgb p = PixelAt(picture, 0, y);
        EXPECT_EQ(p, (Rgb{blended[y].b, blended[y].g, blended[y].r}));
        EXPECT_EQ(engine.GetPlane(0)[y], p.r);
        EXPECT_EQ(engine.GetPlane(1)[y], p.g);
        EXPECT_EQ(engine.GetPlane(2)[y], p.b);
    }
    EXPECT_TRUE(Probe(engine).IsChannelOn(2));

    // The swap then runs in YUV with only channel 0 on. It keeps that matrix and those switches,
    // and plane 0 becomes luma computed from the swapped bytes.
    engine.SelectYUV(1, 0, 0);
    ASSERT_TRUE(engine.SwapBands(SwapPair::kGreenBlue));
    EXPECT_EQ(Probe(engine).GetMatrix(), ColorMatrix::kYuv);
    EXPECT_FALSE(Probe(engine).IsChannelOn(1));
    const Rgb p = PixelAt(picture, 0, 0);
    // The luma sum is written in this grouping and cast to float so the comparison can be exact.
    EXPECT_EQ(engine.GetPlane(0)[0], static_cast<float>((0.587 * p.g + 0.299 * p.r) + 0.114 * p.b));
}

}  // namespace

}  // namespace vellum
