// SPDX-License-Identifier: MIT
#include "python/pass_settings.h"

#include <pybind11/numpy.h>

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>

#include "core/common/thread_pool.h"

namespace py = pybind11;

namespace vellum::python {

namespace {

// This is the upper bound for an explicit thread count, and it also appears in the error text.
constexpr int kMaxThreads = 64;

// This function-local static mutex is built on first use and shared by every ThreadCountScope, so
// scoped passes in different Python threads run one at a time.
std::mutex& ThreadCountMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

PassSettings ReadPassSettings(const std::string& matrix, const py::object& channels,
                              const std::string& direction) {
    PassSettings settings;
    // The matrix is checked before the direction, so a call with both wrong reports the matrix.
    if (matrix != "rgb" && matrix != "yuv") {
        throw py::value_error("matrix expects \"rgb\" or \"yuv\", not \"" + matrix + "\"");
    }
    settings.matrix = matrix == "rgb" ? ColorMatrix::kRgb : ColorMatrix::kYuv;
    if (direction != "rows" && direction != "columns") {
        throw py::value_error("direction expects \"rows\" or \"columns\", not \"" + direction +
                              "\"");
    }
    settings.horizontal = direction == "rows";
    // None keeps the default channelOn of {1, 1, 1}, so all three channels are on.
    if (channels.is_none()) {
        return settings;
    }
    if (!py::isinstance<py::str>(channels)) {
        throw py::type_error("channels expects None or a string of channel letters");
    }
    const char* letters = settings.matrix == ColorMatrix::kRgb ? "RGB" : "YUV";
    // With a string, every channel starts off: "" selects none, and "Y" selects only the first.
    settings.channelOn[0] = settings.channelOn[1] = settings.channelOn[2] = 0;
    for (char c : channels.cast<std::string>()) {
        // Letters match case-insensitively. "uv" with yuv sets channelOn[1] and [2], and a
        // repeated letter sets the same flag again. The unsigned char cast keeps toupper defined
        // for negative chars.
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        int plane = 0;
        while (plane < 3 && letters[plane] != upper) {
            ++plane;
        }
        // Plane 3 means the letter is not in the matrix, for example "G" with "yuv".
        if (plane == 3) {
            throw py::value_error(std::string("channels expects letters among ") + letters[0] +
                                  " " + letters[1] + " " + letters[2] + " for matrix \"" + matrix +
                                  "\"");
        }
        settings.channelOn[plane] = 1;
    }
    return settings;
}

void SelectMatrix(FilterEngine& engine, const PassSettings& settings) {
    const int* on = settings.channelOn;
    if (settings.matrix == ColorMatrix::kRgb) {
        engine.SelectRGB(on[0], on[1], on[2]);
    } else {
        engine.SelectYUV(on[0], on[1], on[2]);
    }
}

std::vector<double> ReadTaps(const py::object& taps, std::size_t minimum) {
    // str and bytes are refused here rather than being passed on to the array conversion.
    if (py::isinstance<py::str>(taps) || py::isinstance<py::bytes>(taps)) {
        throw py::type_error("taps expects a sequence of numbers");
    }
    // A copy only when the taps are not float64 in order already.
    const auto array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(taps);
    // ensure yields an empty handle when the object cannot become a float64 array, for example a
    // list holding a string.
    if (!array) {
        throw py::type_error("taps expects a sequence of numbers");
    }
    if (array.ndim() != 1) {
        throw py::value_error("taps expects a one-dimensional sequence");
    }
    const std::size_t count = static_cast<std::size_t>(array.shape(0));
    if (count < minimum) {
        throw py::value_error("A filter needs at least " + std::to_string(minimum) +
                              " coefficients (" + std::to_string(count) + " given)");
    }
    // The count must fit in int, because ApplyFir passes it to the engine as int.
    if (count > static_cast<std::size_t>(INT_MAX)) {
        throw py::value_error("taps holds more coefficients than a filter can");
    }
    // The vector owns its copy, so the taps no longer depend on the temporary array.
    std::vector<double> values(array.data(), array.data() + count);
    for (double value : values) {
        if (!std::isfinite(value)) {
            throw py::value_error("taps must be finite numbers");
        }
    }
    return values;
}

float ReadWeight(const char* name, double weight) {
    // The test is written as !(… <= FLT_MAX) so that NaN fails as well as infinities and values
    // such as 1e39.
    if (!(std::fabs(weight) <= FLT_MAX)) {
        throw py::value_error(std::string(name) + " expects a finite number within float's range");
    }
    return static_cast<float>(weight);
}

int ReadThreads(const py::object& threads) {
    if (threads.is_none()) {
        return 0;
    }
    // Python's bool is a subclass of int, so True and False are refused explicitly.
    if (!py::isinstance<py::int_>(threads) || py::isinstance<py::bool_>(threads)) {
        throw py::type_error("threads expects None or a whole number");
    }
    // Compared as Python numbers, so that no size of number overflows.
    if (threads < py::int_(1) || threads > py::int_(kMaxThreads)) {
        throw py::value_error("threads expects a number from 1 to " + std::to_string(kMaxThreads));
    }
    // The cast cannot overflow, because the value is already known to be from 1 to 64.
    return threads.cast<int>();
}

// Only a positive count takes the lock, and the lock is held for the whole life of the scope.
ThreadCountScope::ThreadCountScope(int threads) {
    if (threads > 0) {
        m_lock = std::unique_lock<std::mutex>(ThreadCountMutex());
        SetThreadCount(threads);
    }
}

ThreadCountScope::~ThreadCountScope() {
    // Only a scope that set a count resets it to 0. The lock member is released after this body
    // runs, so the reset happens while the lock is still held.
    if (m_lock.owns_lock()) {
        SetThreadCount(0);
    }
}

}  // namespace vellum::python
