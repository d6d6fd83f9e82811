// SPDX-License-Identifier: MIT
#include "core/effects/band_swap.h"

#include <cstddef>
#include <utility>

#include "core/common/thread_pool.h"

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
    SplitWork(static_cast<std::size_t>(height), static_cast<std::size_t>(width), 1,
              [&](std::size_t first, std::size_t count) {
                  for (std::size_t y = first; y < first + count; ++y) {
                      std::uint8_t* pixel = rows[y];
                      for (int x = 0; x < width; ++x, pixel += 4) {
                          std::swap(pixel[a], pixel[b]);
                      }
                  }
              });
}

}  // namespace vellum
