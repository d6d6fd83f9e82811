// SPDX-License-Identifier: MIT
#pragma once

#include "core/lines/line_buffers.h"
#include "core/lines/line_split.h"

// The FIR line filter. Taps meet the samples in order t = 0 .. count - 1:
// out[i] = extended[i + t] x taps[t] + out[i], formed in double and rounded
// to float after every tap, out[i] starting at 0. Tap `count / 2` meets the
// sample itself; the list is not reversed.
void FirLine(const float* extended, float* out, int length, const double* taps, int count);

// Filters rows firstRow .. firstRow + rowCount - 1 of a plane of `width`
// samples a row, each row in place from its own unchanged samples. The
// buffers must hold lines of `width` samples extended by count / 2. `done`,
// when given, hears on the calling thread how many of the rows are done.
void FilterRows(float* plane, int width, int firstRow, int rowCount, const double* taps, int count,
                LineBuffers& buffers, const LinesDone* done = nullptr);

// The same along columns firstColumn .. firstColumn + columnCount - 1 of a
// plane of width x height; the buffers must hold lines of `height` samples.
void FilterColumns(float* plane, int width, int height, int firstColumn, int columnCount,
                   const double* taps, int count, LineBuffers& buffers,
                   const LinesDone* done = nullptr);
