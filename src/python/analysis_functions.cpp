// SPDX-License-Identifier: MIT
// Measures of pictures: the spectrum of their lines (--spectrum) and how far
// one is from another (--compare).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "core/analysis/picture_comparison.h"
#include "core/analysis/picture_spectrum.h"
#include "core/analysis/welch_spectrum.h"
#include "python/module_parts.h"
#include "python/pass_settings.h"
#include "python/picture_arrays.h"
#include "python/python_errors.h"

namespace py = pybind11;

namespace vellum::python {

namespace {

// No base object is given, so pybind11 copies the values. Spectrum can therefore refill `values`
// without changing arrays it has already returned.
py::array_t<double> ArrayOf(const std::vector<double>& values) {
    return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

py::dict Spectrum(const py::object& picture, const std::string& matrix,
                  const std::string& direction, const py::object& channels,
                  const py::object& threads) {
    // Everything that reads Python objects or may raise a ValueError runs here, while the GIL is
    // still held.
    const PassSettings settings = ReadPassSettings(matrix, channels, direction);
    const bool planes[3] = {settings.channelOn[0] != 0, settings.channelOn[1] != 0,
                            settings.channelOn[2] != 0};
    // A channel string that names no plane of the matrix is refused before any copying.
    if (!(planes[0] || planes[1] || planes[2])) {
        throw py::value_error("channels expects at least one channel for a spectrum");
    }
    const int threadCount = ReadThreads(threads);
    const PictureView view = ViewPicture(picture);
    PictureSpectrum spectrum;
    {
        // Members are destroyed in reverse order: the thread-count scope ends and the bitmap is
        // freed before the GIL is taken back, including when NoMemory is thrown.
        py::gil_scoped_release released;
        const ThreadCountScope scope(threadCount);
        Bitmap bitmap;
        // The second argument is true only for four-channel input.
        CopyIntoBitmap(view, view.channels == 4, bitmap);
        if (!ComputePictureSpectrum(bitmap, settings.matrix, settings.horizontal, planes,
                                    spectrum)) {
            throw NoMemory("Not enough memory for the spectrum");
        }
    }
    // An empty spectrum means no line was long enough, so the reason names rows or columns from
    // the direction.
    if (spectrum.IsEmpty()) {
        throw py::value_error(NoSpectrumReason(settings.horizontal));
    }
    // With N = 256 there are 129 bins, at frequencies k / 256 from 0 to 0.5 cycles per sample.
    const std::size_t bins = static_cast<std::size_t>(spectrum.segmentLength / 2 + 1);
    std::vector<double> values(bins);
    for (std::size_t k = 0; k < bins; ++k) {
        values[k] = static_cast<double>(k) / spectrum.segmentLength;
    }
    py::dict result;
    result["frequency"] = ArrayOf(values);
    // The letters line up with the plane indexes, so plane 1 is "G" or "U".
    const char* letters = settings.matrix == ColorMatrix::kRgb ? "RGB" : "YUV";
    for (int p = 0; p < 3; ++p) {
        // Planes that were not asked for are skipped, so the dict has a key only for each plane
        // computed.
        if (!spectrum.planeDone[p]) {
            continue;
        }
        for (std::size_t k = 0; k < bins; ++k) {
            // `values` is refilled for each plane; the earlier arrays were already copied out by
            // ArrayOf.
            values[k] = PowerToDecibels(spectrum.power[p][k]);
        }
        result[py::str(std::string(1, letters[p]))] = ArrayOf(values);
    }
    return result;
}

py::dict Compare(const py::object& picture, const py::object& reference,
                 const py::object& threads) {
    const int threadCount = ReadThreads(threads);
    const PictureView one = ViewPicture(picture);
    const PictureView other = ViewPicture(reference);
    // The sizes are checked before the GIL is released, so the mismatch surfaces as a ValueError
    // built from both sizes.
    if (one.width != other.width || one.height != other.height) {
        throw py::value_error(DifferentSizesReason(one.width, one.height, "the reference",
                                                   other.width, other.height));
    }
    PictureComparison comparison;
    {
        py::gil_scoped_release released;
        const ThreadCountScope scope(threadCount);
        Bitmap a;
        Bitmap b;
        // Both copies are made with the same false flag, whether the input has three channels or
        // four.
        CopyIntoBitmap(one, false, a);
        CopyIntoBitmap(other, false, b);
        if (!ComparePictures(a, b, comparison)) {
            throw NoMemory("Not enough memory to compare the pictures");
        }
    }
    py::dict result;
    // The keys are always "R", "G" and "B", each holding a dict of three floats.
    const char* const names[3] = {"R", "G", "B"};
    for (int c = 0; c < 3; ++c) {
        const ChannelComparison& channel = comparison.channel[c];
        py::dict figures;
        figures["mse"] = channel.mse;
        figures["psnr"] = channel.psnr;
        figures["ssim"] = channel.ssim;
        result[names[c]] = figures;
    }
    return result;
}

}  // namespace

void AddAnalysisFunctions(py::module_& module) {
    using namespace pybind11::literals;
    // py::kw_only() makes every parameter after `picture` keyword-only. A value of None is passed
    // through, and the function body resolves it.
    module.def("spectrum", &Spectrum, "picture"_a, py::kw_only(), "matrix"_a = "rgb",
               "direction"_a = "rows", "channels"_a = py::none(), "threads"_a = py::none(), Doc(R"(
The picture's spectrum along its rows or columns, the numbers
``vellum-cli --spectrum FILE`` writes for the same settings.

For each plane (R, G, B, or Y, U, V as the engine computes them in single
precision, 0..255 scale): the Welch power spectral density of every line
with a periodic Hann window of N = 256 samples, segments N/2 apart, each
segment's mean removed, one-sided, density scaling at a sample rate of 1,
averaged over all segments of all lines, in dB. Lines shorter than 256 use
the largest power of two N <= their length, at least 16.

picture: uint8 array (H, W, 3) RGB or (H, W, 4) RGBA, any strides; the
    fourth channel is not read.
matrix: "rgb" or "yuv".
direction: "rows" (Horizontal) or "columns" (Vertical).
channels: None for all three planes of the matrix, else letters of it,
    such as "Y" or "RB".
threads: worker threads (1 to 64); None: VELLUM_THREADS or one a processor.

Returns a dict laid out as the runner's CSV file: "frequency" (float64,
k / N for k = 0 .. N/2, in cycles per sample), then one float64 array of
the same length per plane asked for, keyed by its letter ("R", "G", "B" or
"Y", "U", "V"), in dB; a power of 0 is -inf. pandas.DataFrame(result) is
the CSV table.

Raises ValueError("No spectrum: the picture's rows are shorter than 16
pixels") (or columns) when no line is long enough. Runs without the GIL.)"));

    // `reference` stays positional as well; only `threads` is keyword-only.
    module.def("compare", &Compare, "picture"_a, "reference"_a, py::kw_only(),
               "threads"_a = py::none(), Doc(R"(
How far a picture is from a reference, channel by channel, the figures
``vellum-cli --load PICTURE --compare REFERENCE`` prints.

picture, reference: uint8 arrays (H, W, 3) or (H, W, 4) of one size, any
    strides; the fourth channel is not read.
threads: as for spectrum.

Returns {"R": {"mse": ..., "psnr": ..., "ssim": ...}, "G": ..., "B": ...},
as floats: the mean squared difference of the bytes; the PSNR in dB against
a peak of 255, inf when the channels are identical; and the SSIM (Wang et
al.: 11 x 11 Gaussian window of sigma 1.5, K1 0.01, K2 0.03, L 255,
population covariances) averaged over the pixels at least 5 from every
edge, NaN when the picture has no such pixel. The runner prints them with
%.6f, %.4f and %.6f.

Raises ValueError("Cannot compare pictures of different sizes: the picture
is W x H, the reference is W x H") when the sizes differ. Runs without the
GIL.)"));
}

}  // namespace vellum::python
