// SPDX-License-Identifier: MIT
#include "python/picture_arrays.h"

#include <functional>
#include <string>

#include "core/common/huge_pages.h"
#include "core/common/thread_pool.h"
#include "core/picture/picture_limits.h"
#include "core/picture/rgb_rows_simd.h"
#include "core/picture/snapshot_rows_simd.h"
#include "python/python_errors.h"

namespace py = pybind11;

namespace vellum::python {

namespace {

// Red and blue change places; green and byte 3 stay. The same exchange turns
// RGBA into the bitmap's BGRA and back.
void ExchangeRow(const std::uint8_t* in, std::uint8_t* out, int width) {
    // Each vector helper returns how many pixels it has already converted, and the scalar loop
    // finishes the rest. If it returned 8 for width 13, the loop handles x = 8 to 12. Exchanging
    // bytes 0 and 2 is its own inverse, so one routine serves both directions.
    const std::size_t pixels = static_cast<std::size_t>(width);
    for (std::size_t x = SwapRedBlueVector(in, pixels, out, false); x < pixels; ++x) {
        out[4 * x] = in[4 * x + 2];
        out[4 * x + 1] = in[4 * x + 1];
        out[4 * x + 2] = in[4 * x];
        out[4 * x + 3] = in[4 * x + 3];
    }
}

void RgbRowToBgra(const std::uint8_t* in, std::uint8_t* out, int width) {
    const std::size_t pixels = static_cast<std::size_t>(width);
    // A 3-channel source has no fourth byte, so byte 3 becomes 255.
    for (std::size_t x = RgbToBgraVector(in, pixels, out); x < pixels; ++x) {
        out[4 * x] = in[3 * x + 2];
        out[4 * x + 1] = in[3 * x + 1];
        out[4 * x + 2] = in[3 * x];
        out[4 * x + 3] = 255;
    }
}

void BgraRowToRgb(const std::uint8_t* in, std::uint8_t* out, int width) {
    const std::size_t pixels = static_cast<std::size_t>(width);
    // Byte 3 of the bitmap is dropped for 3-channel output.
    for (std::size_t x = BgraToRgbVector(in, pixels, out); x < pixels; ++x) {
        out[3 * x] = in[4 * x + 2];
        out[3 * x + 1] = in[4 * x + 1];
        out[3 * x + 2] = in[4 * x];
    }
}

// Any strides: each byte where NumPy says it is.
void StridedRowToBgra(const PictureView& view, const std::uint8_t* in, std::uint8_t* out) {
    // All strides are in bytes and may be any value. A Fortran-ordered (H, W, 3) array, for
    // example, has channelStride H×W.
    for (int x = 0; x < view.width; ++x, in += view.pixelStride, out += 4) {
        out[0] = in[2 * view.channelStride];
        out[1] = in[view.channelStride];
        out[2] = in[0];
        out[3] = view.channels == 4 ? in[3 * view.channelStride] : 255;
    }
}

// Rows are shared among the worker threads, as the passes share them.
void ForEachRow(int height, int width, const std::function<void(int row)>& work) {
    // The callback is given row ranges [first, first + count), and each row is handed to `work`
    // separately.
    SplitWork(static_cast<std::size_t>(height), static_cast<std::size_t>(width), 1,
              [&](std::size_t first, std::size_t count) {
                  for (std::size_t y = first; y < first + count; ++y) {
                      work(static_cast<int>(y));
                  }
              });
}

}  // namespace

PictureView ViewPicture(const py::object& picture) {
    PictureView view;
    // ensure accepts anything NumPy can turn into an array; an empty handle means it could not.
    view.array = py::array::ensure(picture);
    if (!view.array) {
        throw py::type_error("picture expects an array of uint8 (H, W, 3) or (H, W, 4)");
    }
    const py::dtype type = view.array.dtype();
    // Kind 'u' with one byte is uint8 only, so int8 (kind 'i') and bool (kind 'b') are refused.
    if (type.kind() != 'u' || type.itemsize() != 1) {
        throw py::type_error("picture expects an array of uint8, not " +
                             type.attr("name").cast<std::string>());
    }
    if (view.array.ndim() != 3 || (view.array.shape(2) != 3 && view.array.shape(2) != 4)) {
        throw py::value_error("picture expects the shape (H, W, 3) or (H, W, 4), not " +
                              py::repr(view.array.attr("shape")).cast<std::string>());
    }
    std::string why;
    // Width and height go to PictureSizeAllowed before they are narrowed to int, and its refusal
    // text becomes the ValueError.
    if (!PictureSizeAllowed(view.array.shape(1), view.array.shape(0), why)) {
        throw py::value_error(why);
    }
    view.data = static_cast<const std::uint8_t*>(view.array.data());
    view.height = static_cast<int>(view.array.shape(0));
    view.width = static_cast<int>(view.array.shape(1));
    view.channels = static_cast<int>(view.array.shape(2));
    view.rowStride = view.array.strides(0);
    view.pixelStride = view.array.strides(1);
    view.channelStride = view.array.strides(2);
    return view;
}

void CopyIntoBitmap(const PictureView& view, bool hasAlpha, Bitmap& bitmap) {
    std::string why;
    if (!bitmap.TryCreate(view.width, view.height, 32, hasAlpha, why)) {
        throw NoMemory(why);
    }
    std::uint8_t* const* rows = bitmap.GetRowTable();
    // Packed means adjacent channel bytes and pixels, as in a C-ordered (H, W, 3) array with
    // strides (3W, 3, 1). Rows may still be spaced by any stride.
    const bool packed = view.channelStride == 1 && view.pixelStride == view.channels;
    ForEachRow(view.height, view.width, [&](int y) {
        // Each row starts at y × rowStride, so a negative rowStride, as in a vertically flipped
        // view, is followed as given.
        const std::uint8_t* in = view.data + y * view.rowStride;
        if (!packed) {
            StridedRowToBgra(view, in, rows[y]);
        } else if (view.channels == 4) {
            ExchangeRow(in, rows[y], view.width);
        } else {
            RgbRowToBgra(in, rows[y], view.width);
        }
    });
}

// The advice covers the array's full byte count, nbytes.
void AdviseUnwrittenArray(py::array& array) {
    AdviseHugePages(array.mutable_data(), static_cast<std::size_t>(array.nbytes()));
}

py::array_t<std::uint8_t> NewPictureArray(int height, int width, int channels) {
    py::array_t<std::uint8_t> array(
        {py::ssize_t{height}, py::ssize_t{width}, py::ssize_t{channels}});
    AdviseUnwrittenArray(array);
    return array;
}

void CopyFromBitmap(const Bitmap& bitmap, int channels, std::uint8_t* out) {
    const std::uint8_t* const* rows = bitmap.GetRowTable();
    const int width = bitmap.GetWidth();
    // `out` is expected to be C-ordered, as NewPictureArray makes it, with row y starting at y ×
    // width × channels.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    ForEachRow(bitmap.GetHeight(), width, [&](int y) {
        std::uint8_t* row = out + y * rowBytes;
        if (channels == 4) {
            ExchangeRow(rows[y], row, width);
        } else {
            BgraRowToRgb(rows[y], row, width);
        }
    });
}

}  // namespace vellum::python
