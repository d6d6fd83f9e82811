// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace vellum {

// The YCbCr-to-RGB factors scaled by 2^16 and rounded, as libjpeg makes
// them; products are rounded with the half before the shift.
constexpr int kYccScaleBits = 16;
constexpr std::int32_t kYccHalf = std::int32_t{1} << (kYccScaleBits - 1);
constexpr std::int32_t YccFixed(double x) {
    return static_cast<std::int32_t>(x * (1 << kYccScaleBits) + 0.5);
}
constexpr std::int32_t kCrToRed = YccFixed(1.40200);
constexpr std::int32_t kCbToBlue = YccFixed(1.77200);
constexpr std::int32_t kCrToGreen = YccFixed(0.71414);  // subtracted
constexpr std::int32_t kCbToGreen = YccFixed(0.34414);  // subtracted

}  // namespace vellum
