// SPDX-License-Identifier: MIT
#include "core/filter/plane_kernels.h"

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

void ReadPlanes(const std::uint8_t* const* rows, int width, int height, ColorMatrix matrix,
                float* plane0, float* plane1, float* plane2) {
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* pixel = rows[y];
        for (int x = 0; x < width; ++x, ++i, pixel += 4) {
            const float r = pixel[2];
            const float g = pixel[1];
            const float b = pixel[0];
            if (matrix == ColorMatrix::RGB) {
                plane0[i] = r;
                plane1[i] = g;
                plane2[i] = b;
            } else {
                plane0[i] = static_cast<float>(LumaOf(r, g, b));
                plane1[i] = static_cast<float>(BlueDifferenceOf(r, g, b));
                plane2[i] = static_cast<float>(RedDifferenceOf(r, g, b));
            }
        }
    }
}

void RgbToYuv(float* plane0, float* plane1, float* plane2, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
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
}

void YuvToRgb(float* plane0, float* plane1, float* plane2, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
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
}

namespace {

std::uint8_t Blend(std::uint8_t old, double filtered, double originalWeight,
                   double filteredWeight) {
    return ClampToByte(static_cast<float>(old * originalWeight + filtered * filteredWeight));
}

}  // namespace

void ComposeRows(std::uint8_t* const* rows, int width, int height, const float* plane0,
                 const float* plane1, const float* plane2, ColorMatrix matrix, float originalWeight,
                 float filteredWeight) {
    const double wO = originalWeight;
    const double wF = filteredWeight;
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* pixel = rows[y];
        for (int x = 0; x < width; ++x, ++i, pixel += 4) {
            double r = plane0[i];
            double g = plane1[i];
            double b = plane2[i];
            if (matrix == ColorMatrix::YUV) {
                const double luma = plane0[i];
                const double u = plane1[i];
                const double v = plane2[i];
                r = RedOf(luma, u, v);
                g = GreenOf(luma, u, v);
                b = BlueOf(luma, u, v);
            }
            pixel[2] = Blend(pixel[2], r, wO, wF);
            pixel[1] = Blend(pixel[1], g, wO, wF);
            pixel[0] = Blend(pixel[0], b, wO, wF);
        }
    }
}
