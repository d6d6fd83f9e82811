// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/lines/progress.h"

// The progress of a line pass: the receiver is created with the pass and
// destroyed with it, its range is 0 .. total / 100, and the position is set
// to done / 100 before every line whose running number `done` is a multiple
// of 100, the count running on across planes.
//
// The bar's range has 16 bits. A pass so long that total / 100 exceeds 65535
// divides range and positions by the same factor, so the bar still runs from
// start to end; shorter passes get exactly the values above.
class LineProgress {
  public:
    static constexpr std::int64_t kMaxRange = 65535;

    // No factory means no progress shown; the lines are still counted.
    LineProgress(ProgressFactory* factory, std::int64_t totalLines);
    ~LineProgress();

    LineProgress(const LineProgress&) = delete;
    LineProgress& operator=(const LineProgress&) = delete;

    // Runs `lines` lines as calls filter(first, count) over pieces that never
    // reach past the next multiple of 100 of the running count, and reports
    // the position before each such multiple. Kernels may work on a piece as
    // a whole (a band of columns, or several threads).
    template <typename Filter>
    void Run(int lines, Filter&& filter) {
        for (int first = 0; first < lines;) {
            const std::int64_t intoHundred = m_done % 100;
            if (intoHundred == 0) {
                Report();
            }
            const std::int64_t room = 100 - intoHundred;
            const int count = lines - first < room ? lines - first : static_cast<int>(room);
            filter(first, count);
            first += count;
            m_done += count;
        }
    }

    // Runs `lines` lines as one call filter(reached), for a pass that does
    // its lines in any order (several threads at once): the pass calls
    // reached(done) on this thread with the number of its lines finished so
    // far. The positions are those Run reports, in the same order, each as
    // soon as that many lines are done.
    template <typename Filter>
    void RunInAnyOrder(int lines, Filter&& filter) {
        const std::int64_t start = m_done;
        const std::int64_t end = start + (lines > 0 ? lines : 0);
        std::int64_t next = (start + 99) / 100 * 100;
        const std::function<void(int)> reached = [&](int done) {
            for (; next < end && next <= start + done; next += 100) {
                ReportAt(next);
            }
        };
        reached(0);
        filter(reached);
        reached(lines);
        m_done = end;
    }

  private:
    void Report() { ReportAt(m_done); }
    // The position for the line with running number `done`.
    void ReportAt(std::int64_t done);

    std::unique_ptr<ProgressReceiver> m_receiver;
    std::int64_t m_done = 0;
    std::int64_t m_scale = 1;
};
