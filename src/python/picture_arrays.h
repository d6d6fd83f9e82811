// SPDX-License-Identifier: MIT
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>

#include "core/picture/bitmap.h"

namespace vellum::python {

// A caller's picture array read where it lies: (H, W, 3) RGB or (H, W, 4)
// RGBA bytes with any strides, so views, slices and read-only arrays need no
// copy. Holds a reference to the array, so the bytes stay while it lives.
struct PictureView {
    pybind11::array array;
    const std::uint8_t* data = nullptr;
    std::ptrdiff_t rowStride = 0;  // in bytes, as NumPy gives them
    std::ptrdiff_t pixelStride = 0;
    std::ptrdiff_t channelStride = 0;
    int height = 0;
    int width = 0;
    int channels = 0;
};

// Anything NumPy takes as an array (an ndarray, a Pillow picture, ...).
// TypeError when it is not an array of uint8, ValueError for another shape or
// a picture larger than the program reads.
PictureView ViewPicture(const pybind11::object& picture);

// A 32-bit bitmap of the view's size holding its pixels, byte 3 the alpha
// channel or 255. Needs no GIL (the caller keeps the view alive); throws
// NoMemory when the bitmap cannot be had.
void CopyIntoBitmap(const PictureView& view, bool hasAlpha, Bitmap& bitmap);

// Asks for 2 MiB pages for a large new array that nothing has written yet,
// so filling it costs a page fault every 2 MiB rather than every 4 KiB.
// NumPy asks the same for its arrays by default, but that can be turned off.
void AdviseUnwrittenArray(pybind11::array& array);

// A new C-ordered (H, W, channels) uint8 array, so advised. Needs the GIL.
pybind11::array_t<std::uint8_t> NewPictureArray(int height, int width, int channels);

// Writes the bitmap's pixels into such an array's bytes: red, green, blue and,
// with 4 channels, byte 3. Needs no GIL.
void CopyFromBitmap(const Bitmap& bitmap, int channels, std::uint8_t* out);

}  // namespace vellum::python
