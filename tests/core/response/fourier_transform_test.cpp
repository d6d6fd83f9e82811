// SPDX-License-Identifier: MIT
#include "core/response/fourier_transform.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/recorders.h"

namespace {

// Mirrors the low `bits` bits of value. 3 is binary 11 and in 11 bits becomes bits 10 and 9,
// giving 1536. 9 is 1001; in 3 bits only 001 is kept and mirrors to 100 = 4. A count of 0 or less
// gives 0.
TEST(ReverseBits, ReversesTheLowBits) {
    struct Case {
        int value, bits, expected;
    };
    const Case cases[] = {
        {1, 11, 1024}, {3, 11, 1536}, {0, 11, 0}, {2047, 11, 2047},
        {6, 3, 3},     {5, 3, 5},     {9, 3, 4},  // bits above the count are dropped
        {1, 0, 0},     {1, -2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FourierTransform::ReverseBits(c.value, c.bits), c.expected)
            << c.value << ", " << c.bits;
    }
}

// Tables hold N/2 entries, the sine and cosine of i·2π/N, covering half a turn. Preparing the same
// size again keeps the arrays, and a new size replaces them.
TEST(FourierTransform, TablesHoldHalfATurnAndAreKeptForTheSameSize) {
    RecordingMessages messages;
    FourierTransform transform(messages);
    EXPECT_EQ(transform.GetTableSize(), 0);
    EXPECT_EQ(transform.GetSineTable(), nullptr);

    ASSERT_EQ(transform.PrepareTables(16), 1);
    const double twoPi = 8.0 * std::atan2(1.0, 1.0);
    for (int i = 0; i < 8; ++i) {
        // Compared exactly, so each entry must equal std::sin and std::cos of this very angle.
        EXPECT_EQ(transform.GetSineTable()[i], std::sin(i * twoPi / 16));
        EXPECT_EQ(transform.GetCosineTable()[i], std::cos(i * twoPi / 16));
    }
    const double* sine = transform.GetSineTable();
    ASSERT_EQ(transform.PrepareTables(16), 1);
    EXPECT_EQ(transform.GetSineTable(), sine);  // not rebuilt

    // A smaller size rebuilds: table size 8, and entry 2 is the cosine of a quarter turn.
    ASSERT_EQ(transform.PrepareTables(8), 1);
    EXPECT_EQ(transform.GetTableSize(), 8);
    EXPECT_EQ(transform.GetCosineTable()[2], std::cos(2 * twoPi / 8));
}

// X[k] = sum of x[n]·e^(−j2πkn/N), in long double.
void ReferenceDft(const std::vector<double>& re, const std::vector<double>& im,
                  std::vector<long double>& outRe, std::vector<long double>& outIm) {
    const std::size_t n = re.size();
    const long double pi = 3.141592653589793238462643383279502884L;
    outRe.assign(n, 0.0L);
    outIm.assign(n, 0.0L);
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t t = 0; t < n; ++t) {
            // Reducing k·t modulo n keeps the angle below 2π before cos and sin. For n = 8, k = 3,
            // t = 5 the product 15 becomes 7.
            const long double angle = -2.0L * pi * static_cast<long double>((k * t) % n) / n;
            outRe[k] += re[t] * std::cos(angle) - im[t] * std::sin(angle);
            outIm[k] += re[t] * std::sin(angle) + im[t] * std::cos(angle);
        }
    }
}

TEST(FourierTransform, MatchesTheTransformByItsDefinition) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> sample(-1.0, 1.0);
    RecordingMessages messages;
    // Sizes 1 through 1024; at m = 0 a one-point transform must return its input.
    for (int m = 0; m <= 10; ++m) {
        const int n = 1 << m;
        std::vector<double> re(n), im(n);
        for (int i = 0; i < n; ++i) {
            re[i] = sample(random);
            im[i] = sample(random);
        }
        std::vector<long double> expectedRe, expectedIm;
        ReferenceDft(re, im, expectedRe, expectedIm);
        FourierTransform transform(messages);
        // Flag 0 is the forward transform; 1 means success and the arrays hold the spectrum in
        // natural order.
        ASSERT_EQ(transform.Transform(re.data(), im.data(), n, m, 0), 1);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(re[k], static_cast<double>(expectedRe[k]), 1e-11)
                << "N " << n << " k " << k;
            EXPECT_NEAR(im[k], static_cast<double>(expectedIm[k]), 1e-11)
                << "N " << n << " k " << k;
        }
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST(FourierTransform, InverseRestoresTheInputAndDividesOnlyForFlagOne) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> sample(-5.0, 5.0);
    const int n = 2048;
    std::vector<double> re(n), im(n);
    for (int i = 0; i < n; ++i) {
        re[i] = sample(random);
        im[i] = sample(random);
    }
    RecordingMessages messages;
    FourierTransform transform(messages);
    std::vector<double> spectrumRe = re, spectrumIm = im;
    // 2048 = 2^11, so the logarithm passed is 11.
    ASSERT_EQ(transform.Transform(spectrumRe.data(), spectrumIm.data(), n, 11, 0), 1);

    std::vector<double> backRe = spectrumRe, backIm = spectrumIm;
    // Flag 1 is the inverse and divides by n, so the input comes back.
    ASSERT_EQ(transform.Transform(backRe.data(), backIm.data(), n, 11, 1), 1);
    std::vector<double> undividedRe = spectrumRe, undividedIm = spectrumIm;
    ASSERT_EQ(transform.Transform(undividedRe.data(), undividedIm.data(), n, 11, 2), 1);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(backRe[i], re[i], 1e-12);
        EXPECT_NEAR(backIm[i], im[i], 1e-12);
        // Flag 2 runs the same butterflies and leaves out only the division.
        EXPECT_EQ(undividedRe[i] / n, backRe[i]);
        EXPECT_EQ(undividedIm[i] / n, backIm[i]);
    }
}

TEST(FourierTransform, FailedTablesLeaveTheArraysAsTheyWere) {
    RecordingMessages messages;
    FourierTransform transform(messages);
    double re[4] = {1, 2, 3, 4};
    double im[4] = {5, 6, 7, 8};
    // 2^25 table entries are beyond what the transform is willing to allocate.
    EXPECT_EQ(transform.Transform(re, im, 1 << 26, 26, 0), 0);
    EXPECT_EQ(messages.messages, std::vector<std::string>{"Could not allocate memory for table"});
    // The failed attempt leaves no tables behind.
    EXPECT_EQ(transform.GetTableSize(), 0);
    EXPECT_EQ(re[3], 4);
    EXPECT_EQ(im[0], 5);
}

TEST(FourierTransform, RefusesASizeThatIsNotThePowerOfItsLogarithm) {
    RecordingMessages messages;
    FourierTransform transform(messages);
    double re[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    double im[8] = {};
    // n must equal 2^m. 8 with m = 4, 6 with m = 3, and a negative m are refused without a message
    // and without touching the arrays.
    EXPECT_EQ(transform.Transform(re, im, 8, 4, 0), 0);
    EXPECT_EQ(transform.Transform(re, im, 6, 3, 0), 0);
    EXPECT_EQ(transform.Transform(re, im, 8, -1, 0), 0);
    EXPECT_EQ(re[1], 0);
    EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
