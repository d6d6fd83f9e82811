// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include "core/lines/line_buffers.h"

// Neighbouring columns handled by different threads start at multiples of
// this many columns from the first, so no two threads write into one cache
// line of a row.
constexpr int kColumnGrain = 16;

// Splits lines 0 .. lines - 1 into contiguous parts, one per thread (each a
// multiple of `grain` lines long but the last), and runs work(first, count,
// buffers) for each part with buffers of its own. Every line is done by
// exactly one part, so the results do not depend on the number of threads.
void SplitLines(int lines, int grain, LineBuffers& buffers,
                const std::function<void(int first, int count, LineBuffers& buffers)>& work);
