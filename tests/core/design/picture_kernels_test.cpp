// SPDX-License-Identifier: MIT
#include "core/design/picture_kernels.h"

#include <gtest/gtest.h>

#include "design_test_helpers.h"

namespace {

TEST(PictureKernels, BoxGaussianAndUnsharpByHand) {
    EXPECT_EQ(Designed("box:taps=5"), std::vector<double>(5, 0.2));

    // sigma 1: radius floor(4.5) = 4, taps e^(-k^2 / 2) over their sum.
    double sum = 0.0;
    for (int k = -4; k <= 4; ++k) {
        sum += std::exp(-k * k / 2.0);
    }
    const std::vector<double> gaussian = Designed("gaussian:sigma=1");
    ASSERT_EQ(gaussian.size(), 9u);
    for (int k = -4; k <= 4; ++k) {
        EXPECT_NEAR(gaussian[static_cast<std::size_t>(k + 4)], std::exp(-k * k / 2.0) / sum, 1e-16);
    }
    EXPECT_TRUE(IsSymmetric(gaussian));
    EXPECT_NEAR(Amplitude(gaussian, 0.0), 1.0, 1e-15);

    // A given length wins over the radius; sigma 1.5 alone gives radius 6.
    EXPECT_EQ(Designed("gaussian:sigma=1,taps=5").size(), 5u);
    EXPECT_EQ(Designed("gaussian:sigma=1.5").size(), 13u);
    EXPECT_EQ(Designed("gaussian:sigma=0.125").size(), 3u);  // radius floor(1.0) = 1

    // Unsharp: 1 + amount at the centre minus amount times the Gaussian.
    const std::vector<double> sharp = Designed("unsharp:sigma=1,amount=0.5");
    ASSERT_EQ(sharp.size(), 9u);
    EXPECT_EQ(sharp[4], 1.5 - 0.5 * gaussian[4]);
    EXPECT_EQ(sharp[0], -0.5 * gaussian[0]);
    EXPECT_TRUE(IsSymmetric(sharp));
    EXPECT_NEAR(Amplitude(sharp, 0.0), 1.0, 1e-15);
    // It lifts the highest frequency by the amount times what the blur removed there.
    EXPECT_NEAR(Amplitude(sharp, 0.5), 1.5 - 0.5 * Amplitude(gaussian, 0.5), 1e-15);
}

}  // namespace
