// SPDX-License-Identifier: MIT
#include "core/lines/line_progress.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/engine_fixtures.h"

namespace {

// Runs a pass of planes x lines through the progress and returns the record;
// checks on the way that no piece crosses a multiple of 100 of the count.
std::vector<std::string> RunPass(int planes, int lines) {
    // The inner block ends the progress before the record is returned, so the events it sends when
    // it goes away (the last is "destroy", as the scaling test checks) are part of the result.
    RecordingProgressFactory factory;
    {
        // The total is computed in long long so that planes times lines cannot overflow int.
        LineProgress progress(&factory, static_cast<long long>(planes) * lines);
        long long done = 0;
        for (int p = 0; p < planes; ++p) {
            int next = 0;
            progress.Run(lines, [&](int first, int count) {
                EXPECT_EQ(first, next);
                EXPECT_GT(count, 0);
                // A piece never crosses a multiple of 100 of the overall count: with 250 lines
                // already done, the next piece holds at most 50 lines.
                EXPECT_LE(done % 100 + count, 100);
                next += count;
                done += count;
            });
            // The pieces of each plane add up to exactly its lines.
            EXPECT_EQ(next, lines);
        }
    }
    return factory.events;
}

TEST(LineProgress, GivesExactValuesBelowSixteenBits) {
    // The record depends only on the total, so three planes of 250 must report just as one pass of
    // 750 would, and 3 x 33 just as 1 x 99.
    EXPECT_EQ(RunPass(3, 250), ExpectedProgress(750));
    EXPECT_EQ(RunPass(1, 99), ExpectedProgress(99));
    EXPECT_EQ(RunPass(3, 33), ExpectedProgress(99));
    // No planes means a total of 0 and no call to Run at all.
    EXPECT_EQ(RunPass(0, 10), ExpectedProgress(0));
    // 6,553,599 lines: the range is 65535, still unscaled.
    EXPECT_EQ(RunPass(1, 6553599), ExpectedProgress(6553599));
}

TEST(LineProgress, ScalesRangeAndPositionsOfLongPasses) {
    struct Case {
        int planes, lines;
        int range;
    };
    // Each case gives the total and the range it must be scaled to: 6,553,600 lines give 32768, 3
    // x 6,553,500 = 19,660,500 give 65535, and 3 x 20,000,000 = 60,000,000 give 60000.
    const Case cases[] = {{1, 6553600, 32768}, {3, 6553500, 65535}, {3, 20000000, 60000}};
    for (const Case& c : cases) {
        const std::vector<std::string> events = RunPass(c.planes, c.lines);
        // The minimum is "create", "range", "show", at least one position and "destroy".
        ASSERT_GE(events.size(), 5u);
        EXPECT_EQ(events[0], "create");
        EXPECT_EQ(events[1], "range 0 " + std::to_string(c.range));
        EXPECT_EQ(events[2], "show");
        EXPECT_EQ(events.back(), "destroy");
        int last = -1;
        // Every event between "show" and "destroy" is read as "pos N"; substr(4) skips "pos ".
        // Positions may repeat but must never go back.
        for (std::size_t i = 3; i + 1 < events.size(); ++i) {
            const int position = std::stoi(events[i].substr(4));
            EXPECT_GE(position, last);
            last = position;
        }
        EXPECT_EQ(events[3], "pos 0");
        // The last position reached is within one step of the full range.
        EXPECT_GE(last, c.range - 1);
        EXPECT_LE(last, c.range);
    }
}

// A pass that finishes its lines in any order reports the same positions, in
// the same order, however unevenly its lines get done.
TEST(LineProgress, AnyOrderGivesTheSamePositions) {
    struct Case {
        int planes, lines, step;
    };
    const Case cases[] = {{3, 250, 1}, {3, 250, 37}, {1, 99, 1000}, {3, 33, 7}, {2, 6553599, 5000}};
    for (const Case& c : cases) {
        RecordingProgressFactory factory;
        {
            LineProgress progress(&factory, static_cast<long long>(c.planes) * c.lines);
            for (int p = 0; p < c.planes; ++p) {
                progress.RunInAnyOrder(c.lines, [&](const std::function<void(int)>& reached) {
                    for (int done = 0; done < c.lines; done += c.step) {
                        reached(done);
                    }
                });
            }
        }
        // The record must match the one from the in-order Run of the same shape, event for event.
        EXPECT_EQ(factory.events, RunPass(c.planes, c.lines))
            << c.planes << " x " << c.lines << " by " << c.step;
    }
}

TEST(LineProgress, CountsWithoutAFactory) {
    // With no factory, nothing is reported, but Run must still hand over every line.
    LineProgress progress(nullptr, 250);
    int lines = 0;
    progress.Run(250, [&](int, int count) { lines += count; });
    EXPECT_EQ(lines, 250);
}

}  // namespace
