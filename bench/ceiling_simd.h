// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// Runs `repeats` times `count` taps over independent sums held in registers;
// `samples` needs count + 256 floats, `out` 256. Returns the tap-samples done.
std::size_t CeilingTapSamples(const float* samples, const double* taps, int count, int repeats,
                              float* out);
