// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// Vector forms of the median for the best instruction set of the machine.
// They return false, having written nothing, when there is none, for windows
// longer than kMaxNetworkWindow, and for lines holding NaN or -0; the scalar
// form serves then.

// As MedianLine; `extended` and `out` need LineBuffers::kLinePadding spare
// samples past their ends.
bool MedianLineVector(const float* extended, float* out, int length, int window);

// Medians down `columns` (at most LineBuffers::kBandColumns) columns of
// `length` samples held in a band made by ExtendBand; output row y goes to
// target + y x targetStride.
bool MedianBandVector(const float* band, int columns, int length, int window, float* target,
                      std::ptrdiff_t targetStride);
