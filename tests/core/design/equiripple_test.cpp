// SPDX-License-Identifier: MIT
#include "core/design/equiripple.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "design_test_helpers.h"

namespace vellum {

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

struct HardCase {
    int taps;
    std::vector<EquirippleBand> bands;
    // Some taps of the same design by an independent program: {index, tap}.
    std::vector<std::pair<int, double>> reference;
};

TEST(Equiripple, ConvergesForSteepAndManyBandDesigns) {
    // Designs whose ripple is small next to the first one the even start
    // gives: that one drowns in rounding and the exchange must begin from a
    // shorter design's extremals. The references agree to a tenth of the
    // ripple. Rounding in taps this small leaves the ripple equal to a few
    // percent (up to a quarter in the three-band design, about half that for
    // the reference), and between grid points the error passes it a little,
    // for the reference as well.
    const HardCase cases[] = {
        {201,
         {{0, 0.1, 1, 1}, {0.15, 0.5, 0, 1}},
         {{0, -1.7987727658950082e-09},
          {25, 2.2024530117366513e-05},
          {50, 0.0008879156726304759},
          {75, 0.005629704957662921},
          {99, 0.22490848555292522},
          {100, 0.24999399114156415}}},
        {201,
         {{0, 0.25, 0, 3}, {0.3, 0.5, 1, 1}},
         {{0, 1.792914789230202e-08},
          {25, 2.830422342920674e-05},
          {50, 0.000880214050682371},
          {75, 0.005151553038808861},
          {99, -0.3139949621241806},
          {100, 0.44895908694494846}}},
        {201,
         {{0, 0.05, 0, 1}, {0.1, 0.2, 1, 1}, {0.25, 0.5, 0, 1}},
         {{0, 2.5507512539985376e-08},
          {25, -7.234423717761711e-08},
          {50, 0.001842386869541113},
          {75, -7.122658799728483e-06},
          {99, 0.1696237220421281},
          {100, 0.2997550018255573}}},
        {201,
         {{0, 0.15, 1, 1}, {0.2, 0.3, 0, 5}, {0.35, 0.5, 1, 1}},
         {{0, 5.837396491554593e-08},
          {25, 2.0872516385201183e-07},
          {50, -0.0017467621293787406},
          {75, -1.1988988008756712e-05},
          {99, 1.3602680292768286e-05},
          {100, 0.696915224675109}}},
        {401,
         {{0, 0.2, 1, 1}, {0.22, 0.5, 0, 1}},
         {{0, 3.066697164872413e-08},
          {50, 3.27008895517622e-08},
          {100, -4.1210462777824264e-07},
          {150, 1.423135663404293e-06},
          {199, 0.3082641587658502},
          {200, 0.41999791200509984}}},
        {151,
         {{0, 0.4, 1, 1}, {0.45, 0.5, 0, 1}},
         {{0, -7.307625832275438e-07},
          {18, 0.0001307905492332051},
          {37, 0.0015193949448771477},
          {56, 0.005326676506431818},
          {74, 0.14437358987187987},
          {75, 0.8499953973590236}}},
        {15,
         {{0, 0.11, 1, 10}, {0.26, 0.29, 0, 1}, {0.355, 0.5, 1, 0.5}},
         {{0, -0.03671501746396784},
          {1, 0.04683441349975448},
          {3, -0.12557913319061592},
          {5, 0.17686203655587338},
          {6, 0.03331889948314347},
          {7, 0.7864717176243041}}},
    };
    for (const HardCase& c : cases) {
        EquirippleResult result;
        std::string why;
        ASSERT_TRUE(DesignEquiripple(c.taps, c.bands, result, why)) << c.taps << ": " << why;
        ASSERT_EQ(result.taps.size(), static_cast<std::size_t>(c.taps));
        for (const auto& [index, tap] : c.reference) {
            EXPECT_NEAR(result.taps[static_cast<std::size_t>(index)], tap, 0.1 * result.deviation)
                << c.taps << " taps, tap " << index;
        }
        double sign = 0.0;
        for (double f : result.extremals) {
            const double error = WeightedError(result.taps, BandOf(c.bands, f), f);
            EXPECT_GT(std::fabs(error), 0.95 * result.deviation) << c.taps << " at " << f;
            EXPECT_LT(std::fabs(error), 1.3 * result.deviation) << c.taps << " at " << f;
            EXPECT_LE(error * sign, 0.0) << c.taps << " at " << f;
            sign = error;
        }
        for (const EquirippleBand& band : c.bands) {
            for (int i = 0; i <= 4000; ++i) {
                const double f = band.low + (band.high - band.low) * i / 4000;
                EXPECT_LT(std::fabs(WeightedError(result.taps, band, f)), 1.3 * result.deviation)
                    << c.taps << " at " << f;
            }
        }
    }
}

TEST(Equiripple, RefusesTapsThatRoundingSpoilt) {
    // The exchange converges, but with these wide transition bands the
    // response between the bands climbs so high that the taps, summed in
    // doubles, miss the bands by far more than the ripple: that must be an
    // error, not a filter.
    EquirippleResult result;
    std::string why;
    EXPECT_FALSE(DesignEquiripple(55, {{0, 0.13, 2, 10}, {0.15, 0.26, 1, 1}, {0.475, 0.5, 1, 1}},
                                  result, why));
    EXPECT_NE(why.find("double precision cannot hold its taps"), std::string::npos) << why;
}

TEST(Equiripple, ReportsADesignThatDoesNotConverge) {
    // Ripple far below what the interpolation in doubles can resolve (about
    // 1e-13 here): the exchange must stop with a message, not loop or return
    // nonsense.
    EquirippleResult result;
    result.taps = {1, 2, 3};
    std::string why;
    EXPECT_FALSE(DesignEquiripple(301, {{0, 0.1, 1, 1}, {0.15, 0.5, 0, 1}}, result, why));
    EXPECT_NE(why.find("did not converge"), std::string::npos) << why;
}

TEST(Equiripple, StopsWhenCancelled) {
    // A design that converges when left alone (in about a third of a second
    // here), cancelled from another thread soon after it starts, and one
    // cancelled before it starts.
    const std::vector<EquirippleBand> bands = {{0, 0.2, 1, 1}, {0.21, 0.5, 0, 1}};
    std::atomic<bool> cancel{false};
    EquirippleResult result;
    std::string why;
    std::thread designing(
        [&] { EXPECT_FALSE(DesignEquiripple(1001, bands, result, why, &cancel)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    cancel = true;
    designing.join();
    EXPECT_EQ(why, "The design was cancelled.");
    EXPECT_TRUE(result.taps.empty());

    why.clear();
    EXPECT_FALSE(DesignEquiripple(25, {{0, 0.1, 1, 1}, {0.2, 0.5, 0, 1}}, result, why, &cancel));
    EXPECT_EQ(why, "The design was cancelled.");

    cancel = false;
    ASSERT_TRUE(DesignEquiripple(1001, bands, result, why, &cancel)) << why;
    EXPECT_EQ(result.taps.size(), 1001u);
}

}  // namespace

TEST(Equiripple, KeepsTapsWhoseRoundingMissIsNegligible) {
    // Rounding lifts this steep design's error above its tiny ripple, but
    // only to about 1e-9: the taps serve, and say the error they have.
    EquirippleResult result;
    std::string why;
    ASSERT_TRUE(DesignEquiripple(241, {{0, 0.1, 1, 1}, {0.15, 0.5, 0, 1}}, result, why)) << why;
    EXPECT_GT(result.deviation, 0.0);
    EXPECT_LT(result.deviation, 1e-6);
}

}  // namespace vellum
