// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include "core/lines/line_buffers.h"

namespace vellum {

// Neighbouring columns handled by different threads start at multiples of
// this many columns, counted from column 0 of the plane, so no two threads
// write into one cache line of a row.
constexpr int kColumnGrain = 16;

// Told on the calling thread how many lines of a pass are done so far (a
// progress bar belongs to that thread).
using LinesDone = std::function<void(int done)>;

// Runs work(first, count, buffers) over lines 0 .. lines - 1 in chunks that
// the threads take as they become free, each thread with buffers of its own,
// so that a thread held up by the rest of the machine holds up no other.
// Chunk boundaries fall at multiples of `grain` counted from line -origin
// (origin being the plane's number of line 0). Every line is done by exactly
// one chunk, so the results do not depend on the number of threads. `done`,
// when given, is called on the calling thread after chunks it finished and
// once at the end with `lines`. (core/common/parallel.h says when to use
// this rather than the thread pool's calls.)
void SplitLines(int lines, int grain, LineBuffers& buffers,
                const std::function<void(int first, int count, LineBuffers& buffers)>& work,
                int origin = 0, const LinesDone* done = nullptr);

}  // namespace vellum
