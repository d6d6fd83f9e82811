// SPDX-License-Identifier: MIT
#include "core/design/equiripple.h"

#include <gtest/gtest.h>

#include "design_test_helpers.h"

namespace {

double WeightedError(const std::vector<double>& taps, const EquirippleBand& band, double f) {
    return band.weight * (band.gain - Amplitude(taps, f));
}

const EquirippleBand& BandOf(const std::vector<EquirippleBand>& bands, double f) {
    for (const EquirippleBand& band : bands) {
        if (f >= band.low && f <= band.high) {
            return band;
        }
    }
    ADD_FAILURE() << f << " lies in no band";
    return bands.front();
}

struct EquirippleCase {
    int taps;
    std::vector<EquirippleBand> bands;
    std::vector<double> reference;  // the first half and centre, from an independent program
};

TEST(Equiripple, MatchesTheReferenceWithEqualRipple) {
    const EquirippleCase cases[] = {
        {25,
         {{0, 0.1, 1, 1}, {0.2, 0.5, 0, 1}},
         {-0.005022860794531905, -0.005626082121528384, 0.0001730615921177714, 0.012036293789484715,
          0.019289264637069956, 0.008436453917866515, -0.021617491333177013, -0.04941868808230302,
          -0.03968762439240009, 0.030223454096651992, 0.14566628441894902, 0.25499995500063266,
          0.299925302905638}},
        {31,
         {{0, 0.1, 1, 1}, {0.2, 0.5, 0, 10}},
         {0.0002581651472776902, -0.0011963338738800696, -0.003921761248986731,
          -0.005937792114083062, -0.0033101982107524197, 0.005665422181432708, 0.016095934350133023,
          0.017090885157982124, 9.364964843111735e-05, -0.02975562331304968, -0.04973634083720321,
          -0.030612982402556086, 0.04170527549383989, 0.14957149869080283, 0.2473869451027956,
          0.28685837665800973}},
        {41,
         {{0, 0.05, 0, 1}, {0.1, 0.2, 1, 1}, {0.25, 0.5, 0, 1}},
         {-0.0005531157371883332, 0.0016023258219851112, -0.0009301298049352442,
          -0.015702068453006656,  -0.011875619720004725, -0.0005628946402173838,
          0.006209147062339939,   -0.00442804687464681,  -0.005940813904094779,
          0.02061251558541409,    0.046422296641201025,  0.028633078816390684,
          -0.011864948362161737,  -0.011549997626912256, 0.023812342691264258,
          -6.016357588552856e-05, -0.11670500358098154,  -0.19391499615898858,
          -0.07852395196493563,   0.1693496563557356,    0.2998995933589941}},
    };
    for (const EquirippleCase& c : cases) {
        EquirippleResult result;
        std::string why;
        ASSERT_TRUE(DesignEquiripple(c.taps, c.bands, result, why)) << why;
        ASSERT_EQ(result.taps.size(), static_cast<std::size_t>(c.taps));
        EXPECT_TRUE(IsSymmetric(result.taps));
        for (std::size_t i = 0; i < c.reference.size(); ++i) {
            EXPECT_NEAR(result.taps[i], c.reference[i], 1e-10) << c.taps << " taps, tap " << i;
        }
        // Equal ripple: at (taps + 3) / 2 frequencies the weighted error is
        // the ripple with alternating signs, and nowhere much larger (the
        // design is exact on its grid; between grid points it may exceed the
        // ripple a little).
        double sign = 0.0;
        for (double f : result.extremals) {
            const double error = WeightedError(result.taps, BandOf(c.bands, f), f);
            EXPECT_NEAR(std::fabs(error) / result.deviation, 1.0, 1e-9) << c.taps << " at " << f;
            if (sign != 0.0) {
                EXPECT_LT(error * sign, 0.0) << c.taps << " at " << f;
            }
            sign = error;
        }
        for (const EquirippleBand& band : c.bands) {
            for (int i = 0; i <= 10000; ++i) {
                const double f = band.low + (band.high - band.low) * i / 10000;
                EXPECT_LT(std::fabs(WeightedError(result.taps, band, f)), 1.03 * result.deviation);
            }
        }
        EXPECT_EQ(result.extremals.size(), static_cast<std::size_t>((c.taps + 3) / 2));
    }
}

TEST(Equiripple, ConvergesForLongFiltersAndExactFits) {
    // A long filter; and a single band of gain 1, which the centre tap alone meets.
    EquirippleResult result;
    std::string why;
    ASSERT_TRUE(DesignEquiripple(201, {{0, 0.2, 1, 1}, {0.22, 0.5, 0, 1}}, result, why)) << why;
    EXPECT_NEAR(Amplitude(result.taps, 0.1), 1.0, result.deviation * 1.001);
    EXPECT_LT(std::fabs(Amplitude(result.taps, 0.3)), result.deviation * 1.001);

    ASSERT_TRUE(DesignEquiripple(5, {{0, 0.5, 1, 1}}, result, why)) << why;
    EXPECT_NEAR(result.taps[2], 1.0, 1e-15);
    EXPECT_NEAR(result.taps[0], 0.0, 1e-15);
    EXPECT_LT(result.deviation, 1e-15);
}

TEST(Equiripple, ReportsADesignThatDoesNotConverge) {
    // Ripple far below what the interpolation in doubles can resolve (about
    // 1e-13 here): the exchange must stop with a message, not loop or return
    // nonsense. (The reference program gives up on it as well.)
    EquirippleResult result;
    result.taps = {1, 2, 3};
    std::string why;
    EXPECT_FALSE(DesignEquiripple(301, {{0, 0.1, 1, 1}, {0.15, 0.5, 0, 1}}, result, why));
    EXPECT_NE(why.find("did not converge"), std::string::npos) << why;
}

}  // namespace
