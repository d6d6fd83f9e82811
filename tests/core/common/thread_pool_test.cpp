// SPDX-License-Identifier: MIT
// The pool runs every part of a job once, on as many threads as the system
// gives it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/common/thread_pool.h"
#include "support/process_status.h"

namespace vellum {

namespace {

TEST(ThreadPool, RunsEveryPartOnce) {
    for (int threads : {1, 2, 3, 5}) {
        SetThreadCount(threads);
        for (int parts : {0, 1, 2, 3, 7, 64}) {
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(parts));
            ParallelFor(parts, [&](int part) { ++runs[part]; });
            for (int part = 0; part < parts; ++part) {
                EXPECT_EQ(runs[part].load(), 1) << threads << " threads, part " << part;
            }
        }
    }
    SetThreadCount(0);
}

// A part that throws, on whichever thread runs it, reaches the caller once
// every other part has run. The parts take a little time each, so that every
// thread runs some.
TEST(ThreadPool, AThrowingPartReachesTheCallerAfterTheOthers) {
    constexpr int kParts = 12;
    for (int threads : {1, 3}) {
        SetThreadCount(threads);
        for (int thrower = 0; thrower < kParts; ++thrower) {
            std::vector<std::atomic<int>> runs(kParts);
            EXPECT_THROW(ParallelFor(kParts,
                                     [&](int part) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                         ++runs[part];
                                         if (part == thrower) {
                                             throw std::runtime_error("part");
                                         }
                                     }),
                         std::runtime_error)
                << threads << " threads, part " << thrower;
            for (int part = 0; part < kParts; ++part) {
                EXPECT_EQ(runs[part].load(), 1)
                    << threads << " threads, part " << thrower << " threw, part " << part;
            }
        }
    }
    SetThreadCount(0);
}

// A part that calls ParallelFor again, on the caller's thread or a worker,
// runs the inner parts on its own thread instead of waiting for its pool.
TEST(ThreadPool, ANestedCallRunsOnThePartsOwnThread) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        alarm(60);  // a caller waiting for itself ends the child
        int failures = 0;
        // A thread of the child's own, whose pool starts its workers here.
        std::thread caller([&] {
            SetThreadCount(3);
            std::atomic<int> inner{0};
            std::atomic<int> elsewhere{0};
            ParallelFor(6, [&](int) {
                const std::thread::id self = std::this_thread::get_id();
                ParallelFor(4, [&](int) {
                    ++inner;
                    elsewhere += std::this_thread::get_id() != self;
                });
            });
            failures = (inner != 24) + (elsewhere != 0);
        });
        caller.join();
        _exit(failures == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// Waits up to `seconds` for the child; a child still running then is killed
// and reported as such, so a child that hangs fails the test instead.
std::string ChildEnd(pid_t child, int seconds) {
    for (int waited = 0; waited < seconds * 100; ++waited) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                     : "status " + std::to_string(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return "still running";
}

// Runs 12 parts on 3 threads, each part waiting (5 s at most in all) until
// every thread has run one; returns how many threads ran a part, or 0 when
// a part did not run exactly once.
int RunOnEveryThread() {
    SetThreadCount(3);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::vector<std::atomic<int>> runs(12);
    auto seen = [&] {
        const std::lock_guard<std::mutex> lock(mutex);
        return threads.size();
    };
    ParallelFor(12, [&](int part) {
        ++runs[part];
        {
            const std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        while (seen() < 3 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    SetThreadCount(0);
    for (const std::atomic<int>& run : runs) {
        if (run.load() != 1) {
            return 0;
        }
    }
    return static_cast<int>(seen());
}

// A child forked after the pool's workers started has none of them: it runs
// its jobs on workers of its own and ends through exit(), which ends the
// pool, without waiting for the parent's workers.
TEST(ThreadPool, AForkedChildRunsJobsAndExits) {
    // Every worker has started before the fork, so that none holds a lock of
    // its start (the sanitizers' allocator's) that the child would inherit.
    ASSERT_EQ(RunOnEveryThread(), 3);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const int threads = RunOnEveryThread();
        std::exit(threads == 0 ? 1 : (threads > 1 ? 0 : 2));
    }
    EXPECT_EQ(ChildEnd(child, 30), "exit 0")
        << "exit 1: a part did not run once; exit 2: no worker helped";
}

// Caps this process's address space 4 MiB above its present size: room for
// the heap to grow a little, none for a new thread's stack.
void LeaveNoRoomForThreads() {
    const rlim_t limit = ProcessStatusBytes("VmSize") + (rlim_t{4} << 20);
    const rlimit cap{limit, limit};
    setrlimit(RLIMIT_AS, &cap);
}

TEST(ThreadPool, RunsEveryPartOnTheCallerWhenNoThreadStarts) {
#if defined(__SANITIZE_ADDRESS__) || defined(VELLUM_SANITIZED)
    GTEST_SKIP() << "the sanitizer's own mappings need more room than the cap leaves";
#endif
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        alarm(60);  // a job left waiting ends the child instead of the run
        // The job is run from a thread started before the cap: its pool
        // has no workers yet, and must start them under the cap.
        std::atomic<bool> capped{false};
        int failures = 0;
        std::thread caller([&] {
            std::vector<std::atomic<int>> runs(16);
            while (!capped) {
                std::this_thread::yield();
            }
            SetThreadCount(4);
            ParallelFor(16, [&](int part) { ++runs[part]; });
            for (const std::atomic<int>& run : runs) {
                failures += run.load() != 1;
            }
        });
        LeaveNoRoomForThreads();
        // The stacks of the threads the parent had are kept for new threads
        // in this process: use them up, until a thread fails to start.
        std::atomic<bool> release{false};
        std::vector<std::thread> sleepers;
        bool threadStarted = true;
        while (threadStarted && sleepers.size() < 256) {
            try {
                sleepers.emplace_back([&] {
                    while (!release) {
                        std::this_thread::yield();
                    }
                });
            } catch (const std::system_error&) {
                threadStarted = false;
            }
        }
        capped = true;
        caller.join();
        release = true;
        for (std::thread& sleeper : sleepers) {
            sleeper.join();
        }
        _exit(threadStarted ? 2 : (failures == 0 ? 0 : 1));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the job stopped the process";
    EXPECT_NE(WEXITSTATUS(status), 2) << "a thread still started under the cap";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a part did not run exactly once";
}

}  // namespace

}  // namespace vellum
