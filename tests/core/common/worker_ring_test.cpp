// SPDX-License-Identifier: MIT
// The ring hands every item to exactly one of the two threads, in order, and
// neither thread is left waiting for the other.
#include "core/common/worker_ring.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace vellum {

namespace {

bool Ascending(const std::vector<int>& items) {
    return std::is_sorted(items.begin(), items.end()) &&
           std::adjacent_find(items.begin(), items.end()) == items.end();
}

TEST(WorkerRing, HandsEachItemToOneThreadInOrder) {
    constexpr int kItems = 20000;
    const auto always = [](int) { return true; };
    std::vector<int> byWorker;
    std::vector<int> byCaller;
    WorkerRing ring;
    ring.Begin(kItems);
    const bool threaded = ring.StartWorker([&] {
        for (int item; (item = ring.WaitToClaim(always, always)) >= 0;) {
            byWorker.push_back(item);
        }
    });
    for (int item; (item = ring.TryClaim(always)) >= 0;) {
        byCaller.push_back(item);
    }
    ring.Join();
    EXPECT_TRUE(threaded);
    EXPECT_TRUE(Ascending(byWorker));
    EXPECT_TRUE(Ascending(byCaller));
    std::vector<int> all = byWorker;
    all.insert(all.end(), byCaller.begin(), byCaller.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kItems));
    for (int item = 0; item < kItems; ++item) {
        EXPECT_EQ(all[static_cast<std::size_t>(item)], item);
    }
}

// The pattern of a decoder feeding a converter through a ring of four slots:
// the caller fills a slot only once the item that held it is done, and
// while it would wait it does the oldest waiting item itself.
TEST(WorkerRing, CallerAndWorkerShareARingOfSlots) {
    constexpr int kItems = 3000;
    constexpr int kSlots = 4;
    std::vector<int> doneCount(kItems, 0);
    int arrived = 0;
    int doneInOrder = 0;
    int mostInFlight = 0;
    WorkerRing ring;
    ring.Begin(kItems);
    const auto hasArrived = [&](int next) { return next < arrived; };
    const auto markDone = [&](int item) {
        ring.Update([&] {
            ++doneCount[static_cast<std::size_t>(item)];
            while (doneInOrder < kItems && doneCount[static_cast<std::size_t>(doneInOrder)] > 0) {
                ++doneInOrder;
            }
            return true;
        });
    };
    ring.StartWorker([&] {
        for (int item; (item = ring.WaitToClaim(hasArrived, hasArrived)) >= 0;) {
            markDone(item);
        }
    });
    for (int item = 0; item < kItems; ++item) {
        for (int oldest; (oldest = ring.ClaimUnless([&] { return item - kSlots < doneInOrder; },
                                                    hasArrived)) >= 0;) {
            markDone(oldest);
        }
        ring.Update([&] {
            ++arrived;
            mostInFlight = std::max(mostInFlight, arrived - doneInOrder);
            return true;
        });
    }
    for (int item; (item = ring.TryClaim(hasArrived)) >= 0;) {
        markDone(item);
    }
    ring.Join();
    EXPECT_EQ(doneInOrder, kItems);
    EXPECT_LE(mostInFlight, kSlots);
    EXPECT_EQ(std::count(doneCount.begin(), doneCount.end(), 1), kItems);
}

TEST(WorkerRing, StopEndsAWorkerThatHasNothingToDo) {
    const auto never = [](int) { return false; };
    int claimed = 0;
    WorkerRing ring;
    ring.Begin(10);
    ASSERT_TRUE(ring.StartWorker([&] { claimed = ring.WaitToClaim(never, never); }));
    ring.Stop();
    EXPECT_EQ(claimed, -1);
    EXPECT_FALSE(ring.HasWorker());
}

// Without a worker the caller claims every item; taking one over skips the
// items before it, unless the worker has it ready.
TEST(WorkerRing, TakeOverSkipsToTheItemTheCallerNeeds) {
    const auto always = [](int) { return true; };
    WorkerRing ring;
    ring.Begin(8);
    EXPECT_EQ(ring.TryClaim(always), 0);
    EXPECT_TRUE(ring.TakeOver(3, [] { return false; }));
    EXPECT_EQ(ring.TryClaim(always), 4);
    EXPECT_FALSE(ring.TakeOver(5, [] { return true; }));
    EXPECT_EQ(ring.TryClaim(always), 5);
    EXPECT_TRUE(ring.TakeOver(7, [] { return false; }));
    EXPECT_EQ(ring.TryClaim(always), -1);
}

}  // namespace

}  // namespace vellum
