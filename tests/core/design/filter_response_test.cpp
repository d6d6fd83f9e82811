// SPDX-License-Identifier: MIT
#include "core/design/filter_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(FilterResponse, ThreeTapBlurByHand) {
    // H = e^(-jw) (0.5 + 0.5 cos w): magnitude 0.5 + 0.5 cos w, phase -w,
    // delay one sample, and a zero at 0.5.
    const FilterResponse r = ComputeFilterResponse({0.25, 0.5, 0.25}, 101);
    ASSERT_EQ(r.frequency.size(), 101u);
    EXPECT_EQ(r.frequency.front(), 0.0);
    EXPECT_EQ(r.frequency.back(), 0.5);
    for (std::size_t i = 0; i < 100; ++i) {
        const double w = 2.0 * std::numbers::pi * r.frequency[i];
        EXPECT_NEAR(r.magnitude[i], 0.5 + 0.5 * std::cos(w), 1e-15);
        EXPECT_NEAR(r.unwrappedPhase[i], -w, 1e-12);
        EXPECT_NEAR(r.groupDelay[i], 1.0, 1e-9);
        EXPECT_GE(r.phase[i], -std::numbers::pi);
        EXPECT_LE(r.phase[i], std::numbers::pi);
    }
    EXPECT_NEAR(r.magnitude[100], 0.0, 1e-15);
    EXPECT_TRUE(std::isnan(r.groupDelay[100]));
}

TEST(FilterResponse, UnwrapsALongDelay) {
    // A pure delay of 20 samples wraps its phase ten times over 0..0.5.
    std::vector<double> taps(41, 0.0);
    taps[20] = 1.0;
    const FilterResponse r = ComputeFilterResponse(taps, 1025);
    EXPECT_NEAR(r.unwrappedPhase.back(), -20.0 * std::numbers::pi, 1e-9);
    EXPECT_NEAR(r.groupDelay[512], 20.0, 1e-9);
    EXPECT_EQ(ResponsePointsFor(41), 1025);
    EXPECT_EQ(ResponsePointsFor(1001), 4097);
}

}  // namespace
