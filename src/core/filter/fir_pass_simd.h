// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// Vector forms of the FIR line filter for the best instruction set of the
// machine; false (and nothing written) when there is none, and the scalar
// form must serve.

// As FirLine; `extended` and `out` need LineBuffers::kLinePadding spare
// samples past their ends, and `widened` room for the extended line and its
// spare samples as doubles.
bool FirLineVector(const float* extended, double* widened, float* out, int length,
                   const double* taps, int count);

// Filters `columns` (at most LineBuffers::kBandColumns) columns of `length`
// samples held in a band made by ExtendBand, widened to double; output row y
// goes to target + y x targetStride.
bool FirBandVector(const double* band, int columns, int length, const double* taps, int count,
                   float* target, std::ptrdiff_t targetStride);
