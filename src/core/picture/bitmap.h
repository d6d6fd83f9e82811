// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/common/large_block.h"

namespace vellum {

// The picture in memory. One allocation, the pixel block, holds a 40-byte
// header laid out as a Windows BITMAPINFOHEADER, the palette (8 bits a pixel
// or fewer) and the rows, bottom row first, so the block can be handed to a
// painter or the clipboard unchanged. Everything else reaches the pixels
// through the row table, whose entry 0 is the top row.
//
// At 32 bits a pixel the bytes are blue, green, red, alpha; nothing is
// premultiplied.
class Bitmap {
  public:
    static constexpr int kInfoHeaderSize = 40;

    // A 16 x 16 placeholder at 8 bits a pixel with a grey-ramp palette.
    Bitmap();
    virtual ~Bitmap();

    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;

    // Re-creates the block for a picture of the given size (width and height
    // at least 0, within the picture budget). Pixels start as zero bytes.
    // Throws CTextException when the block cannot be had.
    void Create(int width, int height, std::uint16_t bitsPerPixel, bool hasAlpha);
    // The same without throwing: false with the reason, the bitmap unchanged.
    // `spareBytes` more are allocated after the rows, outside the block, for
    // a decoder that needs room to work in place.
    bool TryCreate(int width, int height, std::uint16_t bitsPerPixel, bool hasAlpha,
                   std::string& why, std::size_t spareBytes = 0);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    std::uint16_t GetBitsPerPixel() const { return m_bitsPerPixel; }
    bool HasAlpha() const { return m_hasAlpha; }

    // Entry y points at row y, y = 0 being the top row.
    std::uint8_t* const* GetRowTable() { return m_rows.data(); }
    const std::uint8_t* const* GetRowTable() const { return m_rows.data(); }

    // Bytes from one row to the next in the block.
    std::size_t GetStride() const { return m_stride; }
    // The whole block: header, palette, rows (bottom row first).
    const std::uint8_t* GetBlock() const { return m_block.get(); }
    std::size_t GetBlockSize() const { return m_blockSize; }
    const std::uint8_t* GetInfoHeader() const { return m_block.get(); }
    // 2^bits entries of blue, green, red, 255; null at 32 bits a pixel.
    const std::uint8_t* GetPalette() const { return m_palette; }
    std::uint8_t* GetPalette() { return m_palette; }
    // The first stored row, which is the bottom row of the picture.
    const std::uint8_t* GetStoredRows() const { return m_storedRows; }

    // Stride of a stored row: width x bits / 8, plus 1 for a 1-bit row whose
    // width is not a multiple of 8, rounded up to a multiple of 4.
    static std::size_t StrideFor(int width, std::uint16_t bitsPerPixel);

  private:
    int m_width = 0;
    int m_height = 0;
    std::uint16_t m_bitsPerPixel = 0;
    bool m_hasAlpha = false;
    std::size_t m_stride = 0;
    std::size_t m_blockSize = 0;
    LargeArray<std::uint8_t> m_block;
    std::uint8_t* m_palette = nullptr;
    std::uint8_t* m_storedRows = nullptr;
    std::vector<std::uint8_t*> m_rows;
};

// The packed device-independent bitmap the clipboard copy hands over: the
// header, the palette (none at 32 bits) and the stored rows, exactly as they
// lie in the pixel block.
std::vector<std::uint8_t> PackDib(const Bitmap& bitmap);

}  // namespace vellum
