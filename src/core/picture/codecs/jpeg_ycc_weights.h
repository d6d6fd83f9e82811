// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// libjpeg's fixed-point weights for red, green, blue to Y, Cb, Cr: 16
// fraction bits, each rounded to nearest, shared by the scalar and vector
// forms so they cannot drift apart.
namespace vellum::ycc {

constexpr int kScaleBits = 16;

constexpr std::int32_t Fix(double x) {
    return static_cast<std::int32_t>(x * (1 << kScaleBits) + 0.5);
}

constexpr std::int32_t kHalf = 1 << (kScaleBits - 1);

constexpr std::int32_t kLumaRed = Fix(0.29900);
constexpr std::int32_t kLumaGreen = Fix(0.58700);
constexpr std::int32_t kLumaBlue = Fix(0.11400);
constexpr std::int32_t kLumaBias = kHalf;

constexpr std::int32_t kBlueDifferenceRed = -Fix(0.16874);
constexpr std::int32_t kBlueDifferenceGreen = -Fix(0.33126);
constexpr std::int32_t kBlueDifferenceBlue = Fix(0.50000);
constexpr std::int32_t kRedDifferenceRed = Fix(0.50000);
constexpr std::int32_t kRedDifferenceGreen = -Fix(0.41869);
constexpr std::int32_t kRedDifferenceBlue = -Fix(0.08131);
// Cb and Cr are centred on 128 and round with a half less one, so 255 never
// becomes 256.
constexpr std::int32_t kChromaBias = (128 << kScaleBits) + kHalf - 1;

}  // namespace vellum::ycc
