// SPDX-License-Identifier: MIT
#include "core/picture/codecs/jpeg/jpeg_colour_rows.h"

#include "core/lines/kernel_paths.h"
#include "core/picture/codecs/jpeg/jpeg_colour_rows_simd.h"
#include "core/picture/codecs/jpeg/jpeg_private.h"

namespace vellum {

namespace {

// The fixed-point sums can leave 0..255. Y 255 with Cr 255 gives red 255 + 178, which is kept to
// 255 here.
std::uint8_t Clamp(std::int32_t v) {
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

// Pair 0 and the last pair have one neighbour each, so they are written by hand. With vector
// kernels on, the inner pairs from 1 up to the returned index are done in vectors, and the loop
// finishes from there. With width 3: pair 0, pair 1 in the loop, pair 2 as the last.
void StretchRowSmooth(const std::uint8_t* in, std::size_t width, std::uint8_t* out) {
    out[0] = in[0];
    // Odd outputs add 2 and even ones add 1 before the shift. For example, inputs 10 and 20 give
    // (30 + 20 + 2) >> 2 = 13.
    out[1] = static_cast<std::uint8_t>((in[0] * 3 + in[1] + 2) >> 2);
    const std::size_t done = VectorKernelsEnabled() ? StretchRowSmoothVector(in, width, out) : 1;
    for (std::size_t i = done; i + 1 < width; ++i) {
        const int here = in[i] * 3;
        out[2 * i] = static_cast<std::uint8_t>((here + in[i - 1] + 1) >> 2);
        out[2 * i + 1] = static_cast<std::uint8_t>((here + in[i + 1] + 2) >> 2);
    }
    const std::size_t last = width - 1;
    out[2 * last] = static_cast<std::uint8_t>((in[last] * 3 + in[last - 1] + 1) >> 2);
    out[2 * last + 1] = in[last];
}

void StretchRowsSmooth(const std::uint8_t* nearer, const std::uint8_t* farther, std::size_t width,
                       std::uint8_t* out) {
    // Column sums first: three of the nearer row to one of the farther.
    auto column = [&](std::size_t i) { return nearer[i] * 3 + farther[i]; };
    // Column sums weigh 4 in all and the horizontal 3 : 1 weighs another 4, so each output is
    // divided by 16; the first column weighs itself 4 times. With nearer 100 and farther 0, the
    // column is 300 and out[0] = (1200 + 8) >> 4 = 75.
    const int first = column(0);
    out[0] = static_cast<std::uint8_t>((first * 4 + 8) >> 4);
    out[1] = static_cast<std::uint8_t>((first * 3 + column(1) + 7) >> 4);
    // The scalar loop picks up at the pair the vector kernel returned.
    for (std::size_t i = StretchRowsSmoothVector(nearer, farther, width, out); i + 1 < width; ++i) {
        const int here = column(i) * 3;
        out[2 * i] = static_cast<std::uint8_t>((here + column(i - 1) + 8) >> 4);
        out[2 * i + 1] = static_cast<std::uint8_t>((here + column(i + 1) + 7) >> 4);
    }
    const std::size_t last = width - 1;
    const int end = column(last);
    out[2 * last] = static_cast<std::uint8_t>((end * 3 + column(last - 1) + 8) >> 4);
    out[2 * last + 1] = static_cast<std::uint8_t>((end * 4 + 7) >> 4);
}

void StretchRowRepeat(const std::uint8_t* in, std::size_t width, std::uint8_t* out) {
    for (std::size_t i = 0; i < width; ++i) {
        out[2 * i] = in[i];
        out[2 * i + 1] = in[i];
    }
}

void YccRowToBgra(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                  std::size_t width, std::uint8_t* bgra) {
    // The vector part converts whole vectors and returns how many pixels it did; bgra is moved
    // past them so the scalar tail lines up.
    std::size_t i = VectorKernelsEnabled() ? YccRowToBgraVector(y, cb, cr, width, bgra) : 0;
    for (bgra += 4 * i; i < width; ++i, bgra += 4) {
        const std::int32_t luma = y[i];
        const std::int32_t b = cb[i] - 128;
        const std::int32_t r = cr[i] - 128;
        bgra[0] = Clamp(luma + ((kCbToBlue * b + kYccHalf) >> kYccScaleBits));
        bgra[1] = Clamp(luma + ((-kCbToGreen * b + kYccHalf - kCrToGreen * r) >> kYccScaleBits));
        bgra[2] = Clamp(luma + ((kCrToRed * r + kYccHalf) >> kYccScaleBits));
        bgra[3] = 255;
    }
}

}  // namespace vellum
