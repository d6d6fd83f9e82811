// SPDX-License-Identifier: MIT
// Apply Filter on a rectangle of the picture, into a buffer of its own: the
// same kernels in the same order as the whole pass, over the rectangle and
// the samples the filter reaches beyond it.
#include <algorithm>
#include <cstring>

#include "core/common/thread_pool.h"
#include "core/filter/filter_engine.h"
#include "core/filter/fir_pass.h"
#include "core/filter/plane_kernels.h"
#include "core/filter/preview.h"

PixelRect ClipToPicture(const PixelRect& rect, int width, int height) {
    const long long left = std::max<long long>(rect.left, 0);
    const long long top = std::max<long long>(rect.top, 0);
    const long long right =
        std::min<long long>(static_cast<long long>(rect.left) + rect.width, width);
    const long long bottom =
        std::min<long long>(static_cast<long long>(rect.top) + rect.height, height);
    if (right <= left || bottom <= top) {
        return {};
    }
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

namespace {

// Lines handed to the kernels at a time, so that a cancelled preview stops
// soon; large enough that every thread gets a good share.
constexpr int kRowsPerStep = 128;
constexpr int kColumnsPerStep = 512;

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// The window's local planes: `width` x `height` samples whose sample (k, j)
// is the picture's sample (clamp(left + k), clamp(top + j)); the filter runs
// on them as on whole planes, and the samples it reaches outside the
// picture are the repeated edge samples the whole pass would use.
struct Window {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    LargeArray<float> planes[3];
};

}  // namespace

bool FilterEngine::PreviewFIR(const FilterSettings& settings, const PixelRect& wanted,
                              std::uint8_t* out, std::ptrdiff_t outStride,
                              const std::atomic<bool>* cancel) const {
    if (!HasPicture()) {
        return false;
    }
    const PixelRect rect = ClipToPicture(wanted, m_width, m_height);
    if (rect.width == 0) {
        return true;
    }
    const double* taps = settings.coefficients.data();
    const int count = static_cast<int>(settings.coefficients.size());
    const bool anyOn = settings.channelOn[0] || settings.channelOn[1] || settings.channelOn[2];
    const bool filtering = count > 2 && anyOn;
    const int before = filtering ? TapsBefore(count) : 0;
    const int reach = before + (filtering ? TapsAfter(count) : 0);
    const bool horizontal = settings.horizontal;

    Window window;
    window.left = rect.left - (horizontal ? before : 0);
    window.top = rect.top - (horizontal ? 0 : before);
    window.width = rect.width + (horizontal ? reach : 0);
    window.height = rect.height + (horizontal ? 0 : reach);
    const std::size_t samples =
        static_cast<std::size_t>(window.width) * static_cast<std::size_t>(window.height);
    for (auto& plane : window.planes) {
        plane = MakeLargeArray<float>(samples);
        if (!plane) {
            return false;
        }
    }
    LineBuffers buffers;
    if (filtering && !buffers.Allocate(horizontal ? window.width : window.height, count / 2)) {
        return false;
    }

    // The planes as the next Apply would find them after selecting the
    // matrix: valid planes converted sample by sample, else read from the
    // picture straight into the selected matrix.
    const std::uint8_t* const* rows = m_bitmap->GetRowTable();
    const int inFirst = std::max(0, -window.left);
    const int inEnd = std::min(window.width, m_width - window.left);
    const std::size_t w = static_cast<std::size_t>(window.width);
    SplitWork(static_cast<std::size_t>(window.height), w, 1,
              [&](std::size_t first, std::size_t number) {
                  for (std::size_t j = first; j < first + number; ++j) {
                      const int y = std::clamp(window.top + static_cast<int>(j), 0, m_height - 1);
                      float* local[3];
                      for (int p = 0; p < 3; ++p) {
                          local[p] = window.planes[p].get() + j * w;
                      }
                      const int x = window.left + inFirst;
                      const int run = inEnd - inFirst;
                      if (m_planesValid) {
                          const std::size_t at = static_cast<std::size_t>(y) * m_width + x;
                          for (int p = 0; p < 3; ++p) {
                              std::memcpy(local[p] + inFirst, m_planes[p].get() + at,
                                          sizeof(float) * run);
                          }
                      } else {
                          const std::uint8_t* row = rows[y] + 4 * static_cast<std::size_t>(x);
                          ReadPlanes(&row, run, 1, settings.matrix, local[0] + inFirst,
                                     local[1] + inFirst, local[2] + inFirst);
                      }
                      for (int p = 0; p < 3; ++p) {
                          std::fill(local[p], local[p] + inFirst, local[p][inFirst]);
                          std::fill(local[p] + inEnd, local[p] + w, local[p][inEnd - 1]);
                      }
                  }
              });
    if (m_planesValid && m_matrix != settings.matrix) {
        if (settings.matrix == ColorMatrix::kYuv) {
            RgbToYuv(window.planes[0].get(), window.planes[1].get(), window.planes[2].get(),
                     samples);
        } else {
            YuvToRgb(window.planes[0].get(), window.planes[1].get(), window.planes[2].get(),
                     samples);
        }
    }
    if (Cancelled(cancel)) {
        return false;
    }

    if (settings.eraseUnchecked) {
        for (int p = 0; p < 3; ++p) {
            if (!settings.channelOn[p]) {
                std::fill_n(window.planes[p].get(), samples, 0.0f);
            }
        }
    }

    if (filtering) {
        for (int p = 0; p < 3; ++p) {
            if (!settings.channelOn[p]) {
                continue;
            }
            float* plane = window.planes[p].get();
            const int lines = horizontal ? window.height : window.width;
            const int step = horizontal ? kRowsPerStep : kColumnsPerStep;
            for (int first = 0; first < lines; first += step) {
                if (Cancelled(cancel)) {
                    return false;
                }
                const int number = std::min(step, lines - first);
                if (horizontal) {
                    FilterRows(plane, window.width, first, number, taps, count, buffers);
                } else {
                    FilterColumns(plane, window.width, window.height, first, number, taps, count,
                                  buffers);
                }
            }
        }
    }
    if (Cancelled(cancel)) {
        return false;
    }

    // Compose the rectangle from the picture's bytes and the window's
    // samples that the rectangle's pixels own.
    const std::size_t offsetX = horizontal ? before : 0;
    const std::size_t offsetY = horizontal ? 0 : before;
    SplitWork(
        static_cast<std::size_t>(rect.height), static_cast<std::size_t>(rect.width), 1,
        [&](std::size_t first, std::size_t number) {
            for (std::size_t j = first; j < first + number; ++j) {
                std::uint8_t* target = out + static_cast<std::ptrdiff_t>(j) * outStride;
                std::memcpy(target, rows[rect.top + j] + 4 * static_cast<std::size_t>(rect.left),
                            4 * static_cast<std::size_t>(rect.width));
                const std::size_t at = (j + offsetY) * w + offsetX;
                ComposeRows(&target, rect.width, 1, window.planes[0].get() + at,
                            window.planes[1].get() + at, window.planes[2].get() + at,
                            settings.matrix, settings.originalWeight, settings.filteredWeight);
            }
        });
    return true;
}
