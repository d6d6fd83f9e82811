// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

// The row filters of PNG files.

// Filters one row of `bytes` bytes of four bytes a pixel (8-bit RGBA): out[0] gets the filter type
// and out[1 .. bytes] the filtered row. Every filter is tried and the one whose bytes, taken as
// signed, have the smallest sum of magnitudes wins, the earlier on a tie. `previous` is the row
// above, unfiltered (zeros above the top row). `scratch` holds 4 x bytes bytes.
void FilterPngRow(const std::uint8_t* row, const std::uint8_t* previous, std::size_t bytes,
                  std::uint8_t* out, std::uint8_t* scratch);

// Undoes the filter of one row of `pixelBytes` bytes a pixel (1 to 8) in
// place: `row` holds the filtered bytes, `previous` the row above as already
// unfiltered (zeros above the top row). False for an unknown filter type.
bool UnfilterPngRow(int type, std::uint8_t* row, const std::uint8_t* previous, std::size_t bytes,
                    std::size_t pixelBytes);
