// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellum {

// The vector form of the leading part of a row pair's conversion: for
// chroma columns i from 0, pixels 2i and 2i + 1 of rows `top` and `bottom`
// (blue, green, red, x) give luma samples 2i and 2i + 1 of each row and the
// averaged Cb and Cr samples i, exactly as the scalar form gives them.
// Converts at most `pairs` columns, a whole number of vectors, and returns
// how many; the caller does the rest.
std::size_t ConvertPixelPairsVector(const std::uint8_t* top, const std::uint8_t* bottom,
                                    std::size_t pairs, std::uint8_t* lumaTop,
                                    std::uint8_t* lumaBottom, std::uint8_t* cb, std::uint8_t* cr);

}  // namespace vellum
