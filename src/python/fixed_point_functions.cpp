// SPDX-License-Identifier: MIT
// Taps as hardware holds them: the quantizer's integers, and the tap files
// other tools read (--export-taps).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/common/file_io.h"
#include "core/design/fixed_point.h"
#include "core/design/tap_export.h"
#include "python/file_arguments.h"
#include "python/module_parts.h"
#include "python/pass_settings.h"

namespace py = pybind11;

namespace vellum::python {

namespace {

py::tuple Quantize(const py::object& taps, int bits, int fraction, const std::string& rounding,
                   bool keepSum) {
    const std::vector<double> ideal = ReadTaps(taps, 3);
    FixedPointParams params;
    // Unlike ReadFixedPoint, all four settings are always supplied here, so fixed point is
    // switched on directly with no test.
    params.enabled = true;
    params.bits = bits;
    params.fraction = fraction;
    params.keepSum = keepSum;
    // An unknown rounding name raises before QuantizeTaps runs, so no integers are computed for
    // it.
    if (!ParseRounding(rounding, params.rounding)) {
        throw py::value_error("rounding expects nearest, floor or zero");
    }
    QuantizedTaps quantized;
    std::string why;
    // QuantizeTaps reports failure through its return value, with the reason in why, which becomes
    // the ValueError text.
    if (!QuantizeTaps(ideal, params, quantized, why)) {
        throw py::value_error(why);
    }
    // The integers are copied into an int64 array that owns its data.
    py::array_t<std::int64_t> integers(static_cast<py::ssize_t>(quantized.integers.size()),
                                       quantized.integers.data());
    // Unlike the design functions, which issue DesignWarning, this returns the warnings as a list
    // next to the integers.
    return py::make_tuple(integers, py::cast(quantized.warnings));
}

void ExportTaps(const py::object& file, const py::object& taps, const std::string& formatText) {
    const std::string path = FilePath(file);
    const std::vector<double> values = ReadTaps(taps, 3);
    TapExportFormat format;
    std::string why;
    // ParseTapExportFormat's reason is prefixed with "format ", so the message names the argument.
    if (!ParseTapExportFormat(formatText, format, why)) {
        throw py::value_error("format " + why);
    }
    std::string text;
    // The C header's NAME comes from CIdentifierFor(path). Formatting finishes before the write,
    // so a formatting error leaves the file untouched.
    if (!FormatTapExport(values, format, CIdentifierFor(path), text, why)) {
        throw py::value_error("Could not export the taps to " + path + ": " + why);
    }
    if (!WriteFileReplacing(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                            why)) {
        RaiseFileError(path, FileUse::kWrite, "Could not write " + path + ": " + why);
    }
}

}  // namespace

void AddFixedPointFunctions(py::module_& module) {
    using namespace pybind11::literals;
    // The quantizer settings default to nearest rounding and keepsum True, and py::kw_only makes
    // rounding and keepsum name-only.
    module.def("quantize", &Quantize, "taps"_a, "bits"_a, "fraction"_a, py::kw_only(),
               "rounding"_a = "nearest", "keepsum"_a = true, Doc(R"(
Make taps integers as a design's bits=, fraction=, rounding= and keepsum=
do: the integer k stands for k / 2^fraction.

taps: at least 3 finite numbers.
bits: 2 to 32, two's complement; a tap that does not fit saturates.
fraction: 0 to 30 fraction bits, so unity gain is 2^fraction.
rounding: "nearest" (halves away from zero), "floor" or "zero".
keepsum: step the integers, fewest unit steps, each on the tap whose
    rounding error is largest that way (mirrored pairs together in a
    symmetric filter), until they sum to round(sum of taps x 2^fraction).

Returns (integers, warnings): an int64 array, and the list of what the
designer would warn about ("3 taps saturated at 10 bits"), empty when all
went as asked. Raises ValueError when a parameter is out of range or every
tap rounds to 0.)"));

    // The format defaults to "txt", one value a line.
    module.def("export_taps", &ExportTaps, "path"_a, "taps"_a, "format"_a = "txt", Doc(R"(
Write taps for another tool, the file ``vellum-cli --export-taps FORMAT
FILE`` writes for the same taps. Safe save: the file is replaced only when
whole.

format: "txt" (one value a line), "csv" (one line, comma-separated), "c"
    (a C header: NAME_TAPS, and an array NAME of double, NAME from the file
    name) or "coe" ("radix=10;" and "coefdata=...;"). Add ":F" (as "c:8")
    to write the integers tap x 2^F: the C array then takes the smallest of
    int8_t, int16_t and int32_t that holds them, with NAME_SHIFT F.

Raises ValueError for an unknown format, a tap that is not finite, or with
":F" a tap x 2^F that is not a whole number of 32 bits (nothing is
written); OSError when the file cannot be written.)"));
}

}  // namespace vellum::python
