// SPDX-License-Identifier: MIT
#include "core/response/curve_data.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr double kTurn = 6.28318530718;

double Db(double v) {
    return 20.0 * std::log10(v + 1e-12);
}

// Curve data over caller-owned arrays, as the plot window holds it.
struct Curves {
    std::vector<double> re, im;
    CurveData data;

    Curves(std::vector<double> real, std::vector<double> imaginary)
        : re(std::move(real)), im(std::move(imaginary)) {
        data.SetData(re.data(), im.data(), static_cast<int>(re.size()));
    }
    void Compute(CurveKind kind1, CurveKind kind2, int dB1, int dB2, int first, int last) {
        data.SetParameters(0, 0.5, kind1, kind2, 0, dB1, dB2, first, last, 0, 0, 0, 0);
        data.ComputeCurves();
    }
    double At(int which, int i) const { return data.GetCurve(which)[i]; }
};

TEST(CurveData, EachKindWithAndWithoutDecibels) {
    Curves c({3.0, -2.0, 0.0, 1.0}, {4.0, 0.0, -1.0, 1.0});
    c.Compute(CurveKind::kMagnitude, CurveKind::kReal, 0, 0, 0, 4);
    EXPECT_EQ(c.At(1, 0), 5.0);
    EXPECT_EQ(c.At(1, 2), 1.0);
    EXPECT_EQ(c.At(2, 1), -2.0);

    c.Compute(CurveKind::kMagnitude, CurveKind::kImaginary, 1, 1, 0, 4);
    EXPECT_EQ(c.At(1, 0), Db(5.0));
    EXPECT_EQ(c.At(2, 2), Db(1.0));  // the magnitude of a negative value
    EXPECT_EQ(c.At(2, 1), Db(0.0));

    c.Compute(CurveKind::kReal, CurveKind::kPhase, 1, 0, 0, 4);
    EXPECT_EQ(c.At(1, 1), Db(2.0));
    EXPECT_EQ(c.At(2, 0), std::atan2(4.0, 3.0));
    EXPECT_EQ(c.At(2, 1), 0.0);  // imaginary part exactly 0: no phase, so 0
    EXPECT_EQ(c.At(2, 2), 0.0);  // real part exactly 0
    EXPECT_EQ(c.At(2, 3), std::atan2(1.0, 1.0));

    c.Compute(CurveKind::kPhase, CurveKind::kUnwrappedPhase, 1, 1, 0, 4);
    EXPECT_EQ(c.At(1, 0), Db(std::atan2(4.0, 3.0)));
    EXPECT_EQ(c.At(1, 1), 1e-12);  // the dB floor stays as it is for Phase
    EXPECT_EQ(c.At(1, 2), 1e-12);
    EXPECT_EQ(c.At(2, 1), Db(1e-12));  // but is converted for UnwrappedPhase
}

TEST(CurveData, NoneAndUnknownKindsLeaveTheZeroFilledCurve) {
    Curves c({3.0, -2.0}, {4.0, 1.0});
    c.Compute(CurveKind::kNone, static_cast<CurveKind>(9), 1, 1, 0, 2);
    for (int which : {1, 2}) {
        EXPECT_EQ(c.At(which, 0), 0.0);
        EXPECT_EQ(c.At(which, 1), 0.0);
        EXPECT_EQ(c.data.GetMinimum(which), 0.0);
        EXPECT_EQ(c.data.GetMaximum(which), 0.0);
    }
}

TEST(CurveData, UnwrapsStepsLargerThanFiveRadians) {
    // Phases 3.0, then -3.0 and -2.5 (a wrap of 6), then 2.9 (a wrap back),
    // then -1.6: a step of 4.5 stays, since the threshold is 5, not π.
    const double angles[] = {3.0, -3.0, -2.5, 2.9, -1.6};
    std::vector<double> re, im;
    for (double a : angles) {
        re.push_back(std::cos(a));
        im.push_back(std::sin(a));
    }
    Curves c(re, im);
    c.Compute(CurveKind::kUnwrappedPhase, CurveKind::kPhase, 0, 0, 0, 5);
    const double expected[] = {3.0, -3.0 + kTurn, -2.5 + kTurn, 2.9, -1.6};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(c.At(1, i), expected[i], 1e-12) << i;
        EXPECT_NEAR(c.At(2, i), angles[i], 1e-12) << i;
    }
}

TEST(CurveData, ExtremesStartAtTheFirstPointAndLeaveOutTheLastIndex) {
    Curves c({10.0, 2.0, -3.0, 4.0, 50.0, -60.0}, std::vector<double>(6, 0.0));
    c.Compute(CurveKind::kReal, CurveKind::kReal, 0, 0, 0, 5);
    EXPECT_EQ(c.data.GetMaximum(1), 50.0);
    EXPECT_EQ(c.data.GetMinimum(1), -3.0);  // -60 at the last index is left out

    c.Compute(CurveKind::kReal, CurveKind::kReal, 0, 0, 2, 4);
    EXPECT_EQ(c.data.GetMaximum(1), 10.0);  // bin 0 seeds the extremes outside the range
    EXPECT_EQ(c.data.GetMinimum(1), -3.0);

    c.Compute(CurveKind::kReal, CurveKind::kReal, 0, 0, -5,
              100);  // a range beyond the curve reads only the curve
    EXPECT_EQ(c.data.GetMinimum(2), -60.0);
    EXPECT_EQ(c.data.GetMaximum(2), 50.0);
}

TEST(CurveData, NoPointsGiveZeroExtremes) {
    CurveData data;
    data.SetData(nullptr, nullptr, 0);
    data.SetParameters(0, 0.5, CurveKind::kMagnitude, CurveKind::kPhase, 0, 1, 0, 0, 1023, 0, 0, 0,
                       0);
    data.ComputeCurves();
    EXPECT_EQ(data.GetPointCount(), 0);
    EXPECT_EQ(data.GetMinimum(1), 0.0);
    EXPECT_EQ(data.GetMaximum(2), 0.0);

    data.SetData(nullptr, nullptr, -4);
    EXPECT_EQ(data.GetPointCount(), 0);
}

}  // namespace
