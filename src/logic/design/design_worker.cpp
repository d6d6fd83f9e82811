// SPDX-License-Identifier: MIT
#include "logic/design/design_worker.h"

namespace vellum {

DesignWorker::DesignWorker(Post post, Done done)
    : m_post(std::move(post)), m_done(std::move(done)) {
    // Deliver runs the Finish at once on the worker's thread while holding the worker's lock, so
    // Keep and m_post must not call back into m_worker.
    if (m_post) {
        // Finished designs are kept and posted from the worker's thread.
        m_worker = std::make_unique<LatestRequestWorker>(
            [](LatestRequestWorker::Finish finish) { finish(); });
    }
}

DesignWorker::~DesignWorker() = default;

void DesignWorker::Keep(std::shared_ptr<const DesignOutcome> outcome) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_latest = std::move(outcome);
}

void DesignWorker::Request(const std::string& text, int request) {
    if (!m_worker) {
        // Without a worker the design runs here with no cancel flag, and done is called directly
        // rather than posted.
        auto outcome = std::make_shared<const DesignOutcome>(MakeDesignOutcome(text, request));
        Keep(outcome);
        if (m_done) {
            m_done(outcome);
        }
        return;
    }
    m_worker->Request([this, text, request](const std::atomic<bool>& cancel) {
        auto outcome =
            std::make_shared<const DesignOutcome>(MakeDesignOutcome(text, request, &cancel));
        // An empty Finish means nothing is kept or posted, so m_latest stays the previous outcome.
        if (outcome->cancelled) {
            return LatestRequestWorker::Finish();
        }
        return LatestRequestWorker::Finish([this, outcome] {
            Keep(outcome);
            // The posted function may run after this object is destroyed: it holds only a weak
            // copy of m_alive and its own copy of done, and expiry of m_alive stops the call.
            std::weak_ptr<int> alive = m_alive;
            m_post([alive, done = m_done, outcome] {
                if (!alive.expired() && done) {
                    done(outcome);
                }
            });
        });
    });
}

// The outcome kept last is read under the same mutex that Keep uses on the worker's thread.
std::shared_ptr<const DesignOutcome> DesignWorker::Settle() {
    if (m_worker) {
        m_worker->Settle();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_latest;
}

bool DesignWorker::IsBusy() const {
    return m_worker && m_worker->IsBusy();
}

}  // namespace vellum
