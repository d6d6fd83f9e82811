// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "core/design/window_method.h"
#include "design_test_helpers.h"

namespace vellum {

namespace {

constexpr double kPi = std::numbers::pi;

// Checks the length first, so the per-tap comparison never indexes past `actual`. Each tap may
// differ by 1e-15.
void ExpectTaps(const std::vector<double>& actual, const std::vector<double>& expected,
                const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-15) << what << " tap " << i;
    }
}

// Windows of 5 points are compared with their closed forms. Hann at point 1 is 0.5 - 0.5cos(π/2) =
// 0.5; Hamming's ends are 0.54 - 0.46 = 0.08; Blackman at point 1 is 0.42 + 0.08cos(π) = 0.34.
// Kaiser with beta 0 is I0(0)/I0(0) = 1, the same as rect.
TEST(Windows, FollowTheTextbookDefinitions) {
    const double i0of2 = 2.2795853023360673;  // I0(2), from tables
    const struct {
        WindowKind kind;
        double beta;
        std::vector<double> expected;
    } cases[] = {
        {WindowKind::kRect, 0, {1, 1, 1, 1, 1}},
        {WindowKind::kHann, 0, {0, 0.5, 1, 0.5, 0}},
        {WindowKind::kHamming, 0, {0.08, 0.54, 1, 0.54, 0.08}},
        {WindowKind::kBlackman, 0, {0, 0.34, 1, 0.34, 0}},
        {WindowKind::kKaiser, 0, {1, 1, 1, 1, 1}},
        // I0(2 sqrt(1 - 0.25)) = I0(sqrt 3) = 1.9029098...
        {WindowKind::kKaiser, 2, {1 / i0of2, 1.902909894538287 / i0of2, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        const std::vector<double> window = MakeWindow(c.kind, 5, c.beta);
        // Only the first three values are written out in each case. The last two placeholders are
        // replaced by mirroring, since every window is symmetric.
        std::vector<double> expected = c.expected;
        expected[3] = expected[1];
        expected[4] = expected[0];
        ExpectTaps(window, expected, WindowName(c.kind));
    }
    // I0(10) is about 2816, so it is checked as a ratio: an absolute 1e-15 would be far below its
    // spacing of doubles.
    EXPECT_NEAR(BesselI0(2.0), i0of2, 1e-15);
    EXPECT_NEAR(BesselI0(10.0) / 2815.7166284662544, 1.0, 1e-15);
}

// The ideal low-pass at 0.25 is multiplied by the window and then divided by its sum, so the gain
// at 0 is 1. For rect that sum is 0.5 + 2/π; with Hamming ends it is 0.5 + 0.16/π. The high-pass
// has centre 1 - 0.5 and sides -1/π, and is scaled by its gain at 0.5. The band-pass centre is
// 2(0.3 - 0.1) = 0.4; the band-stop centre is 1 - 0.4 = 0.6.
TEST(WindowMethod, GivesTheHandWorkedTapsOfShortDesigns) {
    // Ideal low-pass at 0.25: 0.5 at the centre, 1/pi beside it, 0 two away.
    const double s = std::sin(0.6 * kPi) / kPi - std::sin(0.2 * kPi) / kPi;  // band 0.1..0.3
    const double c = std::cos(0.4 * kPi);                                    // at its centre 0.2
    const double lowBand = std::sin(0.2 * kPi) / kPi;
    const double highBand = -std::sin(0.6 * kPi) / kPi;
    const struct {
        const char* text;
        std::vector<double> expected;
    } cases[] = {
        {"lowpass:taps=3,cutoff=0.25,window=rect",
         {1 / kPi / (0.5 + 2 / kPi), 0.5 / (0.5 + 2 / kPi), 1 / kPi / (0.5 + 2 / kPi)}},
        {"lowpass:taps=3,cutoff=0.25",  // Hamming ends are 0.08
         {0.08 / kPi / (0.5 + 0.16 / kPi), 0.5 / (0.5 + 0.16 / kPi),
          0.08 / kPi / (0.5 + 0.16 / kPi)}},
        {"lowpass:taps=5,cutoff=0.25,window=hann",
         {0, 0.5 / kPi / (0.5 + 1 / kPi), 0.5 / (0.5 + 1 / kPi), 0.5 / kPi / (0.5 + 1 / kPi), 0}},
        {"highpass:taps=3,cutoff=0.25,window=rect",  // scaled at 0.5, where cos = -1
         {-1 / kPi / (0.5 + 2 / kPi), 0.5 / (0.5 + 2 / kPi), -1 / kPi / (0.5 + 2 / kPi)}},
        {"bandpass:taps=3,low=0.1,high=0.3,window=rect",
         {s / (0.4 + 2 * s * c), 0.4 / (0.4 + 2 * s * c), s / (0.4 + 2 * s * c)}},
        {"bandstop:taps=3,low=0.1,high=0.3,window=rect",
         {(lowBand + highBand) / (0.6 + 2 * (lowBand + highBand)),
          0.6 / (0.6 + 2 * (lowBand + highBand)),
          (lowBand + highBand) / (0.6 + 2 * (lowBand + highBand))}},
    };
    for (const auto& row : cases) {
        ExpectTaps(Designed(row.text), row.expected, row.text);
    }
}

// Each design must be symmetric, have gain 1 within 2e-15 at the frequency it is scaled at, and
// stay below 0.1 in magnitude deep in its stop band. The band-pass is scaled at 0.225, the middle
// of 0.15 and 0.3.
TEST(WindowMethod, HasUnitGainWhereTheConventionPutsItAndIsSymmetric) {
    const struct {
        const char* text;
        double unitAt;   // the gain is exactly 1 here
        double zeroish;  // and small here
    } cases[] = {
        {"lowpass:taps=31,cutoff=0.2", 0.0, 0.5},
        {"lowpass:taps=101,cutoff=0.05,window=blackman", 0.0, 0.25},
        {"highpass:taps=31,cutoff=0.2,window=hann", 0.5, 0.0},
        {"bandpass:taps=61,low=0.15,high=0.3,window=kaiser,beta=8", 0.225, 0.0},
        {"bandstop:taps=61,low=0.15,high=0.3", 0.0, 0.225},
        {"bandstop:taps=61,low=0.15,high=0.3,window=rect", 0.0, 0.225},
    };
    for (const auto& c : cases) {
        const std::vector<double> taps = Designed(c.text);
        EXPECT_TRUE(IsSymmetric(taps)) << c.text;
        EXPECT_NEAR(Amplitude(taps, c.unitAt), 1.0, 2e-15) << c.text;
        EXPECT_LT(std::fabs(Amplitude(taps, c.zeroish)), 0.1) << c.text;
    }
}

// The expected length is Kaiser's (A - 7.95) / (2.285·2π·Δf) + 1, rounded up and then made odd.
// The response is then sampled at 1001 points from 0 to 0.5, and the transition band between the
// edges is left unchecked.
TEST(KaiserFromEdges, EstimatesLengthAndBetaAndMeetsTheAttenuation) {
    const struct {
        const char* text;
        std::size_t taps;  // Kaiser's estimate, made odd
        double pass, stop;
    } cases[] = {
        // (60 - 7.95) / (2.285 * 2 pi * 0.1) + 1 = 37.25 -> 38 -> 39
        {"kaiser-lowpass:pass=0.1,stop=0.2,atten=60", 39, 0.1, 0.2},
        // (40 - 7.95) / (2.285 * 2 pi * 0.05) + 1 = 45.6 -> 46 -> 47
        {"kaiser-highpass:pass=0.3,stop=0.25,atten=40", 47, 0.3, 0.25},
        // (30 - 7.95) / (2.285 * 2 pi * 0.2) + 1 = 8.68 -> 9
        {"kaiser-lowpass:pass=0.1,stop=0.3,atten=30", 9, 0.1, 0.3},
    };
    for (const auto& c : cases) {
        DesignParams params;
        std::string why;
        ASSERT_TRUE(ParseDesign(c.text, params, why));
        DesignedFilter filter;
        ASSERT_TRUE(DesignFilter(params, filter, why)) << why;
        EXPECT_EQ(filter.taps.size(), c.taps) << c.text;
        ASSERT_EQ(filter.notes.size(), 1u);
        // 60 dB gives a limit of 10^-3 on stop-band magnitude and on pass-band deviation from 1.
        const double limit = std::pow(10.0, -params.attenuation / 20.0);
        // The pass edge lies below the stop edge only for a low-pass. For the high-pass case the
        // bands swap sides, so the comparisons below flip with `low`.
        const bool low = c.pass < c.stop;
        for (int i = 0; i <= 1000; ++i) {
            const double f = 0.5 * i / 1000;
            const double a = Amplitude(filter.taps, f);
            if (low ? f >= c.stop : f <= c.stop) {
                // Kaiser's formulas are estimates: allow 1 dB.
                EXPECT_LT(std::fabs(a), limit * 1.13) << c.text << " at " << f;
            } else if (low ? f <= c.pass : f >= c.pass) {
                EXPECT_NEAR(a, 1.0, limit * 1.13) << c.text << " at " << f;
            }
        }
    }
    // Kaiser's beta rule: 0.1102(A - 8.7) above 50 dB, so 60 gives 0.1102·51.3; 0.5842(A - 21)^0.4
    // + 0.07886(A - 21) from 21 to 50 dB, so 40 gives 19 in both terms; and 0 below 21 dB.
    EXPECT_NEAR(KaiserBeta(60), 0.1102 * 51.3, 1e-15);
    EXPECT_NEAR(KaiserBeta(40), 0.5842 * std::pow(19.0, 0.4) + 0.07886 * 19.0, 1e-15);
    EXPECT_EQ(KaiserBeta(20), 0.0);
}

// Every text parses, but the design step refuses it. The message must contain the expected phrase,
// and `filter.taps`, preset to {1, 2, 3}, must come back unchanged. Squaring 1e-150 gives 1e-300,
// which is still nonzero; 1e-200 squared underflows to 0.
TEST(DesignFailures, SayWhatIsWrongAndChangeNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"lowpass:taps=31,cutoff=0.7", "cutoff must lie between 0 and 0.5"},
        {"lowpass:taps=31,cutoff=0", "cutoff must lie between 0 and 0.5"},
        {"highpass:taps=31,cutoff=0.5", "cutoff must lie between 0 and 0.5"},
        {"lowpass:taps=1003,cutoff=0.2", "at most 1001 taps (1003 asked for)"},
        {"lowpass:taps=1,cutoff=0.2", "at least 3 taps"},
        {"lowpass:taps=31,cutoff=0.2,window=kaiser,beta=-1", "beta must lie between 0 and 100"},
        {"bandpass:taps=31,low=0.3,high=0.1", "must lie below the high edge"},
        {"bandstop:taps=31,low=0.2,high=0.2", "must lie below the high edge"},
        {"bandpass:taps=31,low=0,high=0.1", "low edge must lie between"},
        {"kaiser-lowpass:pass=0.2,stop=0.1,atten=60", "pass-band edge must lie below"},
        {"kaiser-highpass:pass=0.1,stop=0.2,atten=60", "stop-band edge must lie below"},
        {"kaiser-lowpass:pass=0.1,stop=0.2,atten=5", "attenuation must lie between 8 and 300"},
        {"kaiser-lowpass:pass=0.2,stop=0.201,atten=80", "more than 1001"},
        {"equiripple:taps=25,bands=0/0.2/0.1/0.5,gains=1/0", "band edges must rise"},
        {"equiripple:taps=25,bands=0/0.1/0.2/0.6,gains=1/0", "band edges must rise"},
        {"equiripple:taps=25,bands=0/0.1/0.2/0.5,gains=1/0,weights=1/0", "weight must be above 0"},
        {"equiripple:taps=1001,bands=0/0.01/0.49/0.5,gains=1/0", "too narrow for 1001 taps"},
        {"box:taps=1", "at least 3 taps"},
        {"gaussian:sigma=0.1", "has a single tap"},
        {"gaussian:sigma=0", "Sigma must lie above 0"},
        // Squared, these sigmas are zero: every tap would be 0/0.
        {"gaussian:sigma=1e-300,taps=3", "Sigma must be at least 1e-150"},
        {"unsharp:sigma=1e-200,amount=1,taps=5", "Sigma must be at least 1e-150"},
        {"gaussian:sigma=200", "at most 1001 taps (1601 asked for)"},
        {"unsharp:sigma=1,amount=1e9", "amount must lie between"},
    };
    for (const auto& [text, expected] : cases) {
        DesignParams params;
        std::string why;
        ASSERT_TRUE(ParseDesign(text, params, why)) << text << ": " << why;
        DesignedFilter filter;
        filter.taps = {1, 2, 3};
        EXPECT_FALSE(DesignFilter(params, filter, why)) << text;
        EXPECT_NE(why.find(expected), std::string::npos) << text << " gave: " << why;
        EXPECT_EQ(filter.taps, (std::vector<double>{1, 2, 3})) << text;
    }
}

}  // namespace

}  // namespace vellum
