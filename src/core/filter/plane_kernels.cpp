// SPDX-License-Identifier: MIT
#include "core/filter/plane_kernels.h"

#include <algorithm>
#include <functional>

#include "core/common/thread_pool.h"
#include "core/filter/plane_kernels_simd.h"
#include "core/lines/kernel_paths.h"

namespace vellum {

// The cast truncates toward zero: 254.9 gives 254, -0.5 fails the first test and gives 0, and 300
// gives 255.
std::uint8_t ClampToByte(float value) {
    // Written as "not >= 0" so that NaN goes to 0 with the negative values.
    if (!(value >= 0.0f)) {
        return 0;
    }
    if (value > 255.0f) {
        return 255;
    }
    return static_cast<std::uint8_t>(value);
}

namespace {

// The vector form, when enabled, fills a prefix of the row and returns how many pixels it did. The
// scalar loop finishes the rest from x onward. A pixel's bytes are blue, green and red at offsets
// 0, 1 and 2. A null plane is skipped in both forms.
void ReadPixels(const std::uint8_t* pixel, int width, ColorMatrix matrix, float* plane0,
                float* plane1, float* plane2) {
    int x = 0;
    if (VectorKernelsEnabled()) {
        x = static_cast<int>(ReadRowVector(pixel, static_cast<std::size_t>(width),
                                           matrix == ColorMatrix::kYuv, plane0, plane1, plane2));
    }
    const bool yuv = matrix == ColorMatrix::kYuv;
    // The pixel pointer is moved past the x pixels already done, so the scalar loop resumes
    // exactly where the vector form stopped.
    for (pixel += 4 * static_cast<std::size_t>(x); x < width; ++x, pixel += 4) {
        const float r = pixel[2];
        const float g = pixel[1];
        const float b = pixel[0];
        if (plane0 != nullptr) {
            plane0[x] = yuv ? static_cast<float>(LumaOf(r, g, b)) : r;
        }
        if (plane1 != nullptr) {
            plane1[x] = yuv ? static_cast<float>(BlueDifferenceOf(r, g, b)) : g;
        }
        if (plane2 != nullptr) {
            plane2[x] = yuv ? static_cast<float>(RedDifferenceOf(r, g, b)) : b;
        }
    }
}

}  // namespace

void ReadPlanes(const std::uint8_t* const* rows, int width, int height, ColorMatrix matrix,
                float* plane0, float* plane1, float* plane2) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    // Rows are split into chunks of [first, first + count). Each row writes only its own w samples
    // of each plane, so chunks never touch the same memory.
    SplitWork(static_cast<std::size_t>(height), w, 1, [&](std::size_t first, std::size_t count) {
        for (std::size_t y = first; y < first + count; ++y) {
            // For example, width 640 puts row 2 at sample 1280 of every plane.
            const std::size_t at = y * w;
            ReadPixels(rows[y], width, matrix, plane0 ? plane0 + at : nullptr,
                       plane1 ? plane1 + at : nullptr, plane2 ? plane2 + at : nullptr);
        }
    });
}

void RgbToYuv(float* plane0, float* plane1, float* plane2, std::size_t count) {
    // Each chunk converts samples [first, first + number). The vector form returns a count
    // relative to first, which is added to i, and the scalar loop does the remainder.
    SplitWork(count, 1, 64, [&](std::size_t first, std::size_t number) {
        std::size_t i = first;
        if (VectorKernelsEnabled()) {
            i += ConvertVector(plane0 + first, plane1 + first, plane2 + first, number, true);
        }
        for (; i < first + number; ++i) {
            // All three inputs are read before any plane is written; storing y first would
            // otherwise overwrite the r that u and v still need.
            const double r = plane0[i];
            const double g = plane1[i];
            const double b = plane2[i];
            const double y = LumaOf(r, g, b);
            const double u = BlueDifferenceOf(r, g, b);
            const double v = RedDifferenceOf(r, g, b);
            plane0[i] = static_cast<float>(y);
            plane1[i] = static_cast<float>(u);
            plane2[i] = static_cast<float>(v);
        }
    });
}

void YuvToRgb(float* plane0, float* plane1, float* plane2, std::size_t count) {
    SplitWork(count, 1, 64, [&](std::size_t first, std::size_t number) {
        std::size_t i = first;
        if (VectorKernelsEnabled()) {
            i += ConvertVector(plane0 + first, plane1 + first, plane2 + first, number, false);
        }
        for (; i < first + number; ++i) {
            // As in RgbToYuv, all three inputs are read before any store, because the conversion
            // is done in place.
            const double y = plane0[i];
            const double u = plane1[i];
            const double v = plane2[i];
            const double r = RedOf(y, u, v);
            const double g = GreenOf(y, u, v);
            const double b = BlueOf(y, u, v);
            plane0[i] = static_cast<float>(r);
            plane1[i] = static_cast<float>(g);
            plane2[i] = static_cast<float>(b);
        }
    });
}

namespace {

std::uint8_t Blend(std::uint8_t old, double filtered, double originalWeight,
                   double filteredWeight) {
    // The blend is computed in double, rounded once to float, and then clamped by the one byte
    // rule.
    return ClampToByte(static_cast<float>(old * originalWeight + filtered * filteredWeight));
}

void ComposePixels(std::uint8_t* pixel, int width, const float* plane0, const float* plane1,
                   const float* plane2, ColorMatrix matrix, float originalWeight,
                   float filteredWeight) {
    // The weights are widened to double here, so the scalar blend matches the vector form, which
    // also blends in double.
    const double wO = originalWeight;
    const double wF = filteredWeight;
    int x = 0;
    if (VectorKernelsEnabled()) {
        x = static_cast<int>(ComposeRowVector(pixel, static_cast<std::size_t>(width), plane0,
                                              plane1, plane2, matrix == ColorMatrix::kYuv,
                                              originalWeight, filteredWeight));
    }
    for (pixel += 4 * static_cast<std::size_t>(x); x < width; ++x, pixel += 4) {
        // These plane values are used as they stand for RGB. For YUV, the planes hold Y, U and V,
        // and they are replaced with the inverse matrix before blending.
        double r = plane0[x];
        double g = plane1[x];
        double b = plane2[x];
        if (matrix == ColorMatrix::kYuv) {
            const double luma = plane0[x];
            const double u = plane1[x];
            const double v = plane2[x];
            r = RedOf(luma, u, v);
            g = GreenOf(luma, u, v);
            b = BlueOf(luma, u, v);
        }
        pixel[2] = Blend(pixel[2], r, wO, wF);
        pixel[1] = Blend(pixel[1], g, wO, wF);
        pixel[0] = Blend(pixel[0], b, wO, wF);
    }
}

// Compose with planes left out takes the rows in chunks, through a few
// samples of scratch.
constexpr int kChunk = 1024;

// A present plane is offset to the chunk's first column. The scratch row is returned unoffset,
// because it is refilled from index 0 for every chunk.
template <typename Plane>
Plane* OrScratch(Plane* plane, int x, float* scratch) {
    return plane != nullptr ? plane + x : scratch;
}

void ComposeSomePixels(std::uint8_t* pixel, int width, const float* plane0, const float* plane1,
                       const float* plane2, ColorMatrix matrix, MissingPlanes missing,
                       float originalWeight, float filteredWeight) {
    float scratch[3][kChunk];
    // Zeros are written once, before the loop. In this mode nothing writes the scratch afterwards,
    // so it stays zero for every chunk.
    if (missing == MissingPlanes::kZeros) {
        std::fill(&scratch[0][0], &scratch[0][0] + 3 * kChunk, 0.0f);
    }
    // Width 2500 gives chunks of 1024, 1024 and 452 pixels; the pixel pointer moves 4 bytes per
    // pixel of each chunk.
    for (int x = 0; x < width; x += kChunk, pixel += 4 * kChunk) {
        const int count = std::min(kChunk, width - x);
        if (missing == MissingPlanes::kReadFromPicture) {
            // A present plane is passed as null, so ReadPixels fills only the scratch rows of
            // missing planes. It reads them from this chunk's pixels before ComposePixels rewrites
            // those same pixels.
            ReadPixels(pixel, count, matrix, plane0 ? nullptr : scratch[0],
                       plane1 ? nullptr : scratch[1], plane2 ? nullptr : scratch[2]);
        }
        ComposePixels(pixel, count, OrScratch(plane0, x, scratch[0]),
                      OrScratch(plane1, x, scratch[1]), OrScratch(plane2, x, scratch[2]), matrix,
                      originalWeight, filteredWeight);
    }
}

}  // namespace

void ComposeRows(std::uint8_t* const* rows, int width, int height, const float* plane0,
                 const float* plane1, const float* plane2, ColorMatrix matrix, float originalWeight,
                 float filteredWeight, MissingPlanes missing) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    // When all three planes are present, rows are composed directly and `missing` is ignored.
    // Otherwise each row goes through the chunked path, with null kept for each absent plane.
    const bool whole = plane0 != nullptr && plane1 != nullptr && plane2 != nullptr;
    SplitWork(static_cast<std::size_t>(height), w, 1, [&](std::size_t first, std::size_t count) {
        for (std::size_t y = first; y < first + count; ++y) {
            // The row's sample offset, y x w, is applied only to planes that exist; a null plane
            // stays null so ComposeSomePixels can detect it.
            const std::size_t at = y * w;
            if (whole) {
                ComposePixels(rows[y], width, plane0 + at, plane1 + at, plane2 + at, matrix,
                              originalWeight, filteredWeight);
            } else {
                ComposeSomePixels(rows[y], width, plane0 ? plane0 + at : nullptr,
                                  plane1 ? plane1 + at : nullptr, plane2 ? plane2 + at : nullptr,
                                  matrix, missing, originalWeight, filteredWeight);
            }
        }
    });
}

}  // namespace vellum
