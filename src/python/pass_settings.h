// SPDX-License-Identifier: MIT
#pragma once

#include <pybind11/pybind11.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/filter/filter_engine.h"

namespace vellum::python {

// The main dialog's controls as a pass reads them, from keyword arguments.
struct PassSettings {
    ColorMatrix matrix = ColorMatrix::kRgb;
    int channelOn[3] = {1, 1, 1};
    bool horizontal = true;
};

// matrix "rgb" or "yuv"; channels None (all three) or letters of that
// matrix; direction "rows" or "columns". ValueError otherwise.
PassSettings ReadPassSettings(const std::string& matrix, const pybind11::object& channels,
                              const std::string& direction);

// Selects the matrix and the channels as the dialog's Apply buttons do.
void SelectMatrix(FilterEngine& engine, const PassSettings& settings);

// Filter taps from any sequence of numbers: float64, finite, at least
// `minimum` of them. TypeError or ValueError otherwise.
std::vector<double> ReadTaps(const pybind11::object& taps, std::size_t minimum);

// A weight of the mixer, kept as float as the dialog keeps it.
float ReadWeight(const char* name, double weight);

// None for the program's own count, else 1 to 64; ValueError otherwise.
int ReadThreads(const pybind11::object& threads);

// Runs a pass on `threads` threads (0: the program's count). Passes given a
// count run one at a time, since the count is shared by the whole process.
class ThreadCountScope {
  public:
    explicit ThreadCountScope(int threads);
    ~ThreadCountScope();
    ThreadCountScope(const ThreadCountScope&) = delete;
    ThreadCountScope& operator=(const ThreadCountScope&) = delete;

  private:
    std::unique_lock<std::mutex> m_lock;
};

}  // namespace vellum::python
