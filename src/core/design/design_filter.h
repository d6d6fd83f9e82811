// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "core/design/design_params.h"
#include "core/design/fixed_point.h"

namespace vellum {

// A finished design: its taps (odd count, centre tap taps.size() / 2; taps
// read from a file may be even, tap taps.size() / 2 still meeting the
// sample) and what the design worked out on the way, for people to read.
struct DesignedFilter {
    std::vector<double> taps;
    // Lines such as "Kaiser estimate: 39 taps, beta 5.65326"; may be empty.
    std::vector<std::string> notes;

    // With fixed point on: `taps` are the integers / 2^F, `idealTaps` the
    // taps before rounding, `quantized` the integers and their sum.
    bool isQuantized = false;
    std::vector<double> idealTaps;
    QuantizedTaps quantized;
    // Things people must hear ("3 taps saturated at 10 bits").
    std::vector<std::string> warnings;
};

// Designs the filter the parameters describe, in double precision. False with a
// message for people in `why` when it cannot be made (a frequency outside
// 0..0.5, edges out of order, more than kMaxDesignTaps taps, an equiripple
// design that does not converge, ...); `filter` is then unchanged. A set
// `cancel` stops a long design early (it is read once per iteration) and
// makes it fail.
bool DesignFilter(const DesignParams& params, DesignedFilter& filter, std::string& why,
                  const std::atomic<bool>* cancel = nullptr);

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
