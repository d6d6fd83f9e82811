// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellum {

// Rows of packed red, green, blue bytes to the bitmap's blue, green, red,
// byte 3 and back, with vectors. Each converts the leading pixels, a whole
// number of vectors, and returns how many; the caller does the rest.

// Byte 3 of each pixel written becomes 255.
std::size_t RgbToBgraVector(const std::uint8_t* rgb, std::size_t pixels, std::uint8_t* bgra);
// Byte 3 of each pixel read is left out.
std::size_t BgraToRgbVector(const std::uint8_t* bgra, std::size_t pixels, std::uint8_t* rgb);

}  // namespace vellum
