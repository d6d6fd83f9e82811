// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Exchanges two colour bytes of every 32-bit pixel: mode 1 green and blue,
// 2 red and green, 3 red and blue; any other mode changes nothing. Byte 3 is
// never touched.
void SwapBandsRows(std::uint8_t* const* rows, int width, int height, int mode);
