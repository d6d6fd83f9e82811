// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <utility>

#include "logic/common/latest_request_worker.h"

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
    using Work = LatestRequestWorker::Job;

    explicit AnalysisRunner(QObject& receiver);
    AnalysisRunner(const AnalysisRunner&) = delete;
    AnalysisRunner& operator=(const AnalysisRunner&) = delete;

    // Whatever the work reads must stay unchanged until it is done or Stop
    // returns. What it returns is called on the thread that owns `receiver`.
    void Run(Work work) { m_worker.Request(std::move(work)); }
    // Cancels what is asked or running and returns when nothing runs.
    void Stop() { m_worker.Stop(); }
    bool IsBusy() { return m_worker.IsBusy(); }

  private:
    LatestRequestWorker m_worker;
};

}  // namespace vellum
