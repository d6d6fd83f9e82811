// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/filter/filter_engine.h"

namespace vellum {

// The per-pixel work of the engine over plain arrays. Pictures are given as a
// row table (entry 0 the top row) of 32-bit pixels, bytes blue, green, red,
// alpha; planes as row-major arrays of width x height samples. Byte 3 of a
// pixel is never read or written.

// The one rule by which a value becomes a colour byte: below 0 or not a
// number gives 0, above 255 gives 255, otherwise truncation toward zero.
std::uint8_t ClampToByte(float value);

// The colour matrix: double constants, operations in this order (it matters
// in the last bit).
inline double LumaOf(double r, double g, double b) {
    return (0.587 * g + 0.299 * r) + 0.114 * b;
}
inline double BlueDifferenceOf(double r, double g, double b) {
    return 0.437 * b - (0.289 * g + 0.147 * r);
}
inline double RedDifferenceOf(double r, double g, double b) {
    return (0.615 * r - 0.515 * g) - 0.1 * b;
}
// The inverse, rounded to three decimals: not exact.
inline double RedOf(double y, double /*u*/, double v) {
    return 1.14 * v + y;
}
inline double GreenOf(double y, double u, double v) {
    return (y - 0.394 * u) - 0.581 * v;
}
inline double BlueOf(double y, double u, double /*v*/) {
    return 0.998 * y + 2.028 * u;
}

// Fills the planes with red, green, blue (RGB) or Y, U, V (YUV) of the
// picture, each rounded to float. A null plane is left out.
void ReadPlanes(const std::uint8_t* const* rows, int width, int height, ColorMatrix matrix,
                float* plane0, float* plane1, float* plane2);

// Converts samples in place; all three results of a sample are computed
// before any is stored.
void RgbToYuv(float* plane0, float* plane1, float* plane2, std::size_t count);
void YuvToRgb(float* plane0, float* plane1, float* plane2, std::size_t count);

// Where ComposeRows finds a null plane: the samples ReadPlanes would read
// from the pixel, taken just before the pixel is rewritten, or zeros.
enum class MissingPlanes : std::uint8_t { kReadFromPicture, kZeros };

// Rewrites red, green and blue of every pixel as
// ClampToByte(float(old x originalWeight + f x filteredWeight)), f being the
// plane sample (RGB) or the inverse matrix in double (YUV).
void ComposeRows(std::uint8_t* const* rows, int width, int height, const float* plane0,
                 const float* plane1, const float* plane2, ColorMatrix matrix, float originalWeight,
                 float filteredWeight, MissingPlanes missing = MissingPlanes::kReadFromPicture);

}  // namespace vellum
