// SPDX-License-Identifier: MIT
// Filter files and the plotted frequency response.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "core/common/file_io.h"
#include "core/design/filter_writer.h"
#include "core/filter/filter_spec.h"
#include "core/response/curve_data.h"
#include "core/response/frequency_response.h"
#include "python/file_arguments.h"
#include "python/module_parts.h"
#include "python/pass_settings.h"
#include "python/python_errors.h"

namespace py = pybind11;

namespace vellum::python {

namespace {

template <typename T>
py::array_t<T> ArrayOf(const T* values, std::size_t count) {
    // Copies count values into a new one-dimensional array that owns its data, so the source may
    // go away after the call.
    return py::array_t<T>(static_cast<py::ssize_t>(count), values);
}

py::array_t<double> ReadFilter(const py::object& file) {
    const std::string path = FilePath(file);
    // Select Filter says only that a file is refused; a file that cannot be
    // read at all is told apart first, for OSError.
    std::string why;
    if (!InputFile().Open(path, why)) {
        // RaiseFileError turns this into FileNotFoundError or IsADirectoryError when the path
        // shows why.
        RaiseFileError(path, FileUse::kRead, "Opening " + path + " failed: " + why);
    }
    FilterSpec spec;
    // Any refusal by spec.Read gives the same fixed message, whatever the cause.
    if (!spec.Read(path)) {
        throw py::value_error("Invalid filter specification");
    }
    return ArrayOf(spec.GetCoefficients(), static_cast<std::size_t>(spec.GetLength()));
}

void WriteFilter(const py::object& file, const py::object& taps,
                 const std::vector<std::string>& comments) {
    const std::string path = FilePath(file);
    // The minimum passed here is 3, matching the docstring's "at least 3 finite numbers"; Response
    // passes 0.
    const std::vector<double> values = ReadTaps(taps, 3);
    for (const std::string& comment : comments) {
        // Every comment is checked before anything is formatted, so a bad comment leaves the file
        // untouched.
        if (comment.find_first_of("\r\n") != std::string::npos) {
            throw py::value_error("comments expects lines without line ends");
        }
    }
    const std::string text = FormatFilterFile(values, comments);
    std::string why;
    if (!WriteFileReplacing(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                            why)) {
        RaiseFileError(path, FileUse::kWrite, "Could not write " + path + ": " + why);
    }
}

// Collects the transform's message, the one thing that can go wrong.
class MessageKeeper : public MessageSink {
  public:
    // Only the last message is kept; an empty message after the transform means it succeeded.
    void ShowMessage(const std::string& text) override { message = text; }
    std::string message;
};

py::tuple Response(const py::object& taps) {
    const std::vector<double> values = ReadTaps(taps, 0);
    ResponseBuffers buffers;
    CurveData curves;
    MessageKeeper messages;
    ComputeResponse(values.data(), static_cast<int>(values.size()), buffers, messages);
    // When a message was set, NoMemory is raised before any curve is filled.
    if (!messages.message.empty()) {
        throw NoMemory(messages.message);
    }
    SetPlotCurves(buffers, curves);
    std::vector<double> frequency(kResponsePlotBins);
    for (int k = 0; k < kResponsePlotBins; ++k) {
        // 0.5 * k is a double, so there is no integer division: with 1024 bins, k = 512 gives 0.25
        // cycles per sample, and the last bin is 0.5 * 1023 / 1024, so 0.5 itself is never
        // reached.
        frequency[k] = 0.5 * k / kResponsePlotBins;
    }
    // Curves 1 and 2 give the magnitude and phase arrays, in the order the docstring lists them.
    return py::make_tuple(ArrayOf(frequency.data(), frequency.size()),
                          ArrayOf(curves.GetCurve(1), kResponsePlotBins),
                          ArrayOf(curves.GetCurve(2), kResponsePlotBins));
}

}  // namespace

void AddFilterFunctions(py::module_& module) {
    using namespace pybind11::literals;
    module.def("read_filter", &ReadFilter, "path"_a, Doc(R"(
Read a filter file by the rules of Select Filter: one coefficient a line,
";" lines are comments, lines of 3 bytes or fewer are skipped, at most 25
bytes a line, at least 3 coefficients. Returns them as a float64 array in
file order.

Raises OSError when the file cannot be read, and ValueError with the
message Select Filter shows when it is not a valid filter file.)"));

    // comments defaults to an empty list, so by default only the tap lines are written.
    module.def("write_filter", &WriteFilter, "path"_a, "taps"_a,
               "comments"_a = std::vector<std::string>(), Doc(R"(
Write a filter file as the designer writes one: each comment as a "; " line,
then one tap a line with 17 significant digits in exponent form, which
read_filter and Select Filter read back as exactly the same doubles. Safe
save: the file is replaced only when whole.

taps: at least 3 finite numbers.
comments: lines of text without line ends.)"));

    module.def("response", &Response, "taps"_a, Doc(R"(
The frequency response the plot window draws (``vellum-cli --response``):
the taps' 2048-point transform, of which the 1024 bins k = 0 .. 1023 stand
for k / 2048 cycles per sample.

Returns (frequency, magnitude_db, phase), three float64 arrays of 1024
values: frequency in cycles per sample, the magnitude in decibels and the
phase in radians, exactly the numbers of --response. Taps beyond the
first 2048 do not count.)"));
}

}  // namespace vellum::python
