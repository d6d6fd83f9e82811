// SPDX-License-Identifier: MIT
#include "core/analysis/picture_comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis_pictures.h"
#include "core/common/thread_pool.h"

namespace vellum {

namespace {

// Byte offset of channel c within a pixel, the same layout MakePicture writes.
constexpr int kByteOf[3] = {2, 1, 0};

// No bounds check: callers keep x and y inside the picture.
int At(const Bitmap& picture, int x, int y, int c) {
    return picture.GetRowTable()[y][4 * x + kByteOf[c]];
}

// The SSIM written out slowly: for each inner pixel the full 11 x 11
// Gaussian window, the weighted means, population variances and
// covariance, the formula, then the plain mean.
double DirectSsim(const Bitmap& a, const Bitmap& b, int c) {
    // Unnormalised Gaussian weights with sigma 1.5 centred on (5, 5); they are divided by their
    // total where used, so they sum to 1.
    double weight[11][11];
    double total = 0.0;
    for (int i = 0; i < 11; ++i) {
        for (int j = 0; j < 11; ++j) {
            weight[i][j] = std::exp(-((i - 5) * (i - 5) + (j - 5) * (j - 5)) / (2 * 1.5 * 1.5));
            total += weight[i][j];
        }
    }
    // The SSIM stabilising constants for a range of 255: c1 = 2.55 squared = 6.5025, c2 = 7.65
    // squared = 58.5225.
    const double c1 = (0.01 * 255) * (0.01 * 255);
    const double c2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0.0;
    int count = 0;
    // Only pixels at least 5 from every edge, so the window never leaves the picture; a picture
    // under 11 in either direction has no such pixel, count stays 0 and 0.0 / 0 gives NaN.
    for (int y = 5; y < a.GetHeight() - 5; ++y) {
        for (int x = 5; x < a.GetWidth() - 5; ++x) {
            double ux = 0, uy = 0, uxx = 0, uyy = 0, uxy = 0;
            for (int i = 0; i < 11; ++i) {
                for (int j = 0; j < 11; ++j) {
                    const double w = weight[i][j] / total;
                    const double p = At(a, x + j - 5, y + i - 5, c);
                    const double q = At(b, x + j - 5, y + i - 5, c);
                    ux += w * p;
                    uy += w * q;
                    uxx += w * p * p;
                    uyy += w * q * q;
                    uxy += w * p * q;
                }
            }
            // Variances and covariance as E[pq] - E[p]E[q] under the same weights.
            const double vx = uxx - ux * ux;
            const double vy = uyy - uy * uy;
            const double vxy = uxy - ux * uy;
            sum +=
                (2 * ux * uy + c1) * (2 * vxy + c2) / ((ux * ux + uy * uy + c1) * (vx + vy + c2));
            ++count;
        }
    }
    return sum / count;
}

TEST(ComparePictures, SsimMatchesTheDirectDefinition) {
    // 23 x 17 leaves 13 x 7 = 91 inner pixels for the mean.
    const Bitmap a = MakePicture(23, 17, [](int x, int y, int c) { return NoiseByte(1, x, y, c); });
    // b: a blurred, brightened and noisier copy of a, so every term counts.
    const Bitmap b = MakePicture(23, 17, [&](int x, int y, int c) {
        // At x = 0 the left neighbour is the pixel itself.
        const int left = At(a, x > 0 ? x - 1 : x, y, c);
        // At most (255 + 255) / 2 + 20 + 31 = 306, hence the clamp below.
        const int value = (left + At(a, x, y, c)) / 2 + 20 + NoiseByte(2, x, y, c) / 8;
        return value > 255 ? 255 : value;
    });
    PictureComparison comparison;
    ASSERT_TRUE(ComparePictures(a, b, comparison));
    for (int c = 0; c < 3; ++c) {
        // The library's figure must match the slow one to rounding, for each channel.
        EXPECT_NEAR(comparison.channel[c].ssim, DirectSsim(a, b, c), 1e-12) << c;
        // Keeps the pair far enough apart that a result stuck near 1 would fail.
        EXPECT_LT(comparison.channel[c].ssim, 0.9);
    }
}

TEST(ComparePictures, SsimOfCraftedPairs) {
    const double c1 = (0.01 * 255) * (0.01 * 255);
    const auto flat = [](int value) {
        // 11 x 11 gives exactly one inner pixel, so the SSIM is that single window's value.
        return MakePicture(11, 11, [value](int, int, int) { return value; });
    };
    PictureComparison comparison;
    // Flat pictures: no variance, so only the means' term is left.
    ASSERT_TRUE(ComparePictures(flat(100), flat(110), comparison));
    // With c1 = 6.5025: (22000 + 6.5025) / (22100 + 6.5025) is about 0.99548.
    EXPECT_NEAR(comparison.channel[0].ssim, (2 * 100 * 110 + c1) / (100 * 100 + 110 * 110 + c1),
                1e-12);
    // Black against white: the means' term alone, almost nothing.
    ASSERT_TRUE(ComparePictures(flat(0), flat(255), comparison));
    // 6.5025 / 65031.5025 is about 0.0001.
    EXPECT_NEAR(comparison.channel[1].ssim, c1 / (255 * 255 + c1), 1e-12);
    // A picture against itself: exactly 1.
    const Bitmap noise =
        MakePicture(30, 12, [](int x, int y, int c) { return NoiseByte(4, x, y, c); });
    ASSERT_TRUE(ComparePictures(noise, noise, comparison));
    for (const ChannelComparison& channel : comparison.channel) {
        // Compared exactly: with identical inputs each factor's numerator equals its denominator.
        EXPECT_EQ(channel.ssim, 1.0);
    }
    // A picture against its negative: the structure term is -1 but for the
    // constants, the means' term 1 where the mean is 127.5.
    const Bitmap negative =
        MakePicture(30, 12, [](int x, int y, int c) { return 255 - NoiseByte(4, x, y, c); });
    ASSERT_TRUE(ComparePictures(noise, negative, comparison));
    // Means near but not at 127.5 keep the means' term a little below 1, so the bound is -0.5
    // rather than -1.
    EXPECT_LT(comparison.channel[2].ssim, -0.5);
}

TEST(ComparePictures, MseAndPsnrEdgeCases) {
    const Bitmap a = MakePicture(10, 10, [](int x, int y, int c) { return NoiseByte(5, x, y, c); });
    // One red byte one off.
    const Bitmap b = MakePicture(10, 10, [&](int x, int y, int c) {
        const int value = At(a, x, y, c);
        // A red 255 goes down to 254 so the changed byte stays in range; one difference of 1 over
        // 100 pixels gives an MSE of 0.01 and a PSNR of 10 log10(65025 / 0.01).
        return (x == 3 && y == 7 && c == 0) ? (value == 255 ? 254 : value + 1) : value;
    });
    const Bitmap white = MakePicture(10, 10, [](int, int, int) { return 255; });
    const Bitmap black = MakePicture(10, 10, [](int, int, int) { return 0; });
    // The cases hold references to the pictures above, which outlive the loop.
    const struct {
        const Bitmap& first;
        const Bitmap& second;
        double mse[3];
        double psnr[3];
    } cases[] = {
        {a, a, {0, 0, 0}, {INFINITY, INFINITY, INFINITY}},
        {a, b, {0.01, 0, 0}, {10 * std::log10(255.0 * 255.0 / 0.01), INFINITY, INFINITY}},
        {black, white, {65025, 65025, 65025}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        PictureComparison comparison;
        ASSERT_TRUE(ComparePictures(c.first, c.second, comparison));
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_EQ(comparison.channel[channel].mse, c.mse[channel]);
            // EXPECT_DOUBLE_EQ treats two infinities of the same sign as equal, which the
            // identical-channel cases need.
            EXPECT_DOUBLE_EQ(comparison.channel[channel].psnr, c.psnr[channel]);
            // Too small for an 11 x 11 window.
            EXPECT_TRUE(std::isnan(comparison.channel[channel].ssim));
        }
    }
}

TEST(ComparePictures, RefusesOtherSizesAndGivesTheSameFiguresOnAnyThreads) {
    const auto noise = [](std::uint32_t seed, int width, int height) {
        return MakePicture(width, height,
                           [seed](int x, int y, int c) { return NoiseByte(seed, x, y, c); });
    };
    PictureComparison comparison;
    // One row more is enough for the comparison to be refused.
    EXPECT_FALSE(ComparePictures(noise(1, 20, 20), noise(1, 20, 21), comparison));

    const Bitmap a = noise(1, 150, 90);
    const Bitmap b = noise(2, 150, 90);
    ASSERT_TRUE(ComparePictures(a, b, comparison));
    SetThreadCount(1);
    PictureComparison alone;
    ASSERT_TRUE(ComparePictures(a, b, alone));
    SetThreadCount(0);
    // Both runs are compared exactly, so how the work is split across threads must not change any
    // figure.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(comparison.channel[c].ssim, alone.channel[c].ssim);
        EXPECT_EQ(comparison.channel[c].mse, alone.channel[c].mse);
    }
}

}  // namespace

}  // namespace vellum
