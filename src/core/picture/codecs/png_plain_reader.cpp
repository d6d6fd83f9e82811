// SPDX-License-Identifier: MIT
#include "core/picture/codecs/png_plain_reader.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/picture/codecs/png_rows.h"
#include "core/picture/picture_limits.h"

namespace {

// Reads a big-endian 32-bit value, the byte order of every PNG length, size and CRC.
std::uint32_t Big32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Points into the file bytes and owns nothing, so it stays valid only while the file is.
struct Chunk {
    const std::uint8_t* type;
    const std::uint8_t* data;
    std::size_t length;
};

// The chunk at `at`, checksum checked; false when it does not fit or its
// checksum is wrong.
bool ChunkAt(const std::uint8_t* file, std::size_t size, std::size_t at, Chunk& chunk) {
    // Every caller passes an `at` no larger than `size`, because each earlier chunk was checked to
    // fit. So this subtraction cannot wrap.
    if (size - at < 12) {
        return false;
    }
    const std::size_t length = Big32(file + at);
    // Lengths above 2^31 - 1 are invalid in PNG. The second test checks that length, type, data
    // and CRC fit, written so that it cannot overflow.
    if (length > 0x7FFFFFFFu || length > size - at - 12) {
        return false;
    }
    chunk = {file + at + 4, file + at + 8, length};
    // The CRC covers the type and the data (length + 4 bytes) and is stored right after the data.
    return libdeflate_crc32(0, chunk.type, length + 4) == Big32(chunk.data + length);
}

bool Is(const Chunk& chunk, const char* type) {
    return std::memcmp(chunk.type, type, 4) == 0;
}

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

bool ReadPlainPng(const std::uint8_t* data, std::size_t size, Bitmap& bitmap) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk header{};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0 || !ChunkAt(data, size, 8, header) ||
        !Is(header, "IHDR") || header.length != 13) {
        return false;
    }
    const std::uint32_t width = Big32(header.data);
    const std::uint32_t height = Big32(header.data + 4);
    // Bit depth, colour type, compression, filter method and interlace, in that order.
    const std::uint8_t* h = header.data + 8;
    // Colour type 6 is RGBA and 2 is RGB. The check below rejects any other type.
    const bool rgba = h[1] == 6;
    std::string why;
    if (h[0] != 8 || (h[1] != 2 && h[1] != 6) || h[2] != 0 || h[3] != 0 || h[4] != 0 ||
        width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        !PictureSizeAllowed(width, height, why)) {
        return false;
    }

    // The image data chunks, one after the other, then only ancillary
    // chunks up to the end chunk.
    std::size_t at = 8 + 12 + header.length;
    std::size_t firstData = 0;
    std::size_t dataChunks = 0;
    std::size_t compressed = 0;
    bool dataOver = false;
    for (;;) {
        Chunk chunk{};
        if (!ChunkAt(data, size, at, chunk)) {
            return false;
        }
        if (Is(chunk, "IEND")) {
            break;
        }
        if (Is(chunk, "IDAT")) {
            if (dataOver) {
                return false;
            }
            firstData = dataChunks == 0 ? at : firstData;
            ++dataChunks;
            compressed += chunk.length;
        } else {
            // Once any other chunk follows image data, a later IDAT is rejected. This keeps the
            // data chunks consecutive, which the joining loop depends on.
            dataOver = dataChunks > 0;
            // Critical chunks (capital first letter) are the full reader's.
            if ((chunk.type[0] & 0x20) == 0) {
                return false;
            }
        }
        at += 12 + chunk.length;
    }
    if (dataChunks == 0) {
        return false;
    }
    // One image data chunk is inflated where it lies; several are joined.
    std::unique_ptr<std::uint8_t[]> joined;
    // Skips the length and type fields to reach the first chunk's data.
    const std::uint8_t* stream = data + firstData + 8;
    if (dataChunks > 1) {
        joined.reset(new (std::nothrow) std::uint8_t[compressed]);
        if (!joined) {
            return false;
        }
        std::size_t filled = 0;
        // Steps from chunk to chunk by 12 + length. This works because the scan above proved the
        // data chunks consecutive and in bounds.
        for (std::size_t i = 0, from = firstData; i < dataChunks; ++i) {
            const std::size_t length = Big32(data + from);
            std::memcpy(joined.get() + filled, data + from + 8, length);
            filled += length;
            from += 12 + length;
        }
        stream = joined.get();
    }

    const std::size_t pixelBytes = rgba ? 4 : 3;
    const std::size_t rowBytes = pixelBytes * width;
    const std::size_t line = rowBytes + 1;
    const std::size_t total = line * height;
    std::unique_ptr<std::uint8_t[]> rows(new (std::nothrow) std::uint8_t[total + rowBytes]);
    std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater(
        libdeflate_alloc_decompressor());
    if (!rows || !inflater) {
        return false;
    }
    std::size_t read = 0;
    std::size_t written = 0;
    // The stream must be used up exactly and must fill exactly `total` bytes. Trailing bytes or
    // short or long image data both fail.
    if (libdeflate_zlib_decompress_ex(inflater.get(), stream, compressed, rows.get(), total, &read,
                                      &written) != LIBDEFLATE_SUCCESS ||
        read != compressed || written != total) {
        return false;
    }
    // The joined copy is no longer needed, so it is freed before the pixels are written.
    joined.reset();

    bitmap.Create(static_cast<int>(width), static_cast<int>(height), 32, rgba);
    std::uint8_t* zeros = rows.get() + total;  // above the top row
    std::memset(zeros, 0, rowBytes);
    const std::uint8_t* previous = zeros;
    std::uint8_t* const* pixels = bitmap.GetRowTable();
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* row = rows.get() + y * line;
        // row[0] is the filter type. `previous` is the row above, already unfiltered in place, as
        // UnfilterPngRow requires.
        if (!UnfilterPngRow(row[0], row + 1, previous, rowBytes, pixelBytes)) {
            return false;
        }
        const std::uint8_t* in = row + 1;
        std::uint8_t* out = pixels[y];
        // Stores the first three bytes in reverse order. The fourth byte is alpha for RGBA, or
        // 0xFF for RGB.
        for (std::size_t x = 0; x < width; ++x, in += pixelBytes, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = rgba ? in[3] : 0xFF;
        }
        // The row just unfiltered stays intact in `rows`, because the pixel copy only reads it.
        // The next row uses it as its row above.
        previous = row + 1;
    }
    return true;
}
