// SPDX-License-Identifier: MIT
#pragma once

// What the JPEG codec's files share beyond codec.h: the ways reading and
// writing can share their work (the tests hold them side by side), and
// libjpeg's fixed-point colour factors, which the scalar and vector forms of
// each conversion take from here so that they cannot drift apart.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/common/large_block.h"
#include "core/picture/bitmap.h"

namespace vellum {

// How ReadJpeg shares the work: the library alone, or the library decoding
// and inverse-transforming while a second thread upsamples the chroma and
// converts the colours. Both give the same pixels.
enum class JpegDecodePath {
    kAutomatic,  // in bands for large pictures of the common layouts, with a second processor
    kLibraryOnly,
    kInBands,  // in bands whenever the layout allows, whatever the size
};

bool ReadJpegBy(JpegDecodePath path, const std::uint8_t* data, std::size_t size, Bitmap& bitmap,
                std::string& why);

// Who turns the pixels into Y, Cb and Cr before libjpeg compresses them.
// Both give the same bytes; EncodeJpeg takes kChosen.
enum class JpegEncodePath {
    kChosen,          // a worker thread for large pictures, the library for the rest
    kLibraryOnly,     // the library converts the rows itself, on this thread
    kWorkerConverts,  // a worker thread converts while the library compresses
    kCallerConverts,  // the same conversion, every row on this thread
};

bool EncodeJpegVia(JpegEncodePath path, const Bitmap& bitmap, FileBytes& file, std::string& why);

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

// libjpeg's fixed-point weights for red, green, blue to Y, Cb, Cr: 16
// fraction bits, each rounded to nearest.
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
