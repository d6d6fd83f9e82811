// SPDX-License-Identifier: MIT
#pragma once

// What the PNG codec's files share beyond codec.h: the row filters, and the
// quick reader that png_reader.cpp tries before libpng.

#include <cstddef>
#include <cstdint>

#include "core/picture/bitmap.h"

namespace vellum {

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

// Reads the most common PNG files, 8-bit RGB and RGBA without interlacing,
// whole and sound (every checksum right, every chunk name four letters, an
// end chunk, image data of exactly the picture's size), with the image data
// inflated by libdeflate in one go straight into the picture's own block.
// False for any other file and on any failure, memory included, so that the
// full reader then reads and judges it; the bitmap may have been re-created
// by then.
//
// Several image data chunks are joined in a copy of their data.
bool ReadPlainPng(const std::uint8_t* data, std::size_t size, Bitmap& bitmap);

// The same for a file the caller owns and drops after reading: several image
// data chunks are joined where they lie, which needs no copy. When it
// returns false, the bytes are as they were.
bool ReadPlainPngInPlace(std::uint8_t* data, std::size_t size, Bitmap& bitmap);

}  // namespace vellum
