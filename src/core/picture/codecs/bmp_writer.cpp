// SPDX-License-Identifier: MIT
// 24-bit BMP files: what Save Picture writes for any extension it has no
// other format for.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/common/little_endian.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/signatures.h"

namespace vellum {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kHeadersSize = kFileHeaderSize + Bitmap::kInfoHeaderSize;

// Blue, green, red of each pixel, its fourth byte dropped: four bytes are
// copied a pixel, and the next pixel's copy overwrites the spare one.
void PackBgrRow(const std::uint8_t* bgra, int width, std::uint8_t* bgr) {
    int x = 0;
    for (; x + 1 < width; ++x) {
        std::memcpy(bgr + 3 * x, bgra + 4 * x, 4);
    }
    if (x < width) {
        std::memcpy(bgr + 3 * x, bgra + 4 * x, 3);
    }
}

}  // namespace

bool EncodeBmp(const Bitmap& bitmap, FileBytes& file, std::string&) {
    const int width = bitmap.GetWidth();
    const int height = bitmap.GetHeight();
    const std::size_t rowBytes = (3 * static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    const std::size_t fileSize = kHeadersSize + rowBytes * static_cast<std::size_t>(height);
    FileBytes bytes(fileSize);

    // The file header, then the picture's own info header at 24 bits a pixel.
    std::uint8_t* p = bytes.data();
    std::memcpy(p, kBmpSignature.data(), kBmpSignature.size());
    SetLe32(p + 2, static_cast<std::uint32_t>(fileSize));
    SetLe32(p + 6, 0);
    SetLe32(p + 10, kHeadersSize);
    std::memcpy(p + kFileHeaderSize, bitmap.GetInfoHeader(), Bitmap::kInfoHeaderSize);
    SetLe16(p + kFileHeaderSize + 14, 24);

    const std::size_t pixelBytes = 3 * static_cast<std::size_t>(width);
    const std::uint8_t* const* rows = bitmap.GetRowTable();
    std::uint8_t* out = p + kHeadersSize;
    for (int y = height - 1; y >= 0; --y, out += rowBytes) {
        const std::uint8_t* in = rows[y];
        if (bitmap.GetBitsPerPixel() == 32) {
            PackBgrRow(in, width, out);
        } else {
            // The placeholder holds palette indices.
            const std::uint8_t* palette = bitmap.GetPalette();
            for (int x = 0; x < width; ++x) {
                std::memcpy(out + 3 * x, palette + 4 * in[x], 3);
            }
        }
        std::memset(out + pixelBytes, 0x20, rowBytes - pixelBytes);  // pad bytes are 0x20
    }
    file = std::move(bytes);
    return true;
}

}  // namespace vellum
