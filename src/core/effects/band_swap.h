// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The two colour bytes a swap exchanges. kNone, and any value outside the
// list, changes nothing.
enum class SwapPair : int { kNone = 0, kGreenBlue = 1, kRedGreen = 2, kRedBlue = 3 };

// Exchanges the pair's two colour bytes of every 32-bit pixel. Byte 3 is
// never touched.
void SwapBandsRows(std::uint8_t* const* rows, int width, int height, SwapPair pair);
