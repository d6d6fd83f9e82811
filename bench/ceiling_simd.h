// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace vellum {

// Runs `repeats` times `count` taps over independent sums held in registers,
// the samples taken from `samples` (floats widened at every tap) or, with
// `widened`, from `wide` (doubles); each needs count + 256 values, `out` 256.
// Returns the tap-samples done.
std::size_t CeilingTapSamples(const float* samples, const double* wide, bool widened,
                              const double* taps, int count, int repeats, float* out);

}  // namespace vellum
