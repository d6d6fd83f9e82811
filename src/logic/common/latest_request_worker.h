// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vellum {

// Does one job at a time on a thread of its own, where only the newest
// request matters: a newer request replaces one that has not started and
// cancels the running one, whose result is then dropped.
class LatestRequestWorker {
  public:
    // What to do with a job's result; empty for nothing.
    using Finish = std::function<void()>;
    // Runs on the worker's thread, reading `cancel` now and then; an
    // exception from it drops the job.
    using Job = std::function<Finish(const std::atomic<bool>& cancel)>;
    // Hands a finished job on (to the user-interface thread, say); called on
    // the worker's thread, only while no newer request or Stop has come, and
    // holding the worker's lock, so it must not call the worker.
    using Deliver = std::function<void(Finish)>;

    explicit LatestRequestWorker(Deliver deliver);
    // Cancels the running job and waits for it to end.
    ~LatestRequestWorker();
    LatestRequestWorker(const LatestRequestWorker&) = delete;
    LatestRequestWorker& operator=(const LatestRequestWorker&) = delete;

    void Request(Job job);
    // Cancels what is asked or running and returns when nothing runs.
    void Stop();
    // Returns when nothing is asked or running.
    void Settle();
    bool IsBusy() const;

  private:
    void Loop();

    Deliver m_deliver;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::unique_ptr<Job> m_pending;
    bool m_running = false;
    bool m_quit = false;
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
};

}  // namespace vellum
