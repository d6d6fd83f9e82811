// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <vector>

namespace vellum {

// Plain scalar versions of the engine's kernels, written straight from the
// rules and kept simple on purpose: faster kernels must give the same bits.
// Planes are row-major vectors of width x height samples.

// Filters every row (horizontal) or every column of the plane: each output
// starts at 0 and takes the taps in order, out = x[clamp(i - h + t)] * c[t]
// + out in double, rounded to float after every tap.
void ReferenceFirPlane(std::vector<float>& plane, int width, int height, bool horizontal,
                       const std::vector<double>& taps);

// The median by the exchange sort that stops after a pass without exchanges.
float ReferenceExchangeSortMedian(std::vector<float> window);

// The median of every window x[clamp(i - h)] .. x[clamp(i + h)] along rows or
// columns, each line from its own unchanged samples.
void ReferenceMedianPlane(std::vector<float>& plane, int width, int height, bool horizontal,
                          int window);

// One sample through the colour matrix, rounded to float.
std::array<float, 3> ReferenceRgbToYuv(float r, float g, float b);
// The inverse in double (not rounded), as Compose uses it.
std::array<double, 3> ReferenceYuvToRgb(float y, float u, float v);

// Compose over pixels of 4 bytes (blue, green, red, alpha), one plane sample
// a pixel: each colour byte becomes the clamp of float(old x wO + f x wF),
// f the plane sample or, in YUV, the inverse matrix in double.
void ReferenceCompose(std::vector<unsigned char>& bgra, const std::vector<float>& plane0,
                      const std::vector<float>& plane1, const std::vector<float>& plane2, bool yuv,
                      float originalWeight, float filteredWeight);

}  // namespace vellum
