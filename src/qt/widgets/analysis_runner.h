// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vellum {

// Runs one analysis at a time (a spectrum, a comparison) on a thread of its
// own, which hands the arithmetic to the worker threads; the user-interface
// thread only asks and receives. A newer request cancels an older one that
// has not finished.
class AnalysisRunner {
  public:
    // The work, given the flag that cancels it; returns what to do with its
    // result on the user-interface thread, or nothing when it was cancelled
    // or failed.
    using Work = std::function<std::function<void()>(const std::atomic<bool>& cancel)>;

    explicit AnalysisRunner(QObject& receiver);
    ~AnalysisRunner();
    AnalysisRunner(const AnalysisRunner&) = delete;
    AnalysisRunner& operator=(const AnalysisRunner&) = delete;

    // Whatever the work reads must stay unchanged until it is done or Stop
    // returns. What it returns is called on the thread that owns `receiver`.
    void Run(Work work);
    // Cancels what is asked or running and returns when nothing runs.
    void Stop();
    bool IsBusy();

  private:
    void Loop();

    QObject* m_receiver;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::unique_ptr<Work> m_pending;
    bool m_running = false;
    bool m_quit = false;
    int m_requests = 0;
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
};

}  // namespace vellum
