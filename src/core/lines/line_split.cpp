// SPDX-License-Identifier: MIT
#include "core/lines/line_split.h"

#include <atomic>
#include <thread>

#include "core/common/thread_pool.h"

namespace vellum {

namespace {

// Chunks per thread aimed at: enough that the last chunks even out the
// threads' ends, few enough that a chunk stays a long run of work. With 8,
// columns of a picture 2048 or more wide still go in whole chunks of 128 on
// two threads; narrower ones would split the column kernel's four bands
// unevenly and walk the plane's rows more often.
constexpr int kChunksPerThread = 8;
// The longest chunk in units of `grain`: 128 columns are a whole chunk of
// the column passes, 8 rows keep a pass's progress fine-grained.
constexpr int kMaxChunkUnits = 8;

}  // namespace

void SplitLines(int lines, int grain, LineBuffers& buffers,
                const std::function<void(int first, int count, LineBuffers& buffers)>& work,
                int origin, const LinesDone* done) {
    if (lines <= 0) {
        return;
    }
    const int threads = ThreadCount();
    int units = (lines + grain - 1) / grain / (kChunksPerThread * threads);
    units = units < 1 ? 1 : (units > kMaxChunkUnits ? kMaxChunkUnits : units);
    const int chunk = units * grain;
    // The first chunk ends where the plane's own multiples of `chunk` do.
    const int skew = origin % chunk;
    const int firstEnd = chunk - skew < lines ? chunk - skew : lines;
    const int chunks = 1 + (lines - firstEnd + chunk - 1) / chunk;

    int parts = threads < chunks ? threads : chunks;
    if (parts > 1) {
        parts = buffers.PrepareParts(parts);
    }
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    const std::thread::id caller = std::this_thread::get_id();
    auto runChunks = [&](int part) {
        LineBuffers& own = buffers.Part(part);
        for (int c = next.fetch_add(1); c < chunks; c = next.fetch_add(1)) {
            const int first = c == 0 ? 0 : firstEnd + (c - 1) * chunk;
            const int end = c == 0 ? firstEnd : (first + chunk < lines ? first + chunk : lines);
            work(first, end - first, own);
            const int total = finished.fetch_add(end - first) + (end - first);
            if (done != nullptr && std::this_thread::get_id() == caller) {
                (*done)(total);
            }
        }
    };
    if (parts <= 1) {
        runChunks(0);
    } else {
        ParallelFor(parts, runChunks);
    }
    if (done != nullptr) {
        (*done)(lines);
    }
}

}  // namespace vellum
