// SPDX-License-Identifier: MIT
// The picture passes: each takes the caller's array, runs the main dialog's
// command on a picture of its own, and returns the picture as it comes out.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstring>
#include <functional>
#include <optional>

#include "core/effects/band_swap.h"
#include "core/filter/filter_engine.h"
#include "logic/app/vellum_dlg.h"
#include "python/module_parts.h"
#include "python/pass_settings.h"
#include "python/picture_arrays.h"
#include "python/python_errors.h"

namespace py = pybind11;

namespace vellum::python {

namespace {

// Median accepts only odd window lengths from kMinMedianLength to kMaxMedianLength, so 3, 5, …,
// 33. Coring accepts thresholds from 0 to kMaxThreshold.
constexpr int kMinMedianLength = 3;
constexpr int kMaxMedianLength = 33;
constexpr int kMaxThreshold = 255;

// Copies the array into a picture, runs `pass` on it with the GIL released,
// and returns the picture in the array's channel count; with `planes`, also
// the engine's three float32 planes as (3, H, W).
py::object RunPass(const py::object& picture, int threads, bool keepPlanes,
                   const std::function<bool(Bitmap& bitmap, FilterEngine& engine)>& pass) {
    // ViewPicture checks dtype, shape and size before anything is allocated. The view keeps a
    // reference to the caller's array, so its bytes stay valid after the GIL is released below.
    const PictureView view = ViewPicture(picture);
    // The output array is made while the GIL is held, because creating a NumPy array needs it.
    // Inside the released block only the raw pointer `out` is touched.
    py::array_t<std::uint8_t> result = NewPictureArray(view.height, view.width, view.channels);
    std::uint8_t* out = result.mutable_data();
    // The (3, H, W) float32 planes array exists only when the caller asked for planes; its size
    // matches the three width×height copies made below.
    std::optional<py::array_t<float>> planes;
    if (keepPlanes) {
        planes.emplace(std::vector<py::ssize_t>{3, view.height, view.width});
        AdviseUnwrittenArray(*planes);
    }
    // The pointer is taken while the GIL is still held, so the released block uses no Python
    // object. nullptr means no planes are copied.
    float* planesOut = planes ? planes->mutable_data() : nullptr;
    {
        // From here to the closing brace no Python object is used. On leaving the block the locals
        // are destroyed in reverse order: engine, bitmap, then the thread scope, and only then is
        // the GIL taken back.
        py::gil_scoped_release released;
        // ThreadCountScope is declared before the bitmap and engine, so the count and its lock
        // outlive the whole pass. With threads 0 it takes no lock.
        const ThreadCountScope scope(threads);
        Bitmap bitmap;
        // A 4-channel view gives a bitmap with alpha. A 3-channel view gets 255 in byte 3.
        CopyIntoBitmap(view, view.channels == 4, bitmap);
        FilterEngine engine;
        engine.Attach(bitmap);
        // A false return from a pass is treated as no memory for the planes. The exception unwinds
        // through `released`, which takes the GIL back before pybind11 turns NoMemory into
        // MemoryError.
        if (!pass(bitmap, engine)) {
            throw NoMemory(kNoMemoryForPlanes);
        }
        // The bitmap is written back in the caller's channel count: 3 drops byte 3, 4 keeps it.
        CopyFromBitmap(bitmap, view.channels, out);
        if (planesOut != nullptr) {
            // Example: a 640×480 picture gives 307200 floats per plane, and plane p starts at
            // planesOut + p × 307200 in the C-ordered (3, H, W) array.
            const std::size_t samples = static_cast<std::size_t>(view.width) * view.height;
            for (int p = 0; p < 3; ++p) {
                // Each engine plane is copied as width×height contiguous floats, in the selected
                // matrix's channel order.
                std::memcpy(planesOut + p * samples, engine.GetPlane(p), samples * sizeof(float));
            }
        }
    }
    // Only with planes=True does the caller get a tuple; otherwise it gets the bare array.
    if (planes) {
        return py::make_tuple(result, *planes);
    }
    return result;
}

// Every argument except the picture is checked before RunPass, so a bad matrix, taps, weight or
// thread count raises before the picture is read or copied.
py::object ApplyFir(const py::object& picture, const py::object& taps, const std::string& matrix,
                    const py::object& channels, const std::string& direction, bool eraseUnchecked,
                    double original, double filtered, const py::object& threads, bool planes) {
    const PassSettings settings = ReadPassSettings(matrix, channels, direction);
    // Fewer than 3 taps raises ValueError.
    const std::vector<double> coefficients = ReadTaps(taps, 3);
    const float originalWeight = ReadWeight("original", original);
    const float filteredWeight = ReadWeight("filtered", filtered);
    // The lambda captures settings, coefficients and weights by reference. RunPass calls it before
    // returning, while these locals still exist.
    return RunPass(picture, ReadThreads(threads), planes, [&](Bitmap&, FilterEngine& engine) {
        // The matrix and channel flags must be set on the engine before ApplyFIR, which filters
        // the channels they select.
        SelectMatrix(engine, settings);
        if (!planes) {
            // Nothing reads the planes afterwards: the engine may skip them.
            engine.KeepNoPlanesAfterNextApply();
        }
        // The cast cannot narrow, because ReadTaps refuses more than INT_MAX taps.
        return engine.ApplyFIR(coefficients.data(), static_cast<int>(coefficients.size()),
                               settings.horizontal, eraseUnchecked, originalWeight, filteredWeight);
    });
}

// Settings are read before the size, so a bad matrix is reported first. Examples: size 4 fails the
// odd test, 35 exceeds 33, and 3 is accepted.
py::object Median(const py::object& picture, int size, const std::string& matrix,
                  const py::object& channels, const std::string& direction,
                  const py::object& threads) {
    const PassSettings settings = ReadPassSettings(matrix, channels, direction);
    if (size < kMinMedianLength || size > kMaxMedianLength || size % 2 == 0) {
        throw py::value_error("size expects an odd length from 3 to 33, not " +
                              std::to_string(size));
    }
    // Median never returns planes, so keepPlanes is always false here.
    return RunPass(picture, ReadThreads(threads), false, [&](Bitmap&, FilterEngine& engine) {
        SelectMatrix(engine, settings);
        return engine.MedianFilter(size, settings.horizontal);
    });
}

// Coring reads the matrix only. With channels None all three flags stay on, and the "rows"
// direction is there only to satisfy ReadPassSettings, since engine.Coring takes no direction.
py::object Coring(const py::object& picture, const std::vector<int>& thresholds,
                  const std::string& matrix, const py::object& threads) {
    const PassSettings settings = ReadPassSettings(matrix, py::none(), "rows");
    // pybind11 has already converted the argument to a vector; its length must be exactly 3.
    if (thresholds.size() != 3) {
        throw py::value_error("thresholds expects three numbers, for R/Y, G/U and B/V");
    }
    for (int threshold : thresholds) {
        // Each value is checked in order: [0, 10, 256] raises at 256.
        if (threshold < 0 || threshold > kMaxThreshold) {
            throw py::value_error("thresholds expects numbers from 0 to 255, not " +
                                  std::to_string(threshold));
        }
    }
    return RunPass(picture, ReadThreads(threads), false, [&](Bitmap&, FilterEngine& engine) {
        SelectMatrix(engine, settings);
        return engine.Coring(thresholds[0], thresholds[1], thresholds[2]);
    });
}

// Each accepted string maps to a SwapPair. "none" gets its own message, separate from unknown
// strings, so kNone never reaches the pass.
py::object Swap(const py::object& picture, const std::string& pair) {
    SwapPair swapPair = SwapPair::kNone;
    if (pair == "rb") {
        swapPair = SwapPair::kRedBlue;
    } else if (pair == "rg") {
        swapPair = SwapPair::kRedGreen;
    } else if (pair == "gb") {
        swapPair = SwapPair::kGreenBlue;
    } else if (pair == "none") {
        throw py::value_error("Nothing selected");
    } else {
        throw py::value_error("pair expects \"rb\", \"rg\", \"gb\" or \"none\", not \"" + pair +
                              "\"");
    }
    // The swap changes the bytes alone; the planes it would rebuild are not wanted.
    return RunPass(picture, 0, false, [&](Bitmap& bitmap, FilterEngine&) {
        // The swap works on the bitmap rows directly and leaves the attached engine unused.
        // Threads is 0, so no thread-count lock is taken.
        SwapBandsRows(bitmap.GetRowTable(), bitmap.GetWidth(), bitmap.GetHeight(), swapPair);
        // This pass always reports success, so it never raises NoMemory from RunPass.
        return true;
    });
}

}  // namespace

// Each function gets keyword defaults. py::kw_only makes every argument after the required ones
// keyword-only; swap has none.
void AddPassFunctions(py::module_& module) {
    using namespace pybind11::literals;
    // channels=None selects all three channels, and threads=None makes ReadThreads return 0, the
    // program's own count.
    module.def("apply_fir", &ApplyFir, "picture"_a, "taps"_a, py::kw_only(), "matrix"_a = "rgb",
               "channels"_a = py::none(), "direction"_a = "rows", "erase_unchecked"_a = false,
               "original"_a = 0.0, "filtered"_a = 1.0, "threads"_a = py::none(), "planes"_a = false,
               Doc(R"(
Filter a picture with FIR taps, as Apply Filter does: the same bytes as
``vellum-cli --load P --filter F ... --apply --save out.bmp``.

The chosen channels of the colour matrix are filtered along rows or columns,
the edges repeating their outer samples; each colour byte becomes
original x old byte + filtered x filtered value, cut to 0..255 (the weights
are kept as float). The caller's array is never written.

picture: uint8 array (H, W, 3) RGB or (H, W, 4) RGBA, any strides; the
    fourth channel passes through unchanged.
taps: at least 3 finite numbers, in filter-file order: with n taps, tap n // 2
    meets the sample itself.
matrix: "rgb" or "yuv".
channels: None for all three channels of the matrix, else letters of it,
    such as "RGB", "Y" or "UV" ("" for none).
direction: "rows" (Horizontal) or "columns" (Vertical).
erase_unchecked: set the channels not filtered to zero first.
original, filtered: the mixer's weights.
threads: worker threads (1 to 64); None: VELLUM_THREADS or one a processor.
planes: also return the engine's float32 planes after the pass, shape
    (3, H, W), in the matrix's channel order.

Returns the filtered picture, same shape as `picture` and C-ordered; with
planes=True a tuple (picture, planes). Runs without the GIL.)"));

    module.def("median", &Median, "picture"_a, "size"_a, py::kw_only(), "matrix"_a = "rgb",
               "channels"_a = py::none(), "direction"_a = "rows", "threads"_a = py::none(), Doc(R"(
Median filter of the chosen channels along rows or columns, as the Median
Filter dialog's Apply (``vellum-cli --median N``).

size: the window length, odd, 3 to 33.
matrix, channels, direction, threads: as for apply_fir.

Returns a new picture of the same shape. Runs without the GIL.)"));

    module.def("coring", &Coring, "picture"_a, "thresholds"_a, py::kw_only(), "matrix"_a = "rgb",
               "threads"_a = py::none(), Doc(R"(
Coring, as the Coring dialog's Apply (``vellum-cli --coring A,B,C``): in all
three channels of the matrix, samples whose magnitude does not exceed the
channel's threshold become 0.

thresholds: three whole numbers from 0 to 255, for R/Y, G/U and B/V.
matrix: "rgb" or "yuv".

Returns a new picture of the same shape. Runs without the GIL.)"));

    module.def("swap", &Swap, "picture"_a, "pair"_a, Doc(R"(
Exchange two colour bands, as the Swap dialog's Apply (``vellum-cli --swap``).

pair: "rb" (red and blue), "rg" (red and green) or "gb" (green and blue);
    "none" raises ValueError("Nothing selected"), as the dialog says.

Returns a new picture of the same shape; the fourth channel is untouched.)"));
}

}  // namespace vellum::python
