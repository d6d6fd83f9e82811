// SPDX-License-Identifier: MIT
#include "core/effects/median.h"

#include <cstddef>

float MedianOf(const float* window, int length, float* scratch) {
    for (int k = 0; k < length; ++k) {
        scratch[k] = window[k];
    }
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int k = 0; k + 1 < length; ++k) {
            if (scratch[k] > scratch[k + 1]) {
                const float swap = scratch[k];
                scratch[k] = scratch[k + 1];
                scratch[k + 1] = swap;
                exchanged = true;
            }
        }
    }
    return scratch[length / 2];
}

void MedianLine(const float* extended, float* out, int length, int window, float* scratch) {
    for (int i = 0; i < length; ++i) {
        out[i] = MedianOf(extended + i, window, scratch);
    }
}

void MedianRows(float* plane, int width, int firstRow, int rowCount, int window,
                LineBuffers& buffers) {
    const int half = window / 2;
    for (int y = firstRow; y < firstRow + rowCount; ++y) {
        float* row = plane + static_cast<std::ptrdiff_t>(y) * width;
        ExtendLine(row, 1, width, half, buffers.Extended());
        MedianLine(buffers.Extended(), buffers.Output(), width, window, buffers.Scratch());
        StoreLine(buffers.Output(), width, row, 1);
    }
}

void MedianColumns(float* plane, int width, int height, int firstColumn, int columnCount,
                   int window, LineBuffers& buffers) {
    const int half = window / 2;
    for (int x = firstColumn; x < firstColumn + columnCount; ++x) {
        float* column = plane + x;
        ExtendLine(column, width, height, half, buffers.Extended());
        MedianLine(buffers.Extended(), buffers.Output(), height, window, buffers.Scratch());
        StoreLine(buffers.Output(), height, column, width);
    }
}
