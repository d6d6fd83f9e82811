// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "core/design/design_params.h"

namespace vellum {

// The symmetric window of the textbook definitions over `taps` points:
// rect 1; Hann 0.5 - 0.5 cos(2 pi n / (N - 1)); Hamming 0.54 - 0.46 cos(...);
// Blackman 0.42 - 0.5 cos(...) + 0.08 cos(4 pi n / (N - 1)); Kaiser
// I0(beta sqrt(1 - (2n / (N - 1) - 1)^2)) / I0(beta).
std::vector<double> MakeWindow(WindowKind kind, int taps, double beta);

// The modified Bessel function of the first kind, order 0.
double BesselI0(double x);

// One pass band [low, high] of an ideal response, in cycles per sample.
struct PassBand {
    double low;
    double high;
};

// The window method: the ideal response of the pass bands (0 to 0.5 at
// most), centred on tap taps / 2, times the window, then scaled so the gain
// is exactly 1 at `scaleFrequency`. Odd `taps` only. False when the gain
// there is zero, so it cannot be scaled.
bool WindowedSinc(int taps, const std::vector<PassBand>& bands, const std::vector<double>& window,
                  double scaleFrequency, std::vector<double>& result);

// Kaiser's estimates for a transition `width` (cycles per sample) and a
// stop-band attenuation in dB: the number of taps (before it is made odd)
// and the window's beta.
int KaiserTaps(double attenuation, double width);
double KaiserBeta(double attenuation);

}  // namespace vellum
