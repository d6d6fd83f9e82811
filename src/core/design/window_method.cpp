// SPDX-License-Identifier: MIT
#include "core/design/window_method.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// sin(pi x) / (pi x), 1 at 0.
double Sinc(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    return std::sin(kPi * x) / (kPi * x);
}

// The ideal response of one band at distance m from the centre tap.
double IdealBand(const PassBand& band, double m) {
    // A band reaching 0.5 includes the whole-rate sinc, which is exactly the
    // unit impulse at whole-number distances.
    const double upper =
        band.high == 0.5 ? (m == 0.0 ? 1.0 : 0.0) : 2.0 * band.high * Sinc(2.0 * band.high * m);
    const double lower = band.low == 0.0 ? 0.0 : 2.0 * band.low * Sinc(2.0 * band.low * m);
    return upper - lower;
}

}  // namespace

double BesselI0(double x) {
    // The power series sum (x/2)^2k / (k!)^2 converges for every x; stop once
    // a term no longer changes the sum.
    const double quarterSquare = 0.25 * x * x;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 1000; ++k) {
        term *= quarterSquare / (static_cast<double>(k) * k);
        const double next = sum + term;
        if (next == sum) {
            break;
        }
        sum = next;
    }
    return sum;
}

std::vector<double> MakeWindow(WindowKind kind, int taps, double beta) {
    std::vector<double> window(static_cast<std::size_t>(taps), 1.0);
    if (taps < 2) {
        return window;
    }
    const double span = taps - 1;
    const double i0Beta = kind == WindowKind::kKaiser ? BesselI0(beta) : 1.0;
    // Fill the first half and mirror it, so the window is exactly symmetric.
    for (int n = 0; n <= (taps - 1) / 2; ++n) {
        const double phase = 2.0 * kPi * n / span;
        double w = 1.0;
        switch (kind) {
            case WindowKind::kRect:
                w = 1.0;
                break;
            case WindowKind::kHann:
                w = 0.5 - 0.5 * std::cos(phase);
                break;
            case WindowKind::kHamming:
                w = 0.54 - 0.46 * std::cos(phase);
                break;
            case WindowKind::kBlackman:
                w = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
                break;
            case WindowKind::kKaiser: {
                const double ratio = 2.0 * n / span - 1.0;
                w = BesselI0(beta * std::sqrt(1.0 - ratio * ratio)) / i0Beta;
                break;
            }
        }
        window[static_cast<std::size_t>(n)] = w;
        window[static_cast<std::size_t>(taps - 1 - n)] = w;
    }
    return window;
}

bool WindowedSinc(int taps, const std::vector<PassBand>& bands, const std::vector<double>& window,
                  double scaleFrequency, std::vector<double>& result) {
    const int centre = taps / 2;
    std::vector<double> h(static_cast<std::size_t>(taps), 0.0);
    for (int k = 0; k <= centre; ++k) {
        double ideal = 0.0;
        for (const PassBand& band : bands) {
            ideal += IdealBand(band, k);
        }
        const auto right = static_cast<std::size_t>(centre + k);
        const auto left = static_cast<std::size_t>(centre - k);
        h[right] = ideal * window[right];
        h[left] = ideal * window[left];
    }
    // The gain at the scale frequency, summed in tap order.
    double gain = 0.0;
    for (int n = 0; n < taps; ++n) {
        gain += h[static_cast<std::size_t>(n)] *
                std::cos(2.0 * kPi * scaleFrequency * static_cast<double>(n - centre));
    }
    if (!(std::fabs(gain) > 1e-300) || !std::isfinite(gain)) {
        return false;
    }
    for (double& tap : h) {
        tap /= gain;
    }
    result = std::move(h);
    return true;
}

int KaiserTaps(double attenuation, double width) {
    const double taps = (attenuation - 7.95) / (2.285 * 2.0 * kPi * width) + 1.0;
    if (!(taps < 1e9)) {
        return 1000000000;
    }
    return static_cast<int>(std::ceil(taps));
}

double KaiserBeta(double attenuation) {
    if (attenuation > 50.0) {
        return 0.1102 * (attenuation - 8.7);
    }
    if (attenuation > 21.0) {
        return 0.5842 * std::pow(attenuation - 21.0, 0.4) + 0.07886 * (attenuation - 21.0);
    }
    return 0.0;
}
