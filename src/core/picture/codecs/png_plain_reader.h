// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/picture/bitmap.h"

// Reads the most common PNG files, 8-bit RGB and RGBA without interlacing,
// whole and sound (every checksum right, an end chunk, image data of exactly
// the picture's size), with the image data inflated by libdeflate in one go.
// False for any other file, which the full reader then reads and judges;
// the bitmap may have been re-created by then.
bool ReadPlainPng(const std::uint8_t* data, std::size_t size, Bitmap& bitmap);
