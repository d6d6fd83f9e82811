// SPDX-License-Identifier: MIT
#include "core/picture/bitmap.h"

#include <new>

#include "core/common/little_endian.h"
#include "core/picture/picture_limits.h"
#include "core/picture/text_exception.h"

namespace vellum {

// The product is formed in 64 bits; why is set only when the answer is false, empty pictures being
// reported before oversized ones.
bool PictureSizeAllowed(std::int64_t width, std::int64_t height, std::string& why) {
    if (width <= 0 || height <= 0) {
        why = "the picture has no pixels (" + std::to_string(width) + " x " +
              std::to_string(height) + ")";
        return false;
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
        why = "the picture is too large (" + std::to_string(width) + " x " +
              std::to_string(height) + " pixels; at most " + std::to_string(kMaxPictureSide) +
              " on a side and " + std::to_string(kMaxPicturePixels) + " in all)";
        return false;
    }
    return true;
}

// Create makes a 256-entry palette at 8 bits, so m_palette is set before the grey ramp fills it.
Bitmap::Bitmap() {
    Create(16, 16, 8, false);
    for (int i = 0; i < 256; ++i) {
        std::uint8_t* entry = m_palette + 4 * i;
        entry[0] = entry[1] = entry[2] = static_cast<std::uint8_t>(i);
        entry[3] = 255;
    }
}

Bitmap::~Bitmap() = default;
Bitmap::Bitmap(Bitmap&& other) noexcept = default;
Bitmap& Bitmap::operator=(Bitmap&& other) noexcept = default;

// Width 10 at 24 bits gives 30 bytes, rounded to 32; at 1 bit, 10 / 8 = 1 plus 1 for the partial
// byte gives 2, rounded to 4.
std::size_t Bitmap::StrideFor(int width, std::uint16_t bitsPerPixel) {
    std::size_t bytes = static_cast<std::size_t>(width) * bitsPerPixel / 8;
    if (bitsPerPixel == 1 && width % 8 != 0) {
        ++bytes;
    }
    return (bytes + 3) & ~std::size_t{3};
}

void Bitmap::Create(int width, int height, std::uint16_t bitsPerPixel, bool hasAlpha) {
    std::string why;
    if (!TryCreate(width, height, bitsPerPixel, hasAlpha, why)) {
        throw CTextException(kErrorNoMemory, why);
    }
}

bool Bitmap::TryCreate(int width, int height, std::uint16_t bitsPerPixel, bool hasAlpha,
                       std::string& why, std::size_t spareBytes) {
    // PictureSizeAllowed is called only to fill in the reason.
    if (width < 0 || height < 0 || static_cast<std::int64_t>(width) * height > kMaxPicturePixels) {
        PictureSizeAllowed(width, height, why);
        return false;
    }
    // 4 << bits bytes, one 4-byte entry for each of 2^bits colours: 1024 at 8 bits, none above 8.
    const std::size_t paletteBytes = bitsPerPixel <= 8 ? (std::size_t{4} << bitsPerPixel) : 0;
    const std::size_t stride = StrideFor(width, bitsPerPixel);
    const std::size_t blockSize =
        kInfoHeaderSize + paletteBytes + stride * static_cast<std::size_t>(height);
    // Large blocks come as untouched zero pages, so clearing is free.
    LargeArray<std::uint8_t> block = MakeLargeArray<std::uint8_t>(blockSize + spareBytes);
    std::vector<std::uint8_t*> rows;
    if (block) {
        // The row table is allocated before any member changes, so a failure here drops the block
        // and leaves the bitmap as it was.
        try {
            rows.resize(static_cast<std::size_t>(height));
        } catch (const std::bad_alloc&) {
            block.reset();
        }
    }
    if (!block) {
        why = "not enough memory for a picture of " + std::to_string(width) + " x " +
              std::to_string(height) + " pixels";
        return false;
    }

    // The header holds its own size, width, a positive height (the rows run bottom-up), 1 plane
    // and the bit count.
    std::uint8_t* header = block.get();
    SetLe32(header + 0, kInfoHeaderSize);
    SetLe32(header + 4, static_cast<std::uint32_t>(width));
    SetLe32(header + 8, static_cast<std::uint32_t>(height));
    SetLe16(header + 12, 1);
    SetLe16(header + 14, bitsPerPixel);
    // Compression, image size, resolutions and colour counts stay 0.

    m_block = std::move(block);
    // Members change only here, after every allocation has succeeded.
    m_rows = std::move(rows);
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    m_hasAlpha = hasAlpha;
    m_stride = stride;
    m_blockSize = blockSize;
    m_palette = paletteBytes ? m_block.get() + kInfoHeaderSize : nullptr;
    m_storedRows = m_block.get() + kInfoHeaderSize + paletteBytes;
    for (int y = 0; y < height; ++y) {
        // The table flips the stored order: with height 3, row 0 points at offset 2 x stride and
        // row 2 at offset 0.
        m_rows[y] = m_storedRows + static_cast<std::size_t>(height - 1 - y) * stride;
    }
    return true;
}

std::vector<std::uint8_t> PackDib(const Bitmap& bitmap) {
    // Copies GetBlockSize bytes, so any spare bytes after the rows are left out.
    return std::vector<std::uint8_t>(bitmap.GetBlock(), bitmap.GetBlock() + bitmap.GetBlockSize());
}

}  // namespace vellum
