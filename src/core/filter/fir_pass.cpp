// SPDX-License-Identifier: MIT
#include "core/filter/fir_pass.h"

#include <cstddef>

void FirLine(const float* extended, float* out, int length, const double* taps, int count) {
    // Tap by tap over the whole line: every output still takes its taps in
    // order t = 0, 1, ..., but neighbouring outputs are independent, so the
    // inner loop runs across samples.
    for (int i = 0; i < length; ++i) {
        out[i] = 0.0f;
    }
    for (int t = 0; t < count; ++t) {
        const double tap = taps[t];
        const float* window = extended + t;
        for (int i = 0; i < length; ++i) {
            out[i] = static_cast<float>(window[i] * tap + out[i]);
        }
    }
}

void FilterRows(float* plane, int width, int firstRow, int rowCount, const double* taps, int count,
                LineBuffers& buffers) {
    const int half = count / 2;
    for (int y = firstRow; y < firstRow + rowCount; ++y) {
        float* row = plane + static_cast<std::ptrdiff_t>(y) * width;
        ExtendLine(row, 1, width, half, buffers.Extended());
        FirLine(buffers.Extended(), buffers.Output(), width, taps, count);
        StoreLine(buffers.Output(), width, row, 1);
    }
}

void FilterColumns(float* plane, int width, int height, int firstColumn, int columnCount,
                   const double* taps, int count, LineBuffers& buffers) {
    const int half = count / 2;
    for (int x = firstColumn; x < firstColumn + columnCount; ++x) {
        float* column = plane + x;
        ExtendLine(column, width, height, half, buffers.Extended());
        FirLine(buffers.Extended(), buffers.Output(), height, taps, count);
        StoreLine(buffers.Output(), height, column, width);
    }
}
