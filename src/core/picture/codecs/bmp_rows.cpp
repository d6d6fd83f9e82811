// SPDX-License-Identifier: MIT
// The rows of an uncompressed BMP file, decoded a band at a time on the
// worker threads, from memory or straight from the file.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/common/file_io.h"
#include "core/common/little_endian.h"
#include "core/common/thread_pool.h"
#include "core/picture/codecs/bmp_layout.h"
#include "core/picture/codecs/codec.h"

namespace vellum {

std::string PaletteError(const BmpLayout& layout, std::uint32_t index, std::int64_t x,
                         std::int64_t y) {
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") uses colour " +
           std::to_string(index) + " but the palette has " + std::to_string(layout.paletteCount) +
           " colours";
}

namespace {

// Decodes one stored row of an uncompressed file into picture row `y`.
// Blue, green, red and 255 for each stored blue, green, red: four bytes are
// read a pixel (the spare one is the next pixel's blue, overwritten by 255),
// all but the last, whose fourth byte may lie past the row.
void ExpandBgrRow(const std::uint8_t* bgr, std::int64_t width, std::uint8_t* bgra) {
    std::int64_t x = 0;
    for (; x + 1 < width; ++x) {
        SetLe32(bgra + 4 * x, Le32(bgr + 3 * x) | 0xFF000000u);
    }
    if (x < width) {
        PutColour(bgra + 4 * x, bgr + 3 * x);
    }
}

bool DecodeRow(const BmpLayout& layout, const std::uint8_t* in, std::uint8_t* out, std::int64_t y,
               std::string& why) {
    const std::int64_t width = layout.width;
    switch (layout.bits) {
        case 1:
        case 2:
        case 4:
        case 8: {
            const int bits = layout.bits;
            const int perByte = 8 / bits;
            const unsigned mask = (1u << bits) - 1;
            for (std::int64_t x = 0; x < width; ++x) {
                const int shift = 8 - bits * (1 + static_cast<int>(x % perByte));
                const std::uint32_t index = (in[x / perByte] >> shift) & mask;
                if (index >= layout.paletteCount) {
                    return Fail(why, PaletteError(layout, index, x, y));
                }
                PutColour(out + 4 * x, layout.palette + layout.paletteEntrySize * index);
            }
            return true;
        }
        case 16:
            for (std::int64_t x = 0; x < width; ++x, out += 4) {
                const std::uint32_t pixel = Le16(in + 2 * x);
                out[0] = layout.blue.Extract(pixel);
                out[1] = layout.green.Extract(pixel);
                out[2] = layout.red.Extract(pixel);
                out[3] = 255;
            }
            return true;
        case 24:
            ExpandBgrRow(in, width, out);
            return true;
        default:  // 32
            for (std::int64_t x = 0; x < width; ++x, in += 4, out += 4) {
                if (layout.bitFields) {
                    const std::uint32_t pixel = Le32(in);
                    out[0] = layout.blue.Extract(pixel);
                    out[1] = layout.green.Extract(pixel);
                    out[2] = layout.red.Extract(pixel);
                } else {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                }
                out[3] = in[3];
            }
            return true;
    }
}

std::int64_t StoredStride(const BmpLayout& layout) {
    return (layout.width * layout.bits + 31) / 32 * 4;
}

std::string EndsAfterRows(std::int64_t rows, const BmpLayout& layout) {
    return "the file ends after " + std::to_string(rows) + " of " + std::to_string(layout.height) +
           " rows";
}

// Rows are decoded a band at a time: about this many bytes of stored rows.
constexpr std::int64_t kBandBytes = std::int64_t{128} << 10;

std::int64_t RowsInBand(const BmpLayout& layout) {
    return std::max<std::int64_t>(1, kBandBytes / StoredStride(layout));
}

// Refuses a file too short for its rows before the picture is made, so a
// few bytes that claim a huge picture cost no memory.
bool CheckRowsFit(const BmpLayout& layout, std::size_t fileSize, std::string& why) {
    const std::int64_t rows =
        static_cast<std::int64_t>(fileSize - layout.pixelOffset) / StoredStride(layout);
    return rows >= layout.height || Fail(why, EndsAfterRows(rows, layout));
}

// Decodes stored rows first .. end - 1 into the picture's rows, a band at a
// time. `readRows(first, count, buffer, band, why)` points `band` at stored
// rows first .. first + count - 1 (read into `buffer`, or straight in
// memory) and returns how many of them there are, or -1 when the file
// cannot be read; threads call it at once. Returns the stored row of the
// first fault, its reason in `why`, or -1.
template <typename ReadRows>
std::int64_t DecodePart(const BmpLayout& layout, std::uint8_t* const* rows, std::int64_t first,
                        std::int64_t end, const ReadRows& readRows, std::string& why) {
    const std::int64_t stride = StoredStride(layout);
    const std::int64_t bandRows = RowsInBand(layout);
    std::vector<std::uint8_t> buffer;
    for (std::int64_t stored = first; stored < end; stored += bandRows) {
        const std::int64_t wanted = std::min(bandRows, end - stored);
        const std::uint8_t* band = nullptr;
        const std::int64_t got = readRows(stored, wanted, buffer, band, why);
        if (got < 0) {
            return stored;
        }
        for (std::int64_t i = 0; i < got; ++i) {
            const std::int64_t s = stored + i;
            const std::int64_t y = layout.topDown ? s : layout.height - 1 - s;
            if (!DecodeRow(layout, band + i * stride, rows[y], y, why)) {
                return s;
            }
        }
        if (got < wanted) {
            why = EndsAfterRows(stored + got, layout);
            return stored + got;
        }
    }
    return -1;
}

// Makes the picture and fills it from the stored rows, each thread decoding
// its own part. A fault is reported as reading the rows in order would meet
// it: each part stops at its first, and the one in the earliest row wins.
template <typename ReadRows>
bool DecodeRows(const BmpLayout& layout, Bitmap& bitmap, const ReadRows& readRows,
                std::string& why) {
    if (!bitmap.TryCreate(static_cast<int>(layout.width), static_cast<int>(layout.height), 32,
                          false, why)) {
        return false;
    }
    std::uint8_t* const* rows = bitmap.GetRowTable();
    std::mutex faultMutex;
    std::int64_t faultRow = layout.height;
    SplitWork(static_cast<std::size_t>(layout.height), static_cast<std::size_t>(layout.width),
              static_cast<std::size_t>(RowsInBand(layout)),
              [&](std::size_t first, std::size_t count) {
                  std::string partWhy;
                  const std::int64_t fault =
                      DecodePart(layout, rows, static_cast<std::int64_t>(first),
                                 static_cast<std::int64_t>(first + count), readRows, partWhy);
                  std::lock_guard<std::mutex> lock(faultMutex);
                  if (fault >= 0 && fault < faultRow) {
                      faultRow = fault;
                      why = partWhy;
                  }
              });
    return faultRow == layout.height;
}

}  // namespace

bool DecodeBmpRows(const std::uint8_t* data, std::size_t size, const BmpLayout& layout,
                   Bitmap& bitmap, std::string& why) {
    if (!CheckRowsFit(layout, size, why)) {
        return false;
    }
    const std::int64_t stride = StoredStride(layout);
    const std::uint8_t* pixels = data + layout.pixelOffset;
    return DecodeRows(
        layout, bitmap,
        [&](std::int64_t first, std::int64_t count, std::vector<std::uint8_t>&,
            const std::uint8_t*& band, std::string&) {
            band = pixels + first * stride;
            return count;
        },
        why);
}

// The same, reading the rows from the file into a band-sized buffer.
bool StreamBmpRows(InputFile& file, std::size_t fileSize, const BmpLayout& layout, Bitmap& bitmap,
                   std::string& why) {
    if (!CheckRowsFit(layout, fileSize, why)) {
        return false;
    }
    const std::int64_t stride = StoredStride(layout);
    return DecodeRows(
        layout, bitmap,
        [&](std::int64_t first, std::int64_t count, std::vector<std::uint8_t>& buffer,
            const std::uint8_t*& band, std::string& readWhy) -> std::int64_t {
            buffer.resize(static_cast<std::size_t>(count * stride));
            std::size_t got = 0;
            if (!file.ReadAt(layout.pixelOffset + static_cast<std::uint64_t>(first * stride),
                             buffer.data(), static_cast<std::size_t>(count * stride), got,
                             readWhy)) {
                return -1;
            }
            band = buffer.data();
            return static_cast<std::int64_t>(got) / stride;
        },
        why);
}

}  // namespace vellum
