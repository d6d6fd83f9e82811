// SPDX-License-Identifier: MIT
#include "core/filter/fir_pass.h"

#include <cstddef>
#include <cstring>

#include "core/filter/fir_pass_simd.h"
#include "core/lines/kernel_paths.h"
#include "core/lines/line_split.h"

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

namespace {

// Columns of one vector of doubles in the widest instruction set.
constexpr int kBandGrain = 8;

void FilterRowRange(float* plane, int width, int firstRow, int rowCount, const double* taps,
                    int count, LineBuffers& buffers, bool vector) {
    const int half = count / 2;
    double* widened = vector ? buffers.Widened() : nullptr;
    for (int y = firstRow; y < firstRow + rowCount; ++y) {
        float* row = plane + static_cast<std::ptrdiff_t>(y) * width;
        ExtendLine(row, 1, width, half, buffers.Extended());
        if (widened == nullptr ||
            !FirLineVector(buffers.Extended(), widened, buffers.Output(), width, taps, count)) {
            FirLine(buffers.Extended(), buffers.Output(), width, taps, count);
        }
        StoreLine(buffers.Output(), width, row, 1);
    }
}

void FilterColumnRange(float* plane, int width, int height, int firstColumn, int columnCount,
                       const double* taps, int count, LineBuffers& buffers, bool vector) {
    const int half = count / 2;
    int x = firstColumn;
    const int end = firstColumn + columnCount;
    // A band of neighbouring columns goes down the rows together; each row
    // of the band is contiguous in the plane.
    double* bands = vector ? buffers.WideBands() : nullptr;
    constexpr int kChunk = LineBuffers::kWideBands * LineBuffers::kWideBandColumns;
    while (bands != nullptr && x < end) {
        // A chunk of bands of even width, in whole vectors of the widest
        // unit where they go, so that no band is left with a few columns.
        const int chunk = end - x < kChunk ? end - x : kChunk;
        const int vectors = (chunk + kBandGrain - 1) / kBandGrain;
        const int bandCount =
            (chunk + LineBuffers::kWideBandColumns - 1) / LineBuffers::kWideBandColumns;
        int columns[LineBuffers::kWideBands];
        for (int b = 0, start = 0; b < bandCount; ++b) {
            int stop = vectors * (b + 1) / bandCount * kBandGrain;
            stop = stop < chunk ? stop : chunk;
            columns[b] = stop - start;
            start = stop;
        }
        // Tiles of rows, so that the bands of a tile stay in the
        // second-level cache; each tile holds the rows the filter reaches
        // beyond it as well. Those above a tile were overwritten by the tile
        // before, so they move down from its bands rather than coming from
        // the plane.
        constexpr std::size_t kRow = LineBuffers::kWideBandColumns;
        const std::size_t reach = 2 * static_cast<std::size_t>(half);
        bool done = true;
        for (int y = 0; y < height && done; y += LineBuffers::kTileRows) {
            const int rows =
                height - y < LineBuffers::kTileRows ? height - y : LineBuffers::kTileRows;
            if (y == 0) {
                ExtendBandsWide(plane, width, height, x, columns, bandCount, -half, rows + 2 * half,
                                bands, buffers.WideBandSize());
            } else {
                for (int b = 0; b < bandCount; ++b) {
                    double* band = bands + b * buffers.WideBandSize();
                    std::memmove(band, band + LineBuffers::kTileRows * kRow,
                                 sizeof(double) * reach * kRow);
                }
                ExtendBandsWide(plane, width, height, x, columns, bandCount, y + half, rows,
                                bands + reach * kRow, buffers.WideBandSize());
            }
            done = FirBandsVector(bands, buffers.WideBandSize(), columns, bandCount, rows, taps,
                                  count, plane + static_cast<std::ptrdiff_t>(y) * width + x, width);
        }
        if (!done) {
            break;
        }
        x += chunk;
    }
    for (; x < end; ++x) {
        float* column = plane + x;
        ExtendLine(column, width, height, half, buffers.Extended());
        FirLine(buffers.Extended(), buffers.Output(), height, taps, count);
        StoreLine(buffers.Output(), height, column, width);
    }
}

}  // namespace

void FilterRows(float* plane, int width, int firstRow, int rowCount, const double* taps, int count,
                LineBuffers& buffers, const LinesDone* done) {
    const bool vector = VectorKernelsEnabled();
    SplitLines(
        rowCount, 1, buffers,
        [&](int first, int number, LineBuffers& own) {
            FilterRowRange(plane, width, firstRow + first, number, taps, count, own, vector);
        },
        firstRow, done);
}

void FilterColumns(float* plane, int width, int height, int firstColumn, int columnCount,
                   const double* taps, int count, LineBuffers& buffers, const LinesDone* done) {
    const bool vector = VectorKernelsEnabled();
    SplitLines(
        columnCount, kColumnGrain, buffers,
        [&](int first, int number, LineBuffers& own) {
            FilterColumnRange(plane, width, height, firstColumn + first, number, taps, count, own,
                              vector);
        },
        firstColumn, done);
}
