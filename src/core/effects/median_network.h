// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

namespace vellum {

// A selection network for the median of `window` values: compare-exchange
// steps over slots 0 .. window - 1 (slot k starts with value k) after which
// slot `result` holds element window / 2 of the values in ascending order.
// Built from an odd-even merge sort, with the steps that cannot reach the
// result left out. On values without NaN it selects the same value as any
// sort; it does not tell -0 from +0.
struct MedianNetwork {
    struct Step {
        std::uint8_t low;   // gets the smaller value
        std::uint8_t high;  // gets the larger value
    };
    int window = 0;
    int result = 0;
    std::vector<Step> steps;
};

constexpr int kMaxNetworkWindow = 64;

// The network for 1 .. kMaxNetworkWindow values, built once; null otherwise.
const MedianNetwork* MedianNetworkFor(int window);

}  // namespace vellum
