// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace vellum {

// Vector forms of the FIR line filter for the best instruction set of the
// machine; false (and nothing written) when there is none, and the scalar
// form must serve.

// As FirLine; `extended` and `out` need LineBuffers::kLinePadding spare
// samples past their ends, and `widened` room for the extended line and its
// spare samples as doubles.
bool FirLineVector(const float* extended, double* widened, float* out, int length,
                   const double* taps, int count);

// ExtendBands, with vectors where the machine has them.
void ExtendBandsWide(const float* plane, int width, int height, int firstColumn, const int* columns,
                     int bandCount, int firstRow, int rowCount, double* bands,
                     std::size_t bandSize);

// Filters neighbouring bands made by ExtendBands (band b at bands + b x
// bandSize, columns[b] columns of `length` outputs, each band holding the
// filter's reach beyond them); output row y of the
// bands, side by side, goes to target + y x targetStride.
bool FirBandsVector(const double* bands, std::size_t bandSize, const int* columns, int bandCount,
                    int length, const double* taps, int count, float* target,
                    std::ptrdiff_t targetStride);

}  // namespace vellum
