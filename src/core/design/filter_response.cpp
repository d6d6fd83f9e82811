// SPDX-License-Identifier: MIT
#include "core/design/filter_response.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

// The grid is 8 points per tap, clamped to 1024..4096, plus one so both 0 and 0.5 fall on it: 64
// taps give 512, which clamps to 1024, so 1025 points; 1000 taps give 8000, which clamps to 4096,
// so 4097 points.
int ResponsePointsFor(int taps) {
    return std::clamp(8 * taps, 1024, 4096) + 1;
}

FilterResponse ComputeFilterResponse(const std::vector<double>& taps, int points) {
    FilterResponse response;
    // At least two points, so count - 1 in the spacing below is never zero.
    const auto count = static_cast<std::size_t>(std::max(points, 2));
    response.frequency.resize(count);
    response.magnitude.resize(count);
    response.phase.resize(count);
    response.unwrappedPhase.resize(count);
    response.groupDelay.resize(count);
    double largest = 0.0;
    std::vector<std::complex<double>> ramp(count);
    std::vector<std::complex<double>> value(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Point i sits at 0.5 i / (count - 1): i = 0 is 0 and i = count - 1 is exactly 0.5.
        const double f = 0.5 * static_cast<double>(i) / static_cast<double>(count - 1);
        const std::complex<double> z = std::polar(1.0, -2.0 * kPi * f);
        // Horner's rule from the last tap: H = h0 + z (h1 + z (h2 + ...)),
        // and alongside it the sum of n h[n] z^n for the group delay.
        std::complex<double> h = 0.0;
        std::complex<double> weighted = 0.0;
        for (std::size_t n = taps.size(); n-- > 0;) {
            h = h * z + taps[n];
            // With z = e^(-j w), the group delay -d(arg H)/dw equals Re(W / H), where W is this
            // weighted sum.
            weighted = weighted * z + static_cast<double>(n) * taps[n];
        }
        response.frequency[i] = f;
        response.magnitude[i] = std::abs(h);
        response.phase[i] = std::arg(h);
        value[i] = h;
        ramp[i] = weighted;
        largest = std::max(largest, response.magnitude[i]);
    }
    // Points more than 1e-9 (180 dB) below the peak get NaN group delay. There the ratio W / H is
    // mostly rounding. Empty or all-zero taps give NaN at every point.
    const double floor = largest * 1e-9;
    double offset = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            const double step = response.phase[i] - response.phase[i - 1];
            // A step near a whole turn is a wrap. From 3.1 to -3.1 the step is -6.2, round(-0.99)
            // = -1, so 2 pi is added to the offset and the curve stays continuous.
            offset -= 2.0 * kPi * std::round(step / (2.0 * kPi));
        }
        response.unwrappedPhase[i] = response.phase[i] + offset;
        response.groupDelay[i] = response.magnitude[i] > floor && largest > 0.0
                                     ? (ramp[i] / value[i]).real()
                                     : std::numeric_limits<double>::quiet_NaN();
    }
    return response;
}
