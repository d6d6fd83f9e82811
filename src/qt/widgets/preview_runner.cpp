// SPDX-License-Identifier: MIT
#include "qt/widgets/preview_runner.h"

#include <QMetaObject>
#include <exception>
#include <new>

#include "core/filter/filter_engine.h"

namespace vellum {

namespace {

constexpr const char* kNoMemory = "not enough memory";

}  // namespace

PreviewRunner::PreviewRunner(QObject& receiver,
                             std::function<void(std::shared_ptr<PreviewPixels>)> ready,
                             std::function<void(std::string)> failed)
    : m_receiver(&receiver),
      m_ready(std::move(ready)),
      m_failed(std::move(failed)),
      m_thread([this] { Loop(); }) {}

PreviewRunner::~PreviewRunner() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_pending.reset();
        m_cancel = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void PreviewRunner::Request(const FilterEngine& engine, const FilterSettings& settings,
                            const PixelRect& rect, int generation) {
    auto job = std::make_unique<Job>();
    job->generation = generation;
    job->engine = &engine;
    job->settings = settings;
    job->rect = rect;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = std::move(job);
        m_cancel = true;  // the running one, if any, is out of date
    }
    m_wake.notify_all();
}

void PreviewRunner::Stop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_pending.reset();
    m_cancel = true;
    m_idle.wait(lock, [this] { return !m_running; });
}

void PreviewRunner::Loop() {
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

        // Nothing may leave this thread: a failure stops the preview, not
        // the program.
        std::shared_ptr<PreviewPixels> result;
        bool done = false;
        std::string why;
        try {
            result = std::make_shared<PreviewPixels>();
            done = Compute(*job, *result);
        } catch (const std::bad_alloc&) {
            why = kNoMemory;
        } catch (const std::exception& error) {
            why = error.what();
        }

        lock.lock();
        m_running = false;
        m_idle.notify_all();
        // Dropped by Qt when the receiver is gone by then.
        if (!why.empty()) {
            QMetaObject::invokeMethod(
                m_receiver, [failed = m_failed, why] { failed(why); }, Qt::QueuedConnection);
        } else if (done && !m_cancel && m_pending == nullptr) {
            QMetaObject::invokeMethod(
                m_receiver, [ready = m_ready, result] { ready(result); }, Qt::QueuedConnection);
        }
    }
}

bool PreviewRunner::Compute(const Job& job, PreviewPixels& result) {
    result.generation = job.generation;
    result.rect = job.rect;
    result.settings = job.settings;
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(job.rect.width);
    result.pixels.resize(rowBytes * static_cast<std::size_t>(job.rect.height));
    if (!job.engine->PreviewFIR(job.settings, job.rect, result.pixels.data(),
                                static_cast<std::ptrdiff_t>(rowBytes), &m_cancel)) {
        // Neither cancelled nor without a picture: the engine had no memory.
        if (!m_cancel && job.engine->HasPicture()) {
            throw std::bad_alloc();
        }
        return false;
    }
    for (int j = 0; j < job.rect.height; ++j) {
        result.rows.push_back(result.pixels.data() + rowBytes * j);
    }
    return true;
}

}  // namespace vellum
