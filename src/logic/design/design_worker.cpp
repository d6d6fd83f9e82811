// SPDX-License-Identifier: MIT
#include "logic/design/design_worker.h"

namespace vellum {

DesignWorker::DesignWorker(Post post, Done done)
    : m_post(std::move(post)), m_done(std::move(done)) {
    if (m_post) {
        m_thread = std::thread([this] { Loop(); });
    }
}

DesignWorker::~DesignWorker() {
    if (!m_thread.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_pending.reset();
        m_cancel = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void DesignWorker::Request(const std::string& text, int request) {
    if (!m_thread.joinable()) {
        auto outcome = std::make_shared<const DesignOutcome>(MakeDesignOutcome(text, request));
        m_latest = outcome;
        if (m_done) {
            m_done(outcome);
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = std::make_unique<Job>(Job{text, request});
        m_cancel = true;  // the running one, if any, is out of date
    }
    m_wake.notify_all();
}

std::shared_ptr<const DesignOutcome> DesignWorker::Settle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_running && m_pending == nullptr; });
    return m_latest;
}

bool DesignWorker::IsBusy() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running || m_pending != nullptr;
}

void DesignWorker::Loop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_pending != nullptr; });
        if (m_quit) {
            return;
        }
        const std::unique_ptr<Job> job = std::move(m_pending);
        m_running = true;
        m_cancel = false;
        lock.unlock();

        auto outcome = std::make_shared<const DesignOutcome>(
            MakeDesignOutcome(job->text, job->request, &m_cancel));

        lock.lock();
        m_running = false;
        const bool current = !outcome->cancelled && m_pending == nullptr;
        if (current) {
            m_latest = outcome;
            std::weak_ptr<int> alive = m_alive;
            m_post([alive, done = m_done, outcome] {
                if (!alive.expired() && done) {
                    done(outcome);
                }
            });
        }
        m_idle.notify_all();
    }
}

}  // namespace vellum
