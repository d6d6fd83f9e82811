// SPDX-License-Identifier: MIT
#include "core/lines/line_split.h"

#include <atomic>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "core/common/thread_pool.h"

namespace vellum {

namespace {

// Every line is done by exactly one chunk, whatever the number of threads and
// the order the chunks are taken in; chunks start and end on the plane's
// multiples of the grain, and the count heard at the end is all the lines.
TEST(SplitLines, DoesEveryLineOnceOnTheGrain) {
    struct Case {
        int lines, grain, origin;
    };
    const Case cases[] = {{1, 1, 0},       {37, 1, 0},    {3000, 1, 0},  {4000, 16, 0},
                          {4001, 16, 0},   {500, 16, 5},  {17, 16, 31},  {70, 16, 0},
                          {2500, 16, 112}, {33, 16, 100}, {9999, 16, 7}, {640, 16, 0}};
    for (int threads : {1, 2, 3, 5}) {
        SetThreadCount(threads);
        for (const Case& c : cases) {
            LineBuffers buffers;
            ASSERT_TRUE(buffers.Allocate(8, 1));
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(c.lines));
            std::mutex starts;
            bool onGrain = true;
            const auto onMultiple = [&](int line) {
                return line == 0 || line == c.lines || (line + c.origin) % c.grain == 0;
            };
            int last = -1;
            const LinesDone done = [&](int count) { last = count; };
            SplitLines(
                c.lines, c.grain, buffers,
                [&](int first, int count, LineBuffers&) {
                    for (int line = first; line < first + count; ++line) {
                        ++runs[static_cast<std::size_t>(line)];
                    }
                    std::lock_guard<std::mutex> lock(starts);
                    onGrain = onGrain && onMultiple(first) && onMultiple(first + count);
                },
                c.origin, &done);
            for (int line = 0; line < c.lines; ++line) {
                ASSERT_EQ(runs[static_cast<std::size_t>(line)].load(), 1)
                    << threads << " threads, " << c.lines << " lines, line " << line;
            }
            EXPECT_TRUE(onGrain) << threads << " threads, " << c.lines << " lines";
            EXPECT_EQ(last, c.lines);
        }
    }
    SetThreadCount(0);
}

}  // namespace

}  // namespace vellum
