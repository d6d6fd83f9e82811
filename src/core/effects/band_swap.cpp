// SPDX-License-Identifier: MIT
#include "core/effects/band_swap.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "core/common/thread_pool.h"

namespace vellum {

namespace {

// Where byte `index` of a pixel lies in the 32-bit word read from it.
constexpr int BitsBefore(int index) {
    // Example: byte 2 lies at bits 16..23 on a little-endian CPU and at bits 8..15 on a big-endian
    // one, so the same memory byte is found on either.
    return 8 * (std::endian::native == std::endian::little ? index : 3 - index);
}

// Each pixel as one word, so the compiler can exchange many pixels at once.
void SwapBytesOfRow(std::uint8_t* row, int width, int lowShift, int highShift) {
    // The memcpy calls below read and write each word without needing the row to be 4-byte
    // aligned.
    const std::uint32_t low = 0xFFu << lowShift;
    const std::uint32_t high = 0xFFu << highShift;
    // Positive, because the caller passes the smaller shift as lowShift.
    const int distance = highShift - lowShift;
    for (int x = 0; x < width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, row + 4 * x, 4);
        // The other two bytes, byte 3 among them, stay put; the high byte moves down and the low
        // byte up. Example, red-blue on little-endian: shifts 0 and 16, and bytes B,G,R,A become
        // R,G,B,A.
        pixel =
            (pixel & ~(low | high)) | ((pixel >> distance) & low) | ((pixel << distance) & high);
        std::memcpy(row + 4 * x, &pixel, 4);
    }
}

}  // namespace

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
    // Taking min and max lets one shift formula serve both byte orders.
    const int lowShift = std::min(BitsBefore(a), BitsBefore(b));
    const int highShift = std::max(BitsBefore(a), BitsBefore(b));
    // Rows share nothing, so each range handed to the lambda changes only its own rows.
    SplitWork(static_cast<std::size_t>(height), static_cast<std::size_t>(width), 1,
              [&](std::size_t first, std::size_t count) {
                  for (std::size_t y = first; y < first + count; ++y) {
                      SwapBytesOfRow(rows[y], width, lowShift, highShift);
                  }
              });
}

}  // namespace vellum
