// SPDX-License-Identifier: MIT
// The picture is made first and the image data inflated into the far end of
// its own block, with one row's room to spare (and, for RGBA, the filter
// bytes' worth). Each row is unfiltered where it lies and then widened to
// blue, green, red, alpha at the front of the block, top row first, which
// always lands below the rows still to be read; a last pass turns the rows
// upside down, as the block stores them. So the picture needs no second
// buffer of its size.
#include "core/picture/codecs/png/png_private.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/picture/picture_limits.h"

namespace vellum {

namespace {

constexpr std::size_t kChunkFrame = 12;  // length, type, checksum

std::uint32_t Big32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

struct Chunk {
    const std::uint8_t* type;
    const std::uint8_t* data;
    std::size_t length;
};

// libpng refuses any other chunk name, so this reader leaves such a file to
// it.
bool IsChunkName(const std::uint8_t* type) {
    return std::all_of(type, type + 4, [](std::uint8_t c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// The chunk at `at`, name and checksum checked; false when it does not fit or
// either is wrong. Fuzzing builds skip the checksum, as they do for libpng,
// so that changed bytes reach the decoding.
bool ChunkAt(const std::uint8_t* file, std::size_t size, std::size_t at, Chunk& chunk) {
    if (size - at < kChunkFrame) {
        return false;
    }
    const std::size_t length = Big32(file + at);
    if (length > 0x7FFFFFFFu || length > size - at - kChunkFrame) {
        return false;
    }
    chunk = {file + at + 4, file + at + 8, length};
    if (!IsChunkName(chunk.type)) {
        return false;
    }
#ifdef VELLUM_FUZZING
    return true;
#else
    return libdeflate_crc32(0, chunk.type, length + 4) == Big32(chunk.data + length);
#endif
}

bool Is(const Chunk& chunk, const char* type) {
    return std::memcmp(chunk.type, type, 4) == 0;
}

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// What the chunks say of a file this reader takes.
struct PlainPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool rgba = false;
    std::size_t firstData = 0;   // where the first image data chunk starts
    std::size_t dataChunks = 0;  // how many follow one another from there
    std::size_t compressed = 0;  // the bytes of their data together
};

bool ReadChunks(const std::uint8_t* data, std::size_t size, PlainPng& png) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk header{};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0 || !ChunkAt(data, size, 8, header) ||
        !Is(header, "IHDR") || header.length != 13) {
        return false;
    }
    png.width = Big32(header.data);
    png.height = Big32(header.data + 4);
    const std::uint8_t* h = header.data + 8;
    png.rgba = h[1] == 6;
    std::string why;
    if (h[0] != 8 || (h[1] != 2 && h[1] != 6) || h[2] != 0 || h[3] != 0 || h[4] != 0 ||
        png.width == 0 || png.height == 0 || png.width > kMaxPictureSide ||
        png.height > kMaxPictureSide || !PictureSizeAllowed(png.width, png.height, why)) {
        return false;
    }

    // The image data chunks, one after the other, then only ancillary
    // chunks up to the end chunk.
    std::size_t at = 8 + kChunkFrame + header.length;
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
            png.firstData = png.dataChunks == 0 ? at : png.firstData;
            ++png.dataChunks;
            png.compressed += chunk.length;
        } else {
            dataOver = png.dataChunks > 0;
            // Critical chunks (capital first letter) are the full reader's.
            if ((chunk.type[0] & 0x20) == 0) {
                return false;
            }
        }
        at += kChunkFrame + chunk.length;
    }
    return png.dataChunks > 0;
}

// Blue, green, red, alpha from one unfiltered row. `out` lies wholly before
// `in`, never on it.
void WidenRow(const std::uint8_t* in, std::size_t width, bool rgba, std::uint8_t* out) {
    if (rgba) {
        for (std::size_t x = 0; x < width; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
    } else {
        for (std::size_t x = 0; x < width; ++x, in += 3, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 0xFF;
        }
    }
}

// Inflates the zlib stream of the image data into the picture and unfilters
// it; false when anything fails.
bool DecodeRows(const std::uint8_t* stream, const PlainPng& png, Bitmap& bitmap) {
    const std::size_t width = png.width;
    const std::size_t height = png.height;
    const std::size_t pixelBytes = png.rgba ? 4 : 3;
    const std::size_t rowBytes = pixelBytes * width;
    const std::size_t line = rowBytes + 1;
    const std::size_t inflated = line * height;
    const std::size_t stride = 4 * width;
    const std::size_t pixelArea = stride * height;
    const std::size_t spare = (inflated > pixelArea ? inflated - pixelArea : 0) + stride;
    std::string why;
    // Zeros above the top row, and later room to swap rows in.
    std::unique_ptr<std::uint8_t[]> spareRow(new (std::nothrow) std::uint8_t[stride]());
    std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater(
        libdeflate_alloc_decompressor());
    if (!spareRow || !inflater ||
        !bitmap.TryCreate(static_cast<int>(width), static_cast<int>(height), 32, png.rgba, why,
                          spare) ||
        bitmap.GetStride() != stride) {
        return false;
    }
    // The bottom row is stored first, at the block's lowest address.
    std::uint8_t* const front = bitmap.GetRowTable()[height - 1];
    std::uint8_t* const lines = front + pixelArea + spare - inflated;
    std::size_t read = 0;
    std::size_t written = 0;
    if (libdeflate_zlib_decompress_ex(inflater.get(), stream, png.compressed, lines, inflated,
                                      &read, &written) != LIBDEFLATE_SUCCESS ||
        read != png.compressed || written != inflated) {
        return false;
    }

    // A row is widened once the row below it is unfiltered, which reads it.
    const std::uint8_t* previous = spareRow.get();
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* row = lines + y * line;
        if (!UnfilterPngRow(row[0], row + 1, previous, rowBytes, pixelBytes)) {
            return false;
        }
        if (y > 0) {
            WidenRow(previous, width, png.rgba, front + (y - 1) * stride);
        }
        previous = row + 1;
    }
    WidenRow(previous, width, png.rgba, front + (height - 1) * stride);
    for (std::size_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(spareRow.get(), front + top * stride, stride);
        std::memcpy(front + top * stride, front + bottom * stride, stride);
        std::memcpy(front + bottom * stride, spareRow.get(), stride);
    }
    return true;
}

bool DecodeInto(const std::uint8_t* stream, const PlainPng& png, Bitmap& bitmap) noexcept {
    try {
        return DecodeRows(stream, png, bitmap);
    } catch (const std::exception&) {  // no memory for a row table or a reason's text
        return false;
    }
}

// Moves the data of the image data chunks together behind the first one's,
// over the frames between them, which `frames` keeps.
void JoinInPlace(std::uint8_t* data, const PlainPng& png, std::uint8_t* frames) {
    std::uint8_t* to = data + png.firstData + 8 + Big32(data + png.firstData);
    std::size_t from = png.firstData + kChunkFrame + Big32(data + png.firstData);
    for (std::size_t i = 1; i < png.dataChunks; ++i, frames += kChunkFrame) {
        const std::size_t length = Big32(data + from);
        std::memcpy(frames, data + from - 4, kChunkFrame);  // checksum before, length, type
        std::memmove(to, data + from + 8, length);
        to += length;
        from += kChunkFrame + length;
    }
}

// Undoes JoinInPlace, the last chunk's data first, so that no move
// overwrites data still to be moved. Chunk i's data lies 12 x i bytes
// further on than joined.
void SplitInPlace(std::uint8_t* data, const PlainPng& png, const std::uint8_t* frames) {
    std::size_t joinedEnd = png.firstData + 8 + png.compressed;
    for (std::size_t i = png.dataChunks - 1; i > 0; --i) {
        const std::uint8_t* frame = frames + (i - 1) * kChunkFrame;
        const std::size_t length = Big32(frame + 4);
        joinedEnd -= length;
        const std::size_t start = joinedEnd + kChunkFrame * i;
        std::memmove(data + start, data + joinedEnd, length);
        std::memcpy(data + start - kChunkFrame, frame, kChunkFrame);
    }
}

}  // namespace

bool ReadPlainPng(const std::uint8_t* data, std::size_t size, Bitmap& bitmap) {
    try {
        PlainPng png;
        if (!ReadChunks(data, size, png)) {
            return false;
        }
        const std::uint8_t* stream = data + png.firstData + 8;
        std::unique_ptr<std::uint8_t[]> joined;
        if (png.dataChunks > 1) {
            joined.reset(new (std::nothrow) std::uint8_t[png.compressed]);
            if (!joined) {
                return false;
            }
            std::size_t filled = 0;
            for (std::size_t i = 0, from = png.firstData; i < png.dataChunks; ++i) {
                const std::size_t length = Big32(data + from);
                std::memcpy(joined.get() + filled, data + from + 8, length);
                filled += length;
                from += kChunkFrame + length;
            }
            stream = joined.get();
        }
        return DecodeInto(stream, png, bitmap);
    } catch (const std::exception&) {
        return false;
    }
}

bool ReadPlainPngInPlace(std::uint8_t* data, std::size_t size, Bitmap& bitmap) {
    try {
        PlainPng png;
        if (!ReadChunks(data, size, png)) {
            return false;
        }
        if (png.dataChunks == 1) {
            return DecodeInto(data + png.firstData + 8, png, bitmap);
        }
        // Encoders write chunks of kilobytes at least; a file of tiny ones
        // would need much memory to keep their frames, and goes to libpng.
        const std::size_t frameBytes = (png.dataChunks - 1) * kChunkFrame;
        const std::size_t pictureBytes = std::size_t{4} * png.width * png.height;
        if (frameBytes > std::max<std::size_t>(1 << 16, (size + pictureBytes) / 32)) {
            return false;
        }
        std::vector<std::uint8_t> frames(frameBytes);
        JoinInPlace(data, png, frames.data());
        const bool decoded = DecodeInto(data + png.firstData + 8, png, bitmap);
        if (!decoded) {
            SplitInPlace(data, png, frames.data());
        }
        return decoded;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace vellum
