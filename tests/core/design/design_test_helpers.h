// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "core/design/design_filter.h"
#include "core/design/design_params.h"

namespace vellum {

// The amplitude of a symmetric filter about its centre tap at f cycles per
// sample, summed directly: h[c] + 2 sum h[c + k] cos(2 pi f k).
inline double Amplitude(const std::vector<double>& taps, double f) {
    const std::size_t centre = taps.size() / 2;
    double sum = taps[centre];
    for (std::size_t k = 1; k <= centre; ++k) {
        sum += 2.0 * taps[centre + k] * std::cos(2.0 * std::numbers::pi * f * k);
    }
    return sum;
}

// The taps of a design given as text; fails the test when it does not parse
// or cannot be designed.
inline std::vector<double> Designed(const std::string& text) {
    DesignParams params;
    std::string why;
    if (!ParseDesign(text, params, why)) {
        ADD_FAILURE() << text << ": " << why;
        return {};
    }
    DesignedFilter filter;
    if (!DesignFilter(params, filter, why)) {
        ADD_FAILURE() << text << ": " << why;
        return {};
    }
    return filter.taps;
}

inline bool IsSymmetric(const std::vector<double>& taps) {
    for (std::size_t i = 0; i < taps.size(); ++i) {
        if (taps[i] != taps[taps.size() - 1 - i]) {
            return false;
        }
    }
    return true;
}

}  // namespace vellum
