// SPDX-License-Identifier: MIT
#include "core/lines/line_split.h"

#include "core/common/thread_pool.h"

void SplitLines(int lines, int grain, LineBuffers& buffers,
                const std::function<void(int first, int count, LineBuffers& buffers)>& work) {
    if (lines <= 0) {
        return;
    }
    const int units = (lines + grain - 1) / grain;
    int parts = ThreadCount() < units ? ThreadCount() : units;
    if (parts > 1) {
        parts = buffers.PrepareParts(parts);
    }
    if (parts <= 1) {
        work(0, lines, buffers);
        return;
    }
    ParallelFor(parts, [&](int part) {
        // Units are shared out as evenly as they go.
        const int firstUnit = units * part / parts;
        const int endUnit = units * (part + 1) / parts;
        const int first = firstUnit * grain;
        const int end = endUnit * grain < lines ? endUnit * grain : lines;
        if (first < end) {
            work(first, end - first, buffers.Part(part));
        }
    });
}
