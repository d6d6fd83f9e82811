// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/picture/bitmap.h"

namespace vellum {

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
