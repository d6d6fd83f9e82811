// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/filter/filter_engine.h"

// What the next Apply Filter would be given: the matrix with its channel
// switches, the direction, Erase Unchecked, the coefficients and the weights.
struct FilterSettings {
    ColorMatrix matrix = ColorMatrix::kRgb;
    bool channelOn[3] = {true, true, true};
    bool horizontal = true;
    bool eraseUnchecked = false;
    std::vector<double> coefficients;
    float originalWeight = 0.0f;
    float filteredWeight = 1.0f;

    bool operator==(const FilterSettings&) const = default;
};

// A rectangle of picture pixels: left and top included, width x height.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

// The rectangle cut to a picture of width x height (empty when they miss).
PixelRect ClipToPicture(const PixelRect& rect, int width, int height);

// The samples a line filter of `count` taps reaches before and after the
// sample it computes.
inline int TapsBefore(int count) {
    return count > 2 ? count / 2 : 0;
}
inline int TapsAfter(int count) {
    return count > 2 ? count - 1 - count / 2 : 0;
}
