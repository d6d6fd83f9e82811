// SPDX-License-Identifier: MIT
#include "core/effects/coring.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/filter/filter_engine.h"
#include "support/engine_fixtures.h"
#include "support/engine_probe.h"

namespace vellum {

namespace {

// One coring run: the thresholds in plane order for the chosen matrix, and the two pixels before
// and after.
struct CoringCase {
    const char* what;
    bool yuv;
    int thresholds[3];
    std::vector<Rgb> before, after;
};

// A sample is zeroed when its magnitude is at most its plane's threshold: red 100 at threshold 100
// becomes 0, while 101 stays. In YUV, thresholds of 255 on U and V remove all colour, so each
// pixel comes back from luma alone. For 200, 100, 50 the luma is 0.299·200 + 0.587·100 + 0.114·50
// = 124.2.
TEST(Coring, ZeroesSamplesNotAboveTheThreshold) {
    const CoringCase cases[] = {
        {"all thresholds 0 change nothing",
         false,
         {0, 0, 0},
         {{0, 1, 255}, {100, 0, 7}},
         {{0, 1, 255}, {100, 0, 7}}},
        {"RGB, red threshold 100",
         false,
         {100, 0, 0},
         {{100, 5, 5}, {101, 5, 5}},
         {{0, 5, 5}, {101, 5, 5}}},
        {"every plane by its own threshold",
         false,
         {0, 50, 60},
         {{1, 50, 60}, {1, 51, 61}},
         {{1, 0, 0}, {1, 51, 61}}},
        {"RGB, all 255 gives black",
         false,
         {255, 255, 255},
         {{255, 128, 1}, {255, 255, 255}},
         {{0, 0, 0}, {0, 0, 0}}},
        {"YUV without colour turns grey",
         true,
         {0, 255, 255},
         {{200, 100, 50}, {255, 255, 255}},
         {{124, 124, 123}, {255, 255, 254}}},
    };
    for (const CoringCase& c : cases) {
        Bitmap picture = MakePicture(2, 1, c.before);
        FilterEngine engine;
        engine.Attach(picture);
        if (c.yuv) {
            engine.SelectYUV(0, 0, 0);
        } else {
            engine.SelectRGB(0, 0, 0);  // switches do not limit coring
        }
        ASSERT_TRUE(engine.Coring(c.thresholds[0], c.thresholds[1], c.thresholds[2])) << c.what;
        EXPECT_EQ(AllPixels(picture), c.after) << c.what;
        EXPECT_TRUE(AlphaUntouched(picture)) << c.what;
    }
}

// Thresholds are 5, 0 and 200 for y, u and v. In y, -5, 5 and 4.99 fall to 0 while 5.3 stays. NaN
// becomes 0 in every plane, even at threshold 0. -inf always stays. In v, -150 is within 200 and
// is zeroed.
TEST(CoreSamples, ComparesMagnitudesExactly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> y = {-5.0f, 5.3f, 5.0f, 4.99f, nan, -inf, -150.0f, 0.0f};
    std::vector<float> u = y;
    std::vector<float> v = y;
    CoreSamples(y.data(), u.data(), v.data(), y.size(), 5, 0, 200);
    EXPECT_EQ(y, (std::vector<float>{0, 5.3f, 0, 0, 0, -inf, -150.0f, 0}));
    EXPECT_EQ(u, (std::vector<float>{-5.0f, 5.3f, 5.0f, 4.99f, 0, -inf, -150.0f, 0}));
    EXPECT_EQ(v, (std::vector<float>{0, 0, 0, 0, 0, -inf, 0, 0}));
}

// The planes are edited by hand after they are built. Only those edited values can produce the
// result checked here: U's -5 is zeroed and V's 5.3 survives threshold 5. The planes are still
// marked valid afterwards.
TEST(Coring, KeepsTheCoredPlanesForTheNextPass) {
    Bitmap picture = MakePicture(1, 1, {{200, 100, 50}});
    FilterEngine engine;
    engine.Attach(picture);
    engine.SelectYUV(1, 1, 1);
    ASSERT_TRUE(engine.BuildPlanes());
    engine.GetPlane(1)[0] = -5.0f;
    engine.GetPlane(2)[0] = 5.3f;
    ASSERT_TRUE(engine.Coring(0, 5, 5));
    EXPECT_EQ(engine.GetPlane(1)[0], 0.0f);
    EXPECT_EQ(engine.GetPlane(2)[0], 5.3f);
    EXPECT_TRUE(Probe(engine).ArePlanesValid());
}

}  // namespace

}  // namespace vellum
