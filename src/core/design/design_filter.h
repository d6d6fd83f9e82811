// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "core/design/design_params.h"

namespace vellum {

// A finished design: its taps (odd count, centre tap taps.size() / 2) and
// what the design worked out on the way, for people to read.
struct DesignedFilter {
    std::vector<double> taps;
    // Lines such as "Kaiser estimate: 39 taps, beta 5.65326"; may be empty.
    std::vector<std::string> notes;
};

// Designs the filter the parameters describe, in double precision. False with a
// message for people in `why` when it cannot be made (a frequency outside
// 0..0.5, edges out of order, more than kMaxDesignTaps taps, an equiripple
// design that does not converge, ...); `filter` is then unchanged.
bool DesignFilter(const DesignParams& params, DesignedFilter& filter, std::string& why);

// The bands a design aims at, for drawing: pass bands (gain 1 or more) and
// stop bands, and for the window method the cutoff frequencies. Picture
// kernels have none.
struct NominalBand {
    double low;
    double high;
    double gain;
};
struct NominalBands {
    std::vector<NominalBand> bands;
    std::vector<double> cutoffs;
};
NominalBands NominalBandsOf(const DesignParams& params);

}  // namespace vellum
