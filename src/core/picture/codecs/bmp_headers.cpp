// SPDX-License-Identifier: MIT
// The BMP headers: the file header, the OS/2 and Windows info headers, the
// bit masks and the palette, checked before any pixel is decoded.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "core/common/little_endian.h"
#include "core/picture/codecs/bmp_layout.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/picture_limits.h"

namespace vellum {

namespace {

// The file header's fixed size; the info header starts right after it, at byte 14.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;

// Spells a value as 0x and exactly eight upper-case hex digits, most significant first, so the
// mask 0x7C00 reads 0x00007C00 in a reason.
std::string Hex(std::uint32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += digits[(value >> shift) & 15];
    }
    return text;
}

// Only header sizes whose field layout the reader knows pass; any other size is refused before a
// field past the size is read.
bool IsDefinedHeaderSize(std::uint32_t size) {
    return size == kCoreHeaderSize || size == 40 || size == 52 || size == 56 || size == 108 ||
           size == 124;
}

// Index 3 is the alpha mask: it is never turned into a channel, but it still has to fit a 16-bit
// pixel, be one run and not overlap the colour masks. One zero colour mask passes; only all three
// at zero fail.
bool CheckMasks(const std::uint32_t masks[4], int bits, std::string& why) {
    if ((masks[0] | masks[1] | masks[2]) == 0) {
        return Fail(why, "the colour bit masks are all zero");
    }
    for (int i = 0; i < 4; ++i) {
        if (bits == 16 && masks[i] > 0xFFFF) {
            return Fail(why, "the bit mask " + Hex(masks[i]) + " is wider than a 16-bit pixel");
        }
        // Shifting a mask down to bit 0 turns one run into 2^k - 1, which adding 1 clears
        // completely: 0x7C00 gives 0x1F, and 0x1F & 0x20 is 0, while 0x0500 gives 5, and 5 & 6 is
        // 4, so it fails. A zero mask is not shifted, since countr_zero would give 32.
        const std::uint32_t shifted = masks[i] ? masks[i] >> std::countr_zero(masks[i]) : 0;
        if ((shifted & (shifted + 1)) != 0) {
            return Fail(why, "the bit mask " + Hex(masks[i]) + " is not one run of bits");
        }
        // Each pair is compared once, j only running past i.
        for (int j = i + 1; j < 4; ++j) {
            if (masks[i] & masks[j]) {
                return Fail(
                    why, "the bit masks " + Hex(masks[i]) + " and " + Hex(masks[j]) + " overlap");
            }
        }
    }
    return true;
}

// What the info header says beyond the layout, for the later steps.
struct InfoHeader {
    // Points into the caller's bytes at the start of the info header; masks stored inside longer
    // headers are read from here.
    const std::uint8_t* at = nullptr;
    std::uint32_t size = 0;
    bool core = false;  // the 12-byte header of the oldest files
    // Stays zero for the core header, which has no such field; zero is later read as a full
    // palette.
    std::uint32_t colorsUsed = 0;
};

// The info header's size, picture size, planes, depth and compression.
bool ReadInfoHeader(const BmpStart& start, InfoHeader& info, BmpLayout& layout, std::string& why) {
    const std::uint8_t* data = start.data;
    const std::size_t size = start.available;
    // The 14-byte file header and the 4-byte size field must be at hand before the size can be
    // read.
    if (size < kFileHeaderSize + 4) {
        return Fail(why, "the file ends inside its headers");
    }
    const std::uint32_t headerSize = Le32(data + kFileHeaderSize);
    if (!IsDefinedHeaderSize(headerSize)) {
        return Fail(why, "the info header size " + std::to_string(headerSize) +
                             " is not one the BMP format defines");
    }
    // Every field read below lies inside a header of the size just checked.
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
    // The core header stores width and height as unsigned 16-bit values, so its picture is never
    // top-down, and it leaves the compression at its uncompressed default.
    if (core) {
        width = Le16(header + 4);
        height = Le16(header + 6);
        planes = Le16(header + 8);
        layout.bits = Le16(header + 10);
    } else {
        // Windows headers store a signed width and height; a negative height marks rows stored top
        // to bottom.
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
    // The height is made positive here, -100 giving 100 with topDown set, so later steps look only
    // at topDown for the row order.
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
            // The RLE decoder counts rows from the bottom only, so a top-down order could not be
            // honoured.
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
            // Set only here; ReadMasks then reads the masks from the file, and 32-bit rows are
            // decoded through them.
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
    // Reached for the 12-byte header, which never has bit fields since its compression stays
    // uncompressed.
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
        // Masks after a 40-byte header: three, or four for the alpha bit-field method, checked
        // against the bytes at hand before they are read; headersEnd goes from 54 to 66 or 70.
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
        // Without bit fields, 16-bit pixels use the fixed 5-5-5 layout: 0x7C00 gives shift 10 and
        // width 5, so a stored red of 31 becomes 255.
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    // Only the colour channels are kept; the alpha mask goes no further than the checks.
    layout.red = BmpChannel(masks[0]);
    layout.green = BmpChannel(masks[1]);
    layout.blue = BmpChannel(masks[2]);
    return true;
}

bool ReadPixelOffset(const BmpStart& start, std::size_t headersEnd, BmpLayout& layout,
                     std::string& why) {
    // Checked against the whole file's size, not the bytes at hand, as a file read from disk holds
    // only its start in memory.
    const std::size_t size = start.fileSize;
    // The pixel offset sits at byte 10, inside the 18 bytes ReadInfoHeader already required.
    const std::uint32_t pixelOffset = Le32(start.data + 10);
    // headersEnd includes masks stored after a 40-byte header, so the pixels never overlap any
    // header bytes.
    if (pixelOffset < headersEnd) {
        return Fail(why, "the pixel data offset " + std::to_string(pixelOffset) +
                             " lies inside the headers, which end at " +
                             std::to_string(headersEnd));
    }
    // An offset equal to the file size passes here; the row or RLE step then finds no pixel data.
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
        // A palette depth allows 1 << bits colours; a colours-used value of zero, or one not below
        // that, means the full count: 8 bits with 0 gives 256, with 16 gives 16.
        const std::uint32_t full = std::uint32_t{1} << bits;
        std::uint32_t count = colorsUsed != 0 && colorsUsed < full ? colorsUsed : full;
        layout.paletteEntrySize = core ? 3 : 4;
        // Entries are counted only up to the pixel offset and the bytes at hand: with headers
        // ending at 54 and pixels at 118, four-byte entries leave room for 16.
        const std::size_t end = std::min(pixelOffset, start.available);
        const std::size_t room =
            end > headersEnd ? (end - headersEnd) / layout.paletteEntrySize : 0;
        if (room < count) {
            count = static_cast<std::uint32_t>(room);
        }
        // At least one entry must remain, as the RLE decoder fills skipped pixels with entry 0.
        if (count == 0) {
            return Fail(why, "the file has no palette");
        }
        // Points into the caller's bytes, which must outlive the decoding that reads colours
        // through it.
        layout.palette = start.data + headersEnd;
        layout.paletteCount = count;
    }
    return true;
}

}  // namespace

// The steps run in the order each needs: depth and row order before the compression check, masks
// before the pixel offset since masks after a 40-byte header move headersEnd, and the offset
// before the palette, which it caps.
bool ParseBmpHeaders(const BmpStart& start, BmpLayout& layout, std::string& why) {
    InfoHeader info;
    if (!ReadInfoHeader(start, info, layout, why) || !CheckCompression(layout, why)) {
        return false;
    }
    std::size_t headersEnd = kFileHeaderSize + info.size;
    return ReadMasks(info, start.available, layout, headersEnd, why) &&
           ReadPixelOffset(start, headersEnd, layout, why) &&
           ReadPalette(start, info, headersEnd, layout, why);
}

}  // namespace vellum
