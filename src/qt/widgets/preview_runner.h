// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/filter/preview.h"
#include "logic/common/latest_request_worker.h"

namespace vellum {

class FilterEngine;

// A finished preview: the pixels of `rect` of the picture, 32-bit rows.
struct PreviewPixels {
    int generation = 0;
    PixelRect rect;
    FilterSettings settings;
    std::vector<std::uint8_t> pixels;  // rect.width x rect.height x 4
    std::vector<const std::uint8_t*> rows;
};

// Computes previews on a thread of its own, which hands the filtering to
// the worker threads; the user-interface thread only asks and receives.
// A newer request cancels an older one that has not finished. `ready` is
// called on the thread that owns `receiver`, and so is `failed`, with the
// reason, when a preview cannot be made (no memory for it, or an exception
// from the work); the thread goes on serving later requests.
class PreviewRunner {
  public:
    PreviewRunner(QObject& receiver, std::function<void(std::shared_ptr<PreviewPixels>)> ready,
                  std::function<void(std::string)> failed);
    PreviewRunner(const PreviewRunner&) = delete;
    PreviewRunner& operator=(const PreviewRunner&) = delete;

    // The engine and its picture must stay unchanged until the next Stop.
    void Request(const FilterEngine& engine, const FilterSettings& settings, const PixelRect& rect,
                 int generation);
    // Cancels what is asked or running and returns when nothing reads the
    // engine or the picture any more.
    void Stop() { m_worker.Stop(); }

  private:
    struct Job {
        const FilterEngine* engine = nullptr;
        int generation = 0;
        FilterSettings settings;
        PixelRect rect;
    };
    // The preview's pixels, or a failure posted to `failed` and nothing.
    LatestRequestWorker::Finish Run(const Job& job, const std::atomic<bool>& cancel);
    // Computes the job into `result`; false when it was cancelled. Throws
    // what the work throws, and std::bad_alloc when the engine found no
    // memory for it.
    static bool Compute(const Job& job, const std::atomic<bool>& cancel, PreviewPixels& result);

    // Outlives the thread: it owns this runner.
    QObject* m_receiver;
    std::function<void(std::shared_ptr<PreviewPixels>)> m_ready;
    std::function<void(std::string)> m_failed;
    // Last, so that its thread ends before the members it uses go.
    LatestRequestWorker m_worker;
};

}  // namespace vellum
