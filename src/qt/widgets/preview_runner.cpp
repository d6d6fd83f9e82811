// SPDX-License-Identifier: MIT
#include "qt/widgets/preview_runner.h"

#include <QMetaObject>
#include <exception>
#include <new>

#include "core/filter/filter_engine.h"

namespace vellum {

namespace {

// Reason handed to `failed` when the work runs out of memory, in place of the text of
// std::bad_alloc.
constexpr const char* kNoMemory = "not enough memory";

}  // namespace

PreviewRunner::PreviewRunner(QObject& receiver,
                             std::function<void(std::shared_ptr<PreviewPixels>)> ready,
                             std::function<void(std::string)> failed)
    : m_receiver(&receiver),
      m_ready(std::move(ready)),
      m_failed(std::move(failed)),
      m_worker([this](LatestRequestWorker::Finish finish) {
          // Dropped by Qt when the receiver is gone by then.
          QMetaObject::invokeMethod(m_receiver, std::move(finish), Qt::QueuedConnection);
      }) {}

void PreviewRunner::Request(const FilterEngine& engine, const FilterSettings& settings,
                            const PixelRect& rect, int generation) {
    // The engine is held only by pointer, while the settings and the rectangle are copied, so the
    // caller may change its own copies as soon as Request returns.
    auto job = std::make_shared<Job>();
    job->generation = generation;
    job->engine = &engine;
    job->settings = settings;
    job->rect = rect;
    m_worker.Request([this, job](const std::atomic<bool>& cancel) { return Run(*job, cancel); });
}

LatestRequestWorker::Finish PreviewRunner::Run(const Job& job, const std::atomic<bool>& cancel) {
    // Nothing may leave this thread: a failure stops the preview, not the
    // program, and is told however old the request.
    std::string why;
    try {
        auto result = std::make_shared<PreviewPixels>();
        if (!Compute(job, cancel, *result)) {
            // A cancelled job yields an empty Finish, so nothing is posted for it.
            return nullptr;
        }
        // The Finish carries its own copy of `m_ready` and a share of the result, so it stays
        // callable on the receiver's thread after this call returns.
        return [ready = m_ready, result] { ready(result); };
    } catch (const std::bad_alloc&) {
        why = kNoMemory;
    } catch (const std::exception& error) {
        why = error.what();
    }
    QMetaObject::invokeMethod(
        m_receiver, [failed = m_failed, why] { failed(why); }, Qt::QueuedConnection);
    return nullptr;
}

bool PreviewRunner::Compute(const Job& job, const std::atomic<bool>& cancel,
                            PreviewPixels& result) {
    result.generation = job.generation;
    result.rect = job.rect;
    result.settings = job.settings;
    // Four bytes per pixel with no row padding. For example, a 100 x 50 rectangle gives rows of
    // 400 bytes and a buffer of 20000 bytes.
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(job.rect.width);
    result.pixels.resize(rowBytes * static_cast<std::size_t>(job.rect.height));
    if (!job.engine->PreviewFIR(job.settings, job.rect, result.pixels.data(),
                                static_cast<std::ptrdiff_t>(rowBytes), &cancel)) {
        // Neither cancelled nor without a picture: the engine had no memory.
        if (!cancel && job.engine->HasPicture()) {
            throw std::bad_alloc();
        }
        return false;
    }
    // Each row pointer points into `pixels`, which is not resized after this point, so the
    // pointers stay valid for as long as the result lives.
    for (int j = 0; j < job.rect.height; ++j) {
        result.rows.push_back(result.pixels.data() + rowBytes * j);
    }
    return true;
}

}  // namespace vellum
