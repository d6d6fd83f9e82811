// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "logic/common/latest_request_worker.h"
#include "logic/design/design_outcome.h"

namespace vellum {

// Makes designs on a thread of its own so that the user-interface thread
// never waits for one. A newer request replaces one that has not started and
// cancels the running one. Each finished outcome is handed to `done` through
// `post`, which runs a function on the user-interface thread later; without
// a `post` the work runs at once on the caller's thread (runner and tests).
class DesignWorker {
  public:
    using Post = std::function<void(std::function<void()>)>;
    using Done = std::function<void(std::shared_ptr<const DesignOutcome>)>;

    DesignWorker(Post post, Done done);
    ~DesignWorker();
    DesignWorker(const DesignWorker&) = delete;
    DesignWorker& operator=(const DesignWorker&) = delete;

    void Request(const std::string& text, int request);
    // Waits until no design is asked or running; the newest outcome made
    // (null before the first). Its `done` may still be on its way.
    std::shared_ptr<const DesignOutcome> Settle();
    bool IsBusy() const;

  private:
    void Keep(std::shared_ptr<const DesignOutcome> outcome);

    Post m_post;
    Done m_done;
    // Posted calls check it: they do nothing once the worker is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::mutex m_mutex;
    std::shared_ptr<const DesignOutcome> m_latest;
    // Last, so that its thread ends before the members it uses go.
    std::unique_ptr<LatestRequestWorker> m_worker;
};

}  // namespace vellum
