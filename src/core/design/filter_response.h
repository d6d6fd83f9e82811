// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

// The frequency response of taps h[0..N-1], H(f) = sum h[n] e^(-j 2 pi f n),
// on `points` frequencies evenly spaced from 0 to 0.5 cycles per sample
// inclusive. Phase and group delay count time from the first tap.
struct FilterResponse {
    std::vector<double> frequency;
    std::vector<double> magnitude;       // |H|
    std::vector<double> phase;           // radians, -pi to pi
    std::vector<double> unwrappedPhase;  // radians, without the 2 pi jumps
    std::vector<double> groupDelay;      // samples; NaN where |H| is too small to tell
};

FilterResponse ComputeFilterResponse(const std::vector<double>& taps, int points);
// Enough points to show every lobe of a filter of `taps` taps.
int ResponsePointsFor(int taps);
