// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>

#include "core/picture/bitmap.h"

namespace vellum {

// A 32-bit picture whose channel c (0 red, 1 green, 2 blue) at (x, y) is
// value(x, y, c); alpha 255.
Bitmap MakePicture(int width, int height, const std::function<int(int x, int y, int c)>& value);

// Bytes 0..255 from a fixed seed, the same on every machine.
int NoiseByte(std::uint32_t seed, int x, int y, int c);

}  // namespace vellum
