// SPDX-License-Identifier: MIT
#include "logic/common/latest_request_worker.h"

#include <exception>

namespace vellum {

LatestRequestWorker::LatestRequestWorker(Deliver deliver)
    : m_deliver(std::move(deliver)), m_thread([this] { Loop(); }) {}

LatestRequestWorker::~LatestRequestWorker() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_pending.reset();
        m_cancel = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void LatestRequestWorker::Request(Job job) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = std::make_unique<Job>(std::move(job));
        m_cancel = true;  // the running one, if any, is out of date
    }
    m_wake.notify_all();
}

void LatestRequestWorker::Stop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_pending.reset();
    m_cancel = true;
    m_idle.wait(lock, [this] { return !m_running; });
}

void LatestRequestWorker::Settle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_running && m_pending == nullptr; });
}

bool LatestRequestWorker::IsBusy() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running || m_pending != nullptr;
}

void LatestRequestWorker::Loop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_pending != nullptr; });
        if (m_quit) {
            return;
        }
        std::unique_ptr<Job> job = std::move(m_pending);
        m_running = true;
        m_cancel = false;
        lock.unlock();

        // Nothing may leave this thread: a job that fails shows nothing.
        Finish finish;
        try {
            finish = (*job)(m_cancel);
        } catch (const std::exception&) {
            finish = nullptr;
        }
        job.reset();

        lock.lock();
        m_running = false;
        // Every Request and Stop sets the flag, so a clear one means this
        // job is still the newest.
        if (finish && !m_cancel) {
            m_deliver(std::move(finish));
        }
        m_idle.notify_all();
    }
}

}  // namespace vellum
