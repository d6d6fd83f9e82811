// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/design/design_filter.h"
#include "core/design/filter_response.h"

namespace vellum {

// What quantizing did to a design, as the designer shows it beside the plot.
struct QuantizationFigures {
    std::int64_t sum = 0;
    bool sumIsUnity = false;      // exactly 2^F
    std::int64_t largestTap = 0;  // the integer of largest magnitude
    int largestTapIndex = 0;      // from 0
    int saturated = 0;
    // Pass bands: the largest |20 log10(|Hq| / |H|)|. Stop bands, where the
    // ideal magnitude approaches 0 and a ratio says nothing: the largest
    // ||Hq| - |H|| in dB relative to 1. NaN where the design has no such band
    // (picture kernels, imported taps: then `overallDb` over 0..0.5, as the
    // stop bands are measured, is the figure).
    double passDeviationDb = 0.0;
    double stopDeviationDb = 0.0;
    double overallDb = 0.0;
};

// `ideal` and `quantized` are the responses of filter.idealTaps and
// filter.taps on the same frequencies; `fraction` is F.
QuantizationFigures FiguresOf(const DesignedFilter& filter, int fraction, const NominalBands& bands,
                              const FilterResponse& ideal, const FilterResponse& quantized);

// The figures as lines for people ("Integer sum 256 = 2^8 exactly").
std::vector<std::string> FigureLines(const QuantizationFigures& figures, int fraction, int bits);

}  // namespace vellum
