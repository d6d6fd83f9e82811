// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellum {

// The steps libjpeg takes after its inverse DCT, done here on rows it hands
// over raw, with its arithmetic and rounding, so the pixels come out the same
// as when the library does all of it.

// Doubles the width of a chroma row: each sample becomes two, three quarters
// of itself and a quarter of its nearer neighbour, rounded alternately down
// and up; the end samples have no outer neighbour. `width` > 2; `out` takes
// 2 x width samples.
void StretchRowSmooth(const std::uint8_t* in, std::size_t width, std::uint8_t* out);

// The same in both directions at once: `nearer` is the chroma row this output
// row falls in, `farther` the one above (for the upper of the two output
// rows) or below (the lower), weighted 3 : 1 before the columns are.
void StretchRowsSmooth(const std::uint8_t* nearer, const std::uint8_t* farther, std::size_t width,
                       std::uint8_t* out);

// Doubles the width by repeating each sample (rows of one or two samples).
void StretchRowRepeat(const std::uint8_t* in, std::size_t width, std::uint8_t* out);

// Blue, green, red and 255 from full-width Y, Cb and Cr rows.
void YccRowToBgra(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                  std::size_t width, std::uint8_t* bgra);

}  // namespace vellum
