// SPDX-License-Identifier: MIT
#pragma once

#include "core/lines/line_buffers.h"
#include "core/lines/line_split.h"

// The median of `length` values: they are copied into `scratch`, sorted by
// exchanging neighbours in repeated passes until a pass exchanges nothing,
// and element length / 2 is returned. With NaN among the values the result
// is whatever that sort leaves there.
float MedianOf(const float* window, int length, float* scratch);

// out[i] = MedianOf(extended[i .. i + window - 1]) for i = 0 .. length - 1,
// bit for bit. `scratch` holds 2 x window floats.
void MedianLine(const float* extended, float* out, int length, int window, float* scratch);

// Median of rows firstRow .. firstRow + rowCount - 1 of a plane, each row in
// place from its own unchanged samples. The buffers must hold lines of
// `width` samples extended by window / 2, and 2 x window scratch samples.
// `done`, when given, hears on the calling thread how many rows are done.
void MedianRows(float* plane, int width, int firstRow, int rowCount, int window,
                LineBuffers& buffers, const LinesDone* done = nullptr);

// The same along columns; the buffers must hold lines of `height` samples.
void MedianColumns(float* plane, int width, int height, int firstColumn, int columnCount,
                   int window, LineBuffers& buffers, const LinesDone* done = nullptr);
