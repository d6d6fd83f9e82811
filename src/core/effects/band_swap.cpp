// SPDX-License-Identifier: MIT
#include "core/effects/band_swap.h"

#include <utility>

namespace vellum {

void SwapBandsRows(std::uint8_t* const* rows, int width, int height, SwapPair pair) {
    int a = 0;
    int b = 0;
    switch (pair) {
        case SwapPair::kGreenBlue:
            a = 1, b = 0;
            break;
        case SwapPair::kRedGreen:
            a = 2, b = 1;
            break;
        case SwapPair::kRedBlue:
            a = 2, b = 0;
            break;
        default:
            return;
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* pixel = rows[y];
        for (int x = 0; x < width; ++x, pixel += 4) {
            std::swap(pixel[a], pixel[b]);
        }
    }
}

}  // namespace vellum
