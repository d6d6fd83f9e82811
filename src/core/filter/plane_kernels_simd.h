// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellum {

// Vector forms of the per-pixel kernels for the best instruction set of the
// machine. Each does the leading pixels of its run, a whole number of
// vectors, and returns how many; the scalar form does the rest. 0 when the
// machine has no vector form.

// One row of 32-bit pixels (blue, green, red, alpha) into the planes; a null
// plane is left out.
std::size_t ReadRowVector(const std::uint8_t* pixels, std::size_t count, bool yuv, float* plane0,
                          float* plane1, float* plane2);
// RGB to YUV (toYuv) or back, in place.
std::size_t ConvertVector(float* plane0, float* plane1, float* plane2, std::size_t count,
                          bool toYuv);
// Compose of one row of pixels.
std::size_t ComposeRowVector(std::uint8_t* pixels, std::size_t count, const float* plane0,
                             const float* plane1, const float* plane2, bool yuv,
                             float originalWeight, float filteredWeight);

}  // namespace vellum
