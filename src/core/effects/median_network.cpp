// SPDX-License-Identifier: MIT
#include "core/effects/median_network.h"

#include <array>
#include <memory>

namespace vellum {

namespace {

struct Comparator {
    int low;
    int high;
};

// Batcher's odd-even merge sort of `size` wires (a power of two).
std::vector<Comparator> OddEvenMergeSort(int size) {
    std::vector<Comparator> comparators;
    for (int p = 1; p < size; p <<= 1) {
        for (int k = p; k >= 1; k >>= 1) {
            for (int j = k % p; j + k < size; j += 2 * k) {
                for (int i = 0; i < k && i + j + k < size; ++i) {
                    if ((i + j) / (2 * p) == (i + j + k) / (2 * p)) {
                        comparators.push_back({i + j, i + j + k});
                    }
                }
            }
        }
    }
    return comparators;
}

MedianNetwork Build(int window) {
    int size = 1;
    while (size < window) {
        size <<= 1;
    }
    // Wires window .. size - 1 hold +infinity: a step against such a wire
    // either changes nothing or moves a value, which is done by renaming.
    constexpr int kInfinity = -1;
    std::vector<int> slotOf(static_cast<std::size_t>(size));
    for (int w = 0; w < size; ++w) {
        slotOf[w] = w < window ? w : kInfinity;
    }
    std::vector<MedianNetwork::Step> steps;
    for (const Comparator& c : OddEvenMergeSort(size)) {
        const int low = slotOf[c.low];
        const int high = slotOf[c.high];
        if (high == kInfinity) {
            continue;
        }
        if (low == kInfinity) {
            slotOf[c.low] = high;
            slotOf[c.high] = kInfinity;
            continue;
        }
        steps.push_back({static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(high)});
    }
    MedianNetwork network;
    network.window = window;
    network.result = slotOf[window / 2];
    // Keep only the steps whose slots still matter for the result.
    std::vector<bool> live(static_cast<std::size_t>(window), false);
    live[network.result] = true;
    std::vector<MedianNetwork::Step> kept;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (live[step->low] || live[step->high]) {
            live[step->low] = true;
            live[step->high] = true;
            kept.push_back(*step);
        }
    }
    network.steps.assign(kept.rbegin(), kept.rend());
    return network;
}

}  // namespace

const MedianNetwork* MedianNetworkFor(int window) {
    static const auto networks = [] {
        auto all = std::make_unique<std::array<MedianNetwork, kMaxNetworkWindow + 1>>();
        for (int w = 1; w <= kMaxNetworkWindow; ++w) {
            (*all)[w] = Build(w);
        }
        return all;
    }();
    return window >= 1 && window <= kMaxNetworkWindow ? &(*networks)[window] : nullptr;
}

}  // namespace vellum
