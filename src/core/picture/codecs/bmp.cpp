// SPDX-License-Identifier: MIT
// Windows and OS/2 device-independent bitmap files, read by hand.
//
// Accepted: the 12-byte OS/2 core header and the 40, 52, 56, 108 and 124-byte
// Windows headers; 1, 2, 4 and 8 bits with a palette, RLE8 and RLE4, 16 and 32
// bits with or without bit fields, 24 bits; bottom-up and top-down rows.
//
// What lands in the fourth byte: 255, except for 32-bit files, whose fourth
// byte is taken over as stored (the picture never claims alpha). With bit
// fields the colours come through the masks, and the alpha mask is only
// checked for overlaps: the stored fourth byte stays what it is.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/common/file_io.h"
#include "core/common/little_endian.h"
#include "core/common/thread_pool.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/signatures.h"
#include "core/picture/picture_limits.h"

namespace vellum {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;

enum Compression : std::uint32_t {
    kUncompressed = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kEmbeddedJpeg = 4,
    kEmbeddedPng = 5,
    kAlphaBitFields = 6,
};

std::string Hex(std::uint32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += digits[(value >> shift) & 15];
    }
    return text;
}

bool IsDefinedHeaderSize(std::uint32_t size) {
    return size == kCoreHeaderSize || size == 40 || size == 52 || size == 56 || size == 108 ||
           size == 124;
}

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;

    explicit Channel(std::uint32_t m = 0)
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

struct BmpLayout {
    std::int64_t width = 0;
    std::int64_t height = 0;  // always positive; topDown says the row order
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kUncompressed;
    bool bitFields = false;
    Channel red, green, blue;
    const std::uint8_t* palette = nullptr;
    std::size_t paletteEntrySize = 4;
    std::uint32_t paletteCount = 0;
    std::size_t pixelOffset = 0;
};

bool CheckMasks(const std::uint32_t masks[4], int bits, std::string& why) {
    if ((masks[0] | masks[1] | masks[2]) == 0) {
        return Fail(why, "the colour bit masks are all zero");
    }
    for (int i = 0; i < 4; ++i) {
        if (bits == 16 && masks[i] > 0xFFFF) {
            return Fail(why, "the bit mask " + Hex(masks[i]) + " is wider than a 16-bit pixel");
        }
        const std::uint32_t shifted = masks[i] ? masks[i] >> std::countr_zero(masks[i]) : 0;
        if ((shifted & (shifted + 1)) != 0) {
            return Fail(why, "the bit mask " + Hex(masks[i]) + " is not one run of bits");
        }
        for (int j = i + 1; j < 4; ++j) {
            if (masks[i] & masks[j]) {
                return Fail(
                    why, "the bit masks " + Hex(masks[i]) + " and " + Hex(masks[j]) + " overlap");
            }
        }
    }
    return true;
}

// The bytes the headers are read from: the whole file in memory, or the
// first bytes of a file read from disk, which hold every header and the
// palette (at most 1178 bytes) when the file is that long.
struct BmpStart {
    const std::uint8_t* data = nullptr;
    std::size_t available = 0;  // bytes at `data`
    std::size_t fileSize = 0;   // at least `available`
};

// What the info header says beyond the layout, for the later steps.
struct InfoHeader {
    const std::uint8_t* at = nullptr;
    std::uint32_t size = 0;
    bool core = false;  // the 12-byte header of the oldest files
    std::uint32_t colorsUsed = 0;
};

// The info header's size, picture size, planes, depth and compression.
bool ReadInfoHeader(const BmpStart& start, InfoHeader& info, BmpLayout& layout, std::string& why) {
    const std::uint8_t* data = start.data;
    const std::size_t size = start.available;
    if (size < kFileHeaderSize + 4) {
        return Fail(why, "the file ends inside its headers");
    }
    const std::uint32_t headerSize = Le32(data + kFileHeaderSize);
    if (!IsDefinedHeaderSize(headerSize)) {
        return Fail(why, "the info header size " + std::to_string(headerSize) +
                             " is not one the BMP format defines");
    }
    if (size < kFileHeaderSize + headerSize) {
        return Fail(why, "the file ends inside its headers");
    }
    const std::uint8_t* header = data + kFileHeaderSize;
    const bool core = headerSize == kCoreHeaderSize;
    info.at = header;
    info.size = headerSize;
    info.core = core;
    std::int64_t width, height;
    std::uint16_t planes;
    if (core) {
        width = Le16(header + 4);
        height = Le16(header + 6);
        planes = Le16(header + 8);
        layout.bits = Le16(header + 10);
    } else {
        width = static_cast<std::int32_t>(Le32(header + 4));
        height = static_cast<std::int32_t>(Le32(header + 8));
        planes = Le16(header + 12);
        layout.bits = Le16(header + 14);
        layout.compression = Le32(header + 16);
        info.colorsUsed = Le32(header + 32);
    }
    if (planes != 1) {
        return Fail(why, "the plane count is " + std::to_string(planes) + ", not 1");
    }
    const int bits = layout.bits;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 &&
        bits != 32) {
        return Fail(why, std::to_string(bits) + " bits per pixel is not a BMP depth");
    }
    if (width <= 0) {
        return Fail(why, "the width " + std::to_string(width) + " is not positive");
    }
    if (height == 0 || height == INT32_MIN) {
        return Fail(why, "the height " + std::to_string(height) + " is out of range");
    }
    layout.topDown = height < 0;
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    return PictureSizeAllowed(layout.width, layout.height, why);
}

// The compression method, and the depth it needs.
bool CheckCompression(BmpLayout& layout, std::string& why) {
    const int bits = layout.bits;
    switch (layout.compression) {
        case kUncompressed:
            break;
        case kRle8:
        case kRle4: {
            const int wanted = layout.compression == kRle8 ? 8 : 4;
            if (bits != wanted) {
                return Fail(why, "RLE" + std::to_string(wanted) + " compression needs " +
                                     std::to_string(wanted) + " bits per pixel, not " +
                                     std::to_string(bits));
            }
            if (layout.topDown) {
                return Fail(why, "a top-down picture cannot be RLE compressed");
            }
            break;
        }
        case kBitFields:
        case kAlphaBitFields:
            if (bits != 16 && bits != 32) {
                return Fail(why,
                            "bit fields need 16 or 32 bits per pixel, not " + std::to_string(bits));
            }
            layout.bitFields = true;
            break;
        case kEmbeddedJpeg:
        case kEmbeddedPng:
            return Fail(why, "BMP files holding a JPEG or PNG picture are not supported");
        default:
            return Fail(why, "the compression method " + std::to_string(layout.compression) +
                                 " is unknown");
    }
    return true;
}

// The bit masks an info header holds itself, from its byte 40 on: the
// 52-byte header has the three colour masks, the longer ones the alpha mask
// too. The 40-byte header holds none; they follow it.
struct MasksInHeader {
    std::uint32_t headerSize;
    int count;
};
constexpr MasksInHeader kMasksInHeader[] = {{40, 0}, {52, 3}, {56, 4}, {108, 4}, {124, 4}};

int MaskCountInHeader(std::uint32_t headerSize) {
    for (const MasksInHeader& entry : kMasksInHeader) {
        if (entry.headerSize == headerSize) {
            return entry.count;
        }
    }
    return 0;
}

// The colour channels: the bit masks of a bit-field picture, the fixed ones
// otherwise. Moves `headersEnd` past masks stored after a 40-byte header.
bool ReadMasks(const InfoHeader& info, std::size_t size, BmpLayout& layout, std::size_t& headersEnd,
               std::string& why) {
    const int bits = layout.bits;
    // A mask the file does not store is zero.
    std::uint32_t masks[4] = {0, 0, 0, 0};
    if (layout.bitFields) {
        int count = MaskCountInHeader(info.size);
        const std::uint8_t* at = info.at + 40;
        if (count == 0) {
            count = layout.compression == kAlphaBitFields ? 4 : 3;
            headersEnd += 4 * static_cast<std::size_t>(count);
            if (size < headersEnd) {
                return Fail(why, "the file ends inside its bit masks");
            }
        }
        for (int i = 0; i < count; ++i) {
            masks[i] = Le32(at + 4 * i);
        }
        if (!CheckMasks(masks, bits, why)) {
            return false;
        }
    } else if (bits == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    layout.red = Channel(masks[0]);
    layout.green = Channel(masks[1]);
    layout.blue = Channel(masks[2]);
    return true;
}

bool ReadPixelOffset(const BmpStart& start, std::size_t headersEnd, BmpLayout& layout,
                     std::string& why) {
    const std::size_t size = start.fileSize;
    const std::uint32_t pixelOffset = Le32(start.data + 10);
    if (pixelOffset < headersEnd) {
        return Fail(why, "the pixel data offset " + std::to_string(pixelOffset) +
                             " lies inside the headers, which end at " +
                             std::to_string(headersEnd));
    }
    if (pixelOffset > size) {
        return Fail(why, "the pixel data offset " + std::to_string(pixelOffset) +
                             " is past the end of the file (" + std::to_string(size) + " bytes)");
    }
    layout.pixelOffset = pixelOffset;
    return true;
}

// The palette lies between the headers and the pixels; some writers store
// fewer entries than the depth allows, so the pixel offset caps it.
bool ReadPalette(const BmpStart& start, const InfoHeader& info, std::size_t headersEnd,
                 BmpLayout& layout, std::string& why) {
    const int bits = layout.bits;
    const std::uint32_t colorsUsed = info.colorsUsed;
    const bool core = info.core;
    const std::size_t pixelOffset = layout.pixelOffset;
    if (bits <= 8) {
        if (colorsUsed > 256) {
            return Fail(why, "the header claims " + std::to_string(colorsUsed) +
                                 " colours; a palette holds at most 256");
        }
        const std::uint32_t full = std::uint32_t{1} << bits;
        std::uint32_t count = colorsUsed != 0 && colorsUsed < full ? colorsUsed : full;
        layout.paletteEntrySize = core ? 3 : 4;
        const std::size_t end = std::min(pixelOffset, start.available);
        const std::size_t room =
            end > headersEnd ? (end - headersEnd) / layout.paletteEntrySize : 0;
        if (room < count) {
            count = static_cast<std::uint32_t>(room);
        }
        if (count == 0) {
            return Fail(why, "the file has no palette");
        }
        layout.palette = start.data + headersEnd;
        layout.paletteCount = count;
    }
    return true;
}

// Reads the file header, the info header, the bit masks and the palette, and
// checks everything the pixel decoding relies on.
bool ParseHeaders(const BmpStart& start, BmpLayout& layout, std::string& why) {
    InfoHeader info;
    if (!ReadInfoHeader(start, info, layout, why) || !CheckCompression(layout, why)) {
        return false;
    }
    std::size_t headersEnd = kFileHeaderSize + info.size;
    return ReadMasks(info, start.available, layout, headersEnd, why) &&
           ReadPixelOffset(start, headersEnd, layout, why) &&
           ReadPalette(start, info, headersEnd, layout, why);
}

void PutColour(std::uint8_t* pixel, const std::uint8_t* bgr) {
    pixel[0] = bgr[0];
    pixel[1] = bgr[1];
    pixel[2] = bgr[2];
    pixel[3] = 255;
}

std::string PaletteError(const BmpLayout& layout, std::uint32_t index, std::int64_t x,
                         std::int64_t y) {
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") uses colour " +
           std::to_string(index) + " but the palette has " + std::to_string(layout.paletteCount) +
           " colours";
}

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

bool DecodeUncompressed(const std::uint8_t* data, std::size_t size, const BmpLayout& layout,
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
bool StreamUncompressed(InputFile& file, std::size_t fileSize, const BmpLayout& layout,
                        Bitmap& bitmap, std::string& why) {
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

// RLE8 and RLE4. Rows are counted from the bottom as the file stores them.
// Pixels that deltas and early line ends skip keep colour 0 of the palette.
class RleDecoder {
  public:
    // Without rows the decoder only checks the data.
    RleDecoder(const BmpLayout& layout, std::uint8_t* const* rows, std::string& why)
        : m_layout(layout), m_rows(rows), m_why(why) {}

    bool Decode(const std::uint8_t* in, std::size_t size) {
        FillWithColourZero();
        const bool rle8 = m_layout.compression == kRle8;
        std::size_t p = 0;
        for (;;) {
            if (p > size || size - p < 2) {
                if (m_y >= m_layout.height) {
                    return true;  // every row is there; only the end code is missing
                }
                return Fail(m_why, "the RLE data ends at row " + std::to_string(m_y + 1) + " of " +
                                       std::to_string(m_layout.height));
            }
            const std::uint8_t count = in[p];
            const std::uint8_t code = in[p + 1];
            p += 2;
            if (count > 0) {
                if (!StartRun(count)) {
                    return false;
                }
                for (int i = 0; i < count; ++i) {
                    const unsigned index = rle8 ? code : (i % 2 == 0 ? code >> 4 : code & 15);
                    if (!Put(index)) {
                        return false;
                    }
                }
            } else if (code == 0) {  // end of line
                m_x = 0;
                ++m_y;
            } else if (code == 1) {  // end of bitmap
                return true;
            } else if (code == 2) {  // delta
                if (size - p < 2) {
                    return Fail(m_why, "the file ends inside an RLE delta");
                }
                const std::int64_t x = m_x + in[p];
                const std::int64_t y = m_y + in[p + 1];
                p += 2;
                if (y >= m_layout.height || x > m_layout.width) {
                    return Fail(
                        m_why, "an RLE delta moves past the " +
                                   std::string(y >= m_layout.height ? "last row" : "end of a row"));
                }
                m_x = x;
                m_y = y;
            } else {  // absolute run of `code` pixels, padded to a 16-bit boundary
                const std::size_t bytes = rle8 ? code : (code + 1u) / 2;
                if (size - p < bytes) {
                    return Fail(m_why, "the file ends inside an RLE run");
                }
                if (!StartRun(code)) {
                    return false;
                }
                for (int i = 0; i < code; ++i) {
                    const std::uint8_t byte = in[p + (rle8 ? i : i / 2)];
                    const unsigned index = rle8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 15);
                    if (!Put(index)) {
                        return false;
                    }
                }
                p += bytes + (bytes & 1);
            }
        }
    }

  private:
    void FillWithColourZero() {
        if (!m_rows) {
            return;
        }
        for (std::int64_t y = 0; y < m_layout.height; ++y) {
            for (std::int64_t x = 0; x < m_layout.width; ++x) {
                PutColour(m_rows[y] + 4 * x, m_layout.palette);
            }
        }
    }

    bool StartRun(int count) {
        if (m_y >= m_layout.height) {
            return Fail(m_why, "the RLE data goes on past the last row");
        }
        if (m_x + count > m_layout.width) {
            return Fail(m_why, "an RLE run of " + std::to_string(count) + " pixels at column " +
                                   std::to_string(m_x) + " goes past the end of its row");
        }
        return true;
    }

    bool Put(unsigned index) {
        const std::int64_t pictureRow = m_layout.height - 1 - m_y;
        if (index >= m_layout.paletteCount) {
            return Fail(m_why, PaletteError(m_layout, index, m_x, pictureRow));
        }
        if (m_rows) {
            PutColour(m_rows[pictureRow] + 4 * m_x,
                      m_layout.palette + m_layout.paletteEntrySize * index);
        }
        ++m_x;
        return true;
    }

    const BmpLayout& m_layout;
    std::uint8_t* const* m_rows;
    std::string& m_why;
    std::int64_t m_x = 0;
    std::int64_t m_y = 0;
};

}  // namespace

bool ReadBmp(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why) {
    if (!IsBmpFile(data, size)) {
        return Fail(why, "not a BMP file");
    }
    BmpLayout layout;
    if (!ParseHeaders({data, size, size}, layout, why)) {
        return false;
    }
    if (layout.compression == kRle8 || layout.compression == kRle4) {
        // The whole stream is checked before the picture is made and filled,
        // so a few bytes that claim a huge picture cost neither memory nor time.
        const std::uint8_t* in = data + layout.pixelOffset;
        const std::size_t inSize = size - layout.pixelOffset;
        if (!RleDecoder(layout, nullptr, why).Decode(in, inSize)) {
            return false;
        }
        if (!bitmap.TryCreate(static_cast<int>(layout.width), static_cast<int>(layout.height), 32,
                              false, why)) {
            return false;
        }
        return RleDecoder(layout, bitmap.GetRowTable(), why).Decode(in, inSize);
    }
    return DecodeUncompressed(data, size, layout, bitmap, why);
}

bool ReadBmpFile(InputFile& file, FileBytes& start, Bitmap& bitmap, std::string& why) {
    if (!IsBmpFile(start.data(), start.size())) {
        return Fail(why, "not a BMP file");
    }
    const std::size_t fileSize =
        std::max<std::size_t>(start.size(), static_cast<std::size_t>(file.SizeWhenOpened()));
    BmpLayout layout;
    if (!ParseHeaders({start.data(), start.size(), fileSize}, layout, why)) {
        return false;
    }
    if (layout.compression == kRle8 || layout.compression == kRle4) {
        // Compressed rows are checked whole before the picture is made.
        return file.ReadRest(start, kMaxInputFileBytes, why) &&
               ReadBmp(start.data(), start.size(), bitmap, why);
    }
    return StreamUncompressed(file, fileSize, layout, bitmap, why);
}

bool EncodeBmp(const Bitmap& bitmap, FileBytes& file, std::string&) {
    file = bitmap.EncodeBmp24();
    return true;
}

}  // namespace vellum
