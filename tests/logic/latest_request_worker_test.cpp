// SPDX-License-Identifier: MIT
#include "logic/common/latest_request_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vellum {

namespace {

// What the worker ran and delivered, in order.
struct Record {
    // The mutex guards both vectors because Ran and the Finish callbacks run from the worker's
    // side while the test reads them afterwards.
    std::mutex mutex;
    std::vector<std::string> ran;
    std::vector<std::string> delivered;

    void Ran(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex);
        ran.push_back(name);
    }
    LatestRequestWorker::Deliver Deliver() {
        // The finish step runs at once, in whatever thread the worker calls Deliver from.
        return [this](LatestRequestWorker::Finish finish) { finish(); };
    }
    LatestRequestWorker::Job Quick(const std::string& name) {
        // Quick ignores its cancel flag. It records the run immediately and hands back a Finish
        // that records the delivery.
        return [this, name](const std::atomic<bool>&) {
            Ran(name);
            return LatestRequestWorker::Finish([this, name] {
                std::lock_guard<std::mutex> lock(mutex);
                delivered.push_back(name);
            });
        };
    }
};

// A job that says it started, then waits for the gate and for its cancel
// flag, and would deliver if it were still the newest.
LatestRequestWorker::Job Blocking(Record& record, std::promise<void>& started,
                                  std::shared_future<void> gate) {
    // record and started are captured by reference and must outlive the job. The shared gate is
    // copied.
    return [&record, &started, gate](const std::atomic<bool>& cancel) {
        record.Ran("blocking");
        started.set_value();
        gate.wait();
        // The job spins until the worker raises its flag, so it can end only by being cancelled.
        while (!cancel) {
            std::this_thread::yield();
        }
        return LatestRequestWorker::Finish([&record] {
            std::lock_guard<std::mutex> lock(record.mutex);
            record.delivered.push_back("blocking");
        });
    };
}

TEST(LatestRequestWorker, TheNewestRequestReplacesAWaitingOneAndCancelsTheRunningOne) {
    Record record;
    LatestRequestWorker worker(record.Deliver());
    std::promise<void> started;
    std::promise<void> open;
    worker.Request(Blocking(record, started, open.get_future().share()));
    started.get_future().wait();
    EXPECT_TRUE(worker.IsBusy());
    // Both requests arrive while the blocking job runs. The newer one replaces "replaced" before
    // it ever starts.
    worker.Request(record.Quick("replaced"));
    worker.Request(record.Quick("newest"));
    open.set_value();
    worker.Settle();
    EXPECT_FALSE(worker.IsBusy());
    EXPECT_EQ(record.ran, (std::vector<std::string>{"blocking", "newest"}));
    // The cancelled blocking job's Finish is not delivered, and "replaced" neither ran nor
    // delivered.
    EXPECT_EQ(record.delivered, std::vector<std::string>{"newest"});
}

TEST(LatestRequestWorker, StopCancelsAndWaitsAndAFailedJobShowsNothing) {
    Record record;
    LatestRequestWorker worker(record.Deliver());
    std::promise<void> started;
    std::promise<void> open;
    // The gate is open beforehand, so the job goes straight to waiting on its flag.
    open.set_value();
    worker.Request(Blocking(record, started, open.get_future().share()));
    started.get_future().wait();
    worker.Stop();  // returns only once the blocking job saw its flag
    EXPECT_FALSE(worker.IsBusy());
    EXPECT_TRUE(record.delivered.empty());

    // A throwing job delivers nothing, and the worker must keep serving later requests, as "after"
    // shows.
    worker.Request([](const std::atomic<bool>&) -> LatestRequestWorker::Finish {
        throw std::runtime_error("no memory");
    });
    worker.Settle();
    worker.Request(record.Quick("after"));  // the thread goes on
    worker.Settle();
    EXPECT_EQ(record.delivered, std::vector<std::string>{"after"});
}

TEST(LatestRequestWorker, GoingAwayCancelsTheRunningJob) {
    Record record;
    std::promise<void> started;
    std::promise<void> open;
    open.set_value();
    {
        // Leaving this scope destroys the worker while the job spins. The destructor has to cancel
        // it, or the test would never finish.
        LatestRequestWorker worker(record.Deliver());
        worker.Request(Blocking(record, started, open.get_future().share()));
        started.get_future().wait();
    }  // would hang if the job were not cancelled
    EXPECT_TRUE(record.delivered.empty());
}

}  // namespace

}  // namespace vellum
