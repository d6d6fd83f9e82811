// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellum {

// The inner columns of the steps in jpeg_colour_rows.h with vectors, compiled
// once per instruction set and chosen at run time. The stretches fill output
// pairs 1 .. k - 1 and return k; the caller does pair 0 and pairs k on. They
// read the input up to sample k, which lies inside the row.
std::size_t StretchRowSmoothVector(const std::uint8_t* in, std::size_t width, std::uint8_t* out);
std::size_t StretchRowsSmoothVector(const std::uint8_t* nearer, const std::uint8_t* farther,
                                    std::size_t width, std::uint8_t* out);

// Converts the leading pixels, a whole number of vectors, and returns how many.
std::size_t YccRowToBgraVector(const std::uint8_t* y, const std::uint8_t* cb,
                               const std::uint8_t* cr, std::size_t width, std::uint8_t* bgra);

}  // namespace vellum
