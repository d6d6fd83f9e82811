// SPDX-License-Identifier: MIT
#include "core/effects/median.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/effects/median_simd.h"
#include "core/lines/kernel_paths.h"
#include "core/lines/line_split.h"

float MedianOf(const float* window, int length, float* scratch) {
    for (int k = 0; k < length; ++k) {
        scratch[k] = window[k];
    }
    // The exchange sort is stable, so equal values keep their order; SortedWindow reproduces
    // exactly the array it leaves.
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
    // An odd length gives the middle value; an even one gives the upper of the two middle values,
    // e.g. index 2 of 4.
    return scratch[length / 2];
}

namespace {

// The values of a sliding window in ascending order, equal values in the
// order of their positions (-0 and +0 are equal here). That is exactly the
// array the exchange sort leaves, since the sort is stable and, without NaN,
// ends only when the array is in order. NaN values are only counted.
class SortedWindow {
  public:
    // `storage` needs room for `window` floats; MedianLine removes before it adds, so the count
    // never exceeds that.
    explicit SortedWindow(float* storage) : m_values(storage) {}

    void Add(float value) {
        if (std::isnan(value)) {
            ++m_nanCount;
            return;
        }
        // After every equal value: the newcomer has the latest position.
        float* at = std::upper_bound(m_values, m_values + m_count, value);
        // Shifts the tail one place right to open the slot for the new value.
        std::memmove(at + 1, at, sizeof(float) * static_cast<std::size_t>(m_values + m_count - at));
        *at = value;
        ++m_count;
    }

    void Remove(float value) {
        if (std::isnan(value)) {
            --m_nanCount;
            return;
        }
        // The first of the equal values: the leaving value has the earliest position.
        float* at = std::lower_bound(m_values, m_values + m_count, value);
        // Only values added earlier are removed, so the value found is the one leaving.
        std::memmove(at, at + 1,
                     sizeof(float) * static_cast<std::size_t>(m_values + m_count - at - 1));
        --m_count;
    }

    bool HasNan() const { return m_nanCount > 0; }
    float At(int index) const { return m_values[index]; }

  private:
    float* m_values;
    // NaN values are not stored, so this count falls short of the window whenever one is present.
    int m_count = 0;
    int m_nanCount = 0;
};

}  // namespace

void MedianLine(const float* extended, float* out, int length, int window, float* scratch) {
    if (length <= 0 || window <= 0) {
        return;
    }
    // The first `window` floats of scratch serve MedianOf and the next `window` hold the sorted
    // values, hence 2 x window.
    SortedWindow sorted(scratch + window);
    for (int k = 0; k < window; ++k) {
        sorted.Add(extended[k]);
    }
    // Window i covers extended[i .. i + window - 1]; sliding drops extended[i] and adds extended[i
    // + window], so `extended` must hold length + window - 1 values.
    for (int i = 0;; ++i) {
        // A window holding NaN takes the exchange sort itself.
        out[i] = sorted.HasNan() ? MedianOf(extended + i, window, scratch) : sorted.At(window / 2);
        if (i + 1 == length) {
            break;
        }
        sorted.Remove(extended[i]);
        sorted.Add(extended[i + window]);
    }
}

namespace {

void MedianRowRange(float* plane, int width, int firstRow, int rowCount, int window,
                    LineBuffers& buffers, bool vector) {
    const int half = window / 2;
    for (int y = firstRow; y < firstRow + rowCount; ++y) {
        float* row = plane + static_cast<std::ptrdiff_t>(y) * width;
        // The line is extended by half on each side: width + 2 x half, which for an odd window is
        // the width + window - 1 that MedianLine reads.
        ExtendLine(row, 1, width, half, buffers.Extended());
        // The vector path may return false; the scalar path then computes the row.
        if (!vector || !MedianLineVector(buffers.Extended(), buffers.Output(), width, window)) {
            MedianLine(buffers.Extended(), buffers.Output(), width, window, buffers.Scratch());
        }
        // The output is stored only after the whole row was read, so every median uses unchanged
        // samples.
        StoreLine(buffers.Output(), width, row, 1);
    }
}

void MedianColumnRange(float* plane, int width, int height, int firstColumn, int columnCount,
                       int window, LineBuffers& buffers, bool vector) {
    // When the vector path returns true it has handled the whole range itself, without the
    // buffers.
    if (vector && MedianColumnsVector(plane, width, height, firstColumn, columnCount, window)) {
        return;
    }
    const int half = window / 2;
    for (int x = firstColumn; x < firstColumn + columnCount; ++x) {
        // A stride of `width` walks down one column.
        float* column = plane + x;
        ExtendLine(column, width, height, half, buffers.Extended());
        MedianLine(buffers.Extended(), buffers.Output(), height, window, buffers.Scratch());
        StoreLine(buffers.Output(), height, column, width);
    }
}

}  // namespace

void MedianRows(float* plane, int width, int firstRow, int rowCount, int window,
                LineBuffers& buffers, const LinesDone* done) {
    // Read once per call, so every range uses the same path.
    const bool vector = VectorKernelsEnabled();
    SplitLines(
        rowCount, 1, buffers,
        [&](int first, int number, LineBuffers& own) {
            // `first` counts from the start of the range, so firstRow is added.
            MedianRowRange(plane, width, firstRow + first, number, window, own, vector);
        },
        firstRow, done);
}

void MedianColumns(float* plane, int width, int height, int firstColumn, int columnCount,
                   int window, LineBuffers& buffers, const LinesDone* done) {
    const bool vector = VectorKernelsEnabled();
    // Columns are split with kColumnGrain where rows use a grain of 1.
    SplitLines(
        columnCount, kColumnGrain, buffers,
        [&](int first, int number, LineBuffers& own) {
            MedianColumnRange(plane, width, height, firstColumn + first, number, window, own,
                              vector);
        },
        firstColumn, done);
}
