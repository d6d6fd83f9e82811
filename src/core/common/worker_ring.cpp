// SPDX-License-Identifier: MIT
#include "core/common/worker_ring.h"

#include <system_error>

namespace vellum {

void WorkerRing::Begin(int items) noexcept {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items = items;
    m_claimed = 0;
    m_stopping = false;
}

bool WorkerRing::StartWorker(std::function<void()> work) noexcept {
    try {
        m_worker = std::thread(std::move(work));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WorkerRing::Join() noexcept {
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void WorkerRing::Stop() noexcept {
    if (!m_worker.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock so that a worker waiting in WaitToClaim sees it when it rechecks; the
        // notify follows once the lock is released.
        m_stopping = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

}  // namespace vellum
