// SPDX-License-Identifier: MIT
#include "core/response/frequency_response.h"

#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/response/curve_data.h"
#include "core/response/fourier_transform.h"
#include "support/recorders.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The response of a filter as the plot window gets it.
struct Response {
    // Filled with 7.0 in the constructor before the computation, so a test can tell an entry that
    // was written from one that was left alone.
    ResponseBuffers buffers;
    // These references bind after buffers is built, because members are initialised in declaration
    // order; they let the tests read the raw transform next to the plotted curves.
    const std::array<double, kResponseBufferSize>& re = buffers.re;
    const std::array<double, kResponseBufferSize>& im = buffers.im;
    CurveData data;
    RecordingMessages messages;

    explicit Response(const std::vector<double>& coefficients) {
        buffers.re.fill(7.0);
        buffers.im.fill(7.0);
        // The count goes in as an int, so an empty vector passes zero coefficients.
        ComputeResponse(coefficients.data(), static_cast<int>(coefficients.size()), buffers,
                        messages);
        SetPlotCurves(buffers, data);
    }
    // The parameters test below gives the response window curve 1 as magnitude in decibels and
    // curve 2 as phase.
    double MagnitudeDb(int k) const { return data.GetCurve(1)[k]; }
    double PhaseAt(int k) const { return data.GetCurve(2)[k]; }
};

TEST(ResponseParameters, MagnitudeInDecibelsAndPhaseOverTheFirstHalf) {
    CurveData data;
    SetResponseParameters(data);
    const CurveParameters& p = data.Parameters();
    EXPECT_EQ(p.xUnitMode, 0);
    // A scale of 0.5 over indices 0..1023 spans half of the normalised frequency axis.
    EXPECT_EQ(p.xScale, 0.5);
    EXPECT_EQ(p.kind1, CurveKind::kMagnitude);
    EXPECT_EQ(p.kind2, CurveKind::kPhase);
    EXPECT_EQ(p.logarithmicX, 0);
    EXPECT_EQ(p.dB1, 1);
    EXPECT_EQ(p.dB2, 0);
    EXPECT_EQ(p.firstIndex, 0);
    EXPECT_EQ(p.lastIndex, 1023);
    EXPECT_EQ(p.yMin1, 0.0);
    EXPECT_EQ(p.yMax1, 0.0);
    EXPECT_EQ(p.yMin2, 0.0);
    EXPECT_EQ(p.yMax2, 0.0);
}

TEST(ComputeResponse, ADelayOfOneSampleHasUnitGainAndALinearPhase) {
    Response r({0.0, 1.0, 0.0});
    for (int k = 0; k < kResponsePlotBins; ++k) {
        EXPECT_NEAR(r.MagnitudeDb(k), 0.0, 1e-9) << k;
        const bool noPhase = r.re[k] == 0.0 || r.im[k] == 0.0;
        // A one-sample delay gives H(k) = e^(-j·2πk/2048), so its magnitude is 1, which is 0 dB at
        // every bin. Where re or im comes out exactly zero, as at k = 0 with re 1 and im 0, the
        // expected phase is 0.
        EXPECT_NEAR(r.PhaseAt(k), noPhase ? 0.0 : -2 * kPi * k / 2048, 1e-12) << k;
    }
    EXPECT_EQ(r.PhaseAt(0), 0.0);
    EXPECT_TRUE(r.messages.messages.empty());
}

TEST(ComputeResponse, ALowPassFallsFromZeroDecibels) {
    Response r({0.25, 0.5, 0.25});
    EXPECT_NEAR(r.MagnitudeDb(0), 0.0, 1e-9);
    for (int k = 1; k < kResponsePlotBins; ++k) {
        EXPECT_LT(r.MagnitudeDb(k), r.MagnitudeDb(k - 1)) << k;
    }
    // Here |H| = cos²(πk/2048); at k = 1023 that is sin²(π/2048) ≈ 2.35e-6, about -112.6 dB, well
    // under the bound.
    EXPECT_LT(r.MagnitudeDb(1023), -80.0);
}

TEST(ComputeResponse, ANegatedImpulseHasPhaseZeroNotPi) {
    Response r({-1.0, 0.0, 0.0});
    for (int k = 0; k < kResponsePlotBins; ++k) {
        EXPECT_EQ(r.re[k], -1.0);
        EXPECT_EQ(r.im[k], 0.0);
        // atan2(0, -1) would give π; the expected 0 follows the same rule as above, where a zero
        // real or imaginary part gives phase zero.
        EXPECT_EQ(r.PhaseAt(k), 0.0);
    }
}

TEST(ComputeResponse, AnEmptyFilterLiesAtMinus240Decibels) {
    Response r({});
    for (int k = 0; k < kResponsePlotBins; ++k) {
        // A zero magnitude is expected at 20·log10(1e-12) = -240 dB rather than minus infinity.
        EXPECT_EQ(r.MagnitudeDb(k), 20.0 * std::log10(1e-12));
        EXPECT_EQ(r.PhaseAt(k), 0.0);
    }
    EXPECT_NEAR(r.MagnitudeDb(0), -240.0, 1e-12);
    for (int k = 0; k < kResponseBufferSize; ++k) {
        ASSERT_EQ(r.re[k], 0.0);  // every entry cleared, also above the plotted half
        ASSERT_EQ(r.im[k], 0.0);
    }
}

TEST(ComputeResponse, ALongFilterUsesItsFirst2048Coefficients) {
    std::vector<double> coefficients(3000);
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        // The sine makes the tail past index 2048 differ from the head, so any use of it would
        // show in the exact comparison below.
        coefficients[i] = std::sin(0.37 * static_cast<double>(i));
    }
    // Guard entries after the buffers must stay as they are; what runs over
    // the real part lands in the imaginary part, compared below.
    struct Guarded {
        ResponseBuffers buffers;
        std::array<double, 8> guard;
    } guarded;
    guarded.buffers.re.fill(5.0);
    guarded.buffers.im.fill(5.0);
    guarded.guard.fill(5.0);
    RecordingMessages messages;
    ComputeResponse(coefficients.data(), 3000, guarded.buffers, messages);
    for (double g : guarded.guard) {
        EXPECT_EQ(g, 5.0);
    }
    const std::array<double, kResponseBufferSize>& re = guarded.buffers.re;
    const std::array<double, kResponseBufferSize>& im = guarded.buffers.im;

    // The reference keeps only the first kResponseBufferSize coefficients and runs them through
    // the same transform, with 2^11 = 2048 points. ASSERT_EQ then demands a bit-for-bit match.
    std::vector<double> expectedRe(coefficients.begin(),
                                   coefficients.begin() + kResponseBufferSize);
    std::vector<double> expectedIm(kResponseBufferSize, 0.0);
    FourierTransform transform(messages);
    transform.Transform(expectedRe.data(), expectedIm.data(), kResponseBufferSize, 11, 0);
    for (int i = 0; i < kResponseBufferSize; ++i) {
        ASSERT_EQ(re[i], expectedRe[i]) << i;
        ASSERT_EQ(im[i], expectedIm[i]) << i;
    }
}

}  // namespace
