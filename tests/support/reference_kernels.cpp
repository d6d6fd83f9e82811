// SPDX-License-Identifier: MIT
#include "support/reference_kernels.h"

#include <algorithm>
#include <cstddef>

namespace vellum {

namespace {

// Sample i of line `line`, the index clamped into the line.
float& LineSample(std::vector<float>& plane, int width, int height, bool horizontal, int line,
                  int i) {
    // Clamping repeats the edge samples past the ends. With length 5, i = -2 reads sample 0 and i
    // = 7 reads sample 4. A row line starts at line * width, and a column line steps by width from
    // offset line.
    const int length = horizontal ? width : height;
    i = std::clamp(i, 0, length - 1);
    const std::size_t index = horizontal ? static_cast<std::size_t>(line) * width + i
                                         : static_cast<std::size_t>(i) * width + line;
    return plane[index];
}

}  // namespace

void ReferenceFirPlane(std::vector<float>& plane, int width, int height, bool horizontal,
                       const std::vector<double>& taps) {
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int n = static_cast<int>(taps.size());
    // For n = 5, h = 2, so output i reads i-2 .. i+2. For an even n = 4, h = 2 as well, and output
    // i reads i-2 .. i+1.
    const int h = n / 2;
    // Results go into out first, so every output of a line reads that line's unfiltered samples.
    std::vector<float> out(static_cast<std::size_t>(std::max(length, 0)));
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i) {
            float sum = 0.0f;
            for (int t = 0; t < n; ++t) {
                const double x = LineSample(plane, width, height, horizontal, line, i - h + t);
                sum = static_cast<float>(x * taps[t] + sum);
            }
            out[i] = sum;
        }
        // The line is written back only after all its outputs are computed. Lines never read each
        // other, so the next line is still unchanged.
        for (int i = 0; i < length; ++i) {
            LineSample(plane, width, height, horizontal, line, i) = out[i];
        }
    }
}

// Sorts a copy, so the caller's window is untouched. It returns index size/2, which is the middle
// for 5 values (index 2) and the upper of the two middles for 4 values (index 2).
float ReferenceExchangeSortMedian(std::vector<float> window) {
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (std::size_t k = 0; k + 1 < window.size(); ++k) {
            if (window[k] > window[k + 1]) {
                std::swap(window[k], window[k + 1]);
                exchanged = true;
            }
        }
    }
    return window[window.size() / 2];
}

void ReferenceMedianPlane(std::vector<float>& plane, int width, int height, bool horizontal,
                          int window) {
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int h = window / 2;
    std::vector<float> out(static_cast<std::size_t>(std::max(length, 0)));
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i) {
            std::vector<float> values;
            for (int t = 0; t < window; ++t) {
                values.push_back(LineSample(plane, width, height, horizontal, line, i - h + t));
            }
            out[i] = ReferenceExchangeSortMedian(values);
        }
        for (int i = 0; i < length; ++i) {
            LineSample(plane, width, height, horizontal, line, i) = out[i];
        }
    }
}

std::array<float, 3> ReferenceRgbToYuv(float r, float g, float b) {
    // The products are computed in double, and the parentheses fix the order of the additions.
    // Regrouping the terms can change the float bits that faster kernels must match.
    const double R = r, G = g, B = b;
    return {static_cast<float>((0.587 * G + 0.299 * R) + 0.114 * B),
            static_cast<float>(0.437 * B - (0.289 * G + 0.147 * R)),
            static_cast<float>((0.615 * R - 0.515 * G) - 0.1 * B)};
}

std::array<double, 3> ReferenceYuvToRgb(float y, float u, float v) {
    const double Y = y, U = u, V = v;
    return {1.14 * V + Y, (Y - 0.394 * U) - 0.581 * V, 0.998 * Y + 2.028 * U};
}

namespace {

// Values inside [0, 255] are truncated, so 254.7 gives 254. A NaN fails both tests and gives 0.
unsigned char ReferenceClamp(float value) {
    if (value >= 0.0f && value <= 255.0f) {
        return static_cast<unsigned char>(value);
    }
    return value > 255.0f ? 255 : 0;
}

}  // namespace

void ReferenceCompose(std::vector<unsigned char>& bgra, const std::vector<float>& plane0,
                      const std::vector<float>& plane1, const std::vector<float>& plane2, bool yuv,
                      float originalWeight, float filteredWeight) {
    // The loop runs over plane0's samples, so bgra needs 4 bytes per sample and plane1 and plane2
    // need at least as many samples.
    for (std::size_t i = 0; i < plane0.size(); ++i) {
        std::array<double, 3> rgb = {plane0[i], plane1[i], plane2[i]};
        if (yuv) {
            rgb = ReferenceYuvToRgb(plane0[i], plane1[i], plane2[i]);
        }
        for (int c = 0; c < 3; ++c) {
            // 2 - c maps the first plane or red (c = 0) to byte 2, c = 1 to green at byte 1 and c
            // = 2 to blue at byte 0. Alpha at 4i+3 is never written.
            unsigned char& byte = bgra[4 * i + 2 - c];
            const double value =
                static_cast<double>(byte) * originalWeight + rgb[c] * filteredWeight;
            byte = ReferenceClamp(static_cast<float>(value));
        }
    }
}

}  // namespace vellum
