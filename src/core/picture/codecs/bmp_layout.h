// SPDX-License-Identifier: MIT
#pragma once

// What the BMP reader's files share: the layout the headers describe, and
// the steps that read it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/common/file_io.h"
#include "core/picture/bitmap.h"

namespace vellum {

enum BmpCompression : std::uint32_t {
    kUncompressed = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kEmbeddedJpeg = 4,
    kEmbeddedPng = 5,
    kAlphaBitFields = 6,
};

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct BmpChannel {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;

    explicit BmpChannel(std::uint32_t m = 0)
        : mask(m), shift(m ? std::countr_zero(m) : 0), width(std::popcount(m)) {}

    std::uint8_t Extract(std::uint32_t pixel) const {
        if (width == 0) {
            return 0;
        }
        const std::uint32_t value = (pixel & mask) >> shift;
        if (width >= 8) {
            return static_cast<std::uint8_t>(value >> (width - 8));
        }
        const std::uint32_t max = (std::uint32_t{1} << width) - 1;
        return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
    }
};

// What the headers say about the pixels.
struct BmpLayout {
    std::int64_t width = 0;
    std::int64_t height = 0;  // always positive; topDown says the row order
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kUncompressed;
    bool bitFields = false;
    BmpChannel red, green, blue;
    const std::uint8_t* palette = nullptr;
    std::size_t paletteEntrySize = 4;
    std::uint32_t paletteCount = 0;
    std::size_t pixelOffset = 0;
};

// The bytes the headers are read from: the whole file in memory, or the
// first bytes of a file read from disk, which hold every header and the
// palette (at most 1178 bytes) when the file is that long.
struct BmpStart {
    const std::uint8_t* data = nullptr;
    std::size_t available = 0;  // bytes at `data`
    std::size_t fileSize = 0;   // at least `available`
};

// Reads the file header, the info header, the bit masks and the palette, and
// checks everything the pixel decoding relies on.
bool ParseBmpHeaders(const BmpStart& start, BmpLayout& layout, std::string& why);

// Makes the picture and fills it from the uncompressed rows of a file in
// memory, or read from disk a band at a time.
bool DecodeBmpRows(const std::uint8_t* data, std::size_t size, const BmpLayout& layout,
                   Bitmap& bitmap, std::string& why);
bool StreamBmpRows(InputFile& file, std::size_t fileSize, const BmpLayout& layout, Bitmap& bitmap,
                   std::string& why);

// Decodes RLE8 or RLE4 data into the picture's rows; without rows it only
// checks the data.
bool DecodeBmpRle(const BmpLayout& layout, const std::uint8_t* in, std::size_t size,
                  std::uint8_t* const* rows, std::string& why);

// Blue, green, red from `bgr` (a palette entry or a stored pixel) and 255.
inline void PutColour(std::uint8_t* pixel, const std::uint8_t* bgr) {
    pixel[0] = bgr[0];
    pixel[1] = bgr[1];
    pixel[2] = bgr[2];
    pixel[3] = 255;
}

// The reason for a pixel whose colour index lies past the palette.
std::string PaletteError(const BmpLayout& layout, std::uint32_t index, std::int64_t x,
                         std::int64_t y);

}  // namespace vellum
