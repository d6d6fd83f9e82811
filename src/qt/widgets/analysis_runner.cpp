// SPDX-License-Identifier: MIT
#include "qt/widgets/analysis_runner.h"

#include <QMetaObject>
#include <QPointer>

namespace vellum {

AnalysisRunner::AnalysisRunner(QObject& receiver)
    : m_receiver(&receiver), m_thread([this] { Loop(); }) {}

AnalysisRunner::~AnalysisRunner() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_pending.reset();
        m_cancel = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void AnalysisRunner::Run(Work work) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = std::make_unique<Work>(std::move(work));
        ++m_requests;
        m_cancel = true;  // the running one, if any, is out of date
    }
    m_wake.notify_all();
}

void AnalysisRunner::Stop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_pending.reset();
    ++m_requests;
    m_cancel = true;
    m_idle.wait(lock, [this] { return !m_running; });
}

bool AnalysisRunner::IsBusy() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running || m_pending != nullptr;
}

void AnalysisRunner::Loop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_pending != nullptr; });
        if (m_quit) {
            return;
        }
        std::unique_ptr<Work> work = std::move(m_pending);
        const int request = m_requests;
        m_running = true;
        m_cancel = false;
        lock.unlock();

        std::function<void()> finish;
        try {
            finish = (*work)(m_cancel);
        } catch (const std::exception&) {
            finish = nullptr;  // no memory for the work: nothing to show
        }
        work.reset();

        lock.lock();
        m_running = false;
        m_idle.notify_all();
        if (finish && !m_cancel && request == m_requests) {
            // Dropped by Qt when the receiver is gone by then.
            QMetaObject::invokeMethod(m_receiver, std::move(finish), Qt::QueuedConnection);
        }
    }
}

}  // namespace vellum
