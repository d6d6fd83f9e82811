// SPDX-License-Identifier: MIT
#include "core/effects/band_swap.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/filter/filter_engine.h"
#include "support/engine_fixtures.h"

namespace {

TEST(SwapBands, ExchangesTheNamedBytes) {
    struct Case {
        int mode;
        Rgb expected;
    };
    // Red 30, green 20, blue 10.
    const Case cases[] = {{1, {30, 10, 20}}, {2, {20, 30, 10}}, {3, {10, 20, 30}},
                          {0, {30, 20, 10}}, {4, {30, 20, 10}}, {-1, {30, 20, 10}}};
    for (const Case& c : cases) {
        Bitmap picture = MakePicture(2, 1, {{30, 20, 10}, {128, 128, 128}});
        FilterEngine engine;
        engine.Attach(picture);
        EXPECT_TRUE(engine.SwapBands(c.mode));
        EXPECT_EQ(PixelAt(picture, 0, 0), c.expected) << c.mode;
        EXPECT_EQ(PixelAt(picture, 1, 0), (Rgb{128, 128, 128})) << c.mode;
        EXPECT_TRUE(AlphaUntouched(picture));
        EXPECT_TRUE(engine.SwapBands(c.mode));
        EXPECT_EQ(PixelAt(picture, 0, 0), (Rgb{30, 20, 10})) << "twice, " << c.mode;
    }
}

TEST(SwapBands, RebuildsThePlanesFromTheSwappedPictureInTheCurrentMatrix) {
    Bitmap picture = MakePicture(1, 2, {{30, 20, 10}, {1, 2, 3}});
    FilterEngine engine;
    engine.Attach(picture);
    engine.SelectRGB(1, 1, 1);
    const double taps[] = {0.5, 0.5, 0.5};
    ASSERT_TRUE(engine.ApplyFIR(taps, 3, false, false, 0.5f, 1));
    const std::vector<Rgb> blended = AllPixels(picture);

    ASSERT_TRUE(engine.SwapBands(3));
    for (int y = 0; y < 2; ++y) {
        const Rgb p = PixelAt(picture, 0, y);
        EXPECT_EQ(p, (Rgb{blended[y].b, blended[y].g, blended[y].r}));
        EXPECT_EQ(engine.GetPlane(0)[y], p.r);
        EXPECT_EQ(engine.GetPlane(1)[y], p.g);
        EXPECT_EQ(engine.GetPlane(2)[y], p.b);
    }
    EXPECT_TRUE(engine.IsChannelOn(2));

    engine.SelectYUV(1, 0, 0);
    ASSERT_TRUE(engine.SwapBands(1));
    EXPECT_EQ(engine.GetMatrix(), ColorMatrix::YUV);
    EXPECT_FALSE(engine.IsChannelOn(1));
    const Rgb p = PixelAt(picture, 0, 0);
    EXPECT_EQ(engine.GetPlane(0)[0], static_cast<float>((0.587 * p.g + 0.299 * p.r) + 0.114 * p.b));
}

}  // namespace
