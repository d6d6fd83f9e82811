// SPDX-License-Identifier: MIT
// TGA pictures: colour-mapped (8-bit indices into a map of 15, 16, 24 or 32
// bits), true colour of 15, 16, 24 or 32 bits, and 8-bit grey, each plain or
// run-length coded, with either row order and either column order.
//
// A 32-bit picture whose descriptor claims 8 alpha bits carries an alpha
// channel: its fourth byte is kept and the picture has alpha. Every other
// picture gets 255 in its fourth byte.
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/little_endian.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/picture_limits.h"

namespace {

// Byte 0 of these 18 bytes gives the length of an image ID that follows them, so pixel data never
// starts before byte 18.
constexpr std::size_t kHeaderSize = 18;

// Byte 2 of the header ORs the run-length flag into one of the three types, so 9, 10 and 11 are
// the run-length forms of 1, 2 and 3; ParseHeader splits them apart.
enum ImageType {
    kColourMapped = 1,
    kTrueColour = 2,
    kGrey = 3,
    kRunLengthFlag = 8,
};

// One stored pixel of 15, 16, 24 or 32 bits as blue, green, red, alpha.
void DecodeColour(const std::uint8_t* in, int bits, bool keepAlpha, std::uint8_t* out) {
    // A 15- or 16-bit pixel is a little-endian word holding blue, green and red in five bits each,
    // from the low bits up; the top bit is ignored and alpha is always 255.
    if (bits <= 16) {
        const unsigned v = Le16(in);
        auto scale = [](unsigned five) {
            // Widens 0..31 to 0..255 with rounding: 31 gives (7905 + 15) / 31 = 255, and 16 gives
            // 4095 / 31 = 132.
            return static_cast<std::uint8_t>((five * 255 + 15) / 31);
        };
        out[0] = scale(v & 31);
        out[1] = scale((v >> 5) & 31);
        out[2] = scale((v >> 10) & 31);
        out[3] = 255;
        return;
    }
    // 24- and 32-bit pixels are already stored blue, green, red, so they are copied as they are.
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    out[3] = bits == 32 && keepAlpha ? in[3] : 255;
}

struct TgaLayout {
    int type = 0;  // without the run-length flag
    bool runLength = false;
    int width = 0;
    int height = 0;
    int bits = 0;
    // Bytes a stored pixel takes: 15 bits round up to 2, and 24 bits give 3.
    std::size_t pixelBytes = 0;
    bool keepAlpha = false;
    bool topDown = false;
    bool rightToLeft = false;
    // The colour map, already decoded to blue, green, red, alpha.
    std::vector<std::uint8_t> map;
    // Colour index of map entry 0: a pixel's index minus this value selects the entry.
    unsigned mapFirst = 0;
};

// Counts pixels in file order (m_x, m_y) and turns each count into a bitmap position using the
// layout's row and column order; it keeps references to the layout and to `why`, so both must
// outlive it.
class PixelWriter {
  public:
    PixelWriter(const TgaLayout& layout, Bitmap& bitmap, std::string& why)
        : m_layout(layout), m_rows(bitmap.GetRowTable()), m_why(why) {}

    // Decodes the stored pixel `in` into the next place in file order.
    bool Put(const std::uint8_t* in) {
        // With a width of 4, file column 0 lands at x 3 when rightToLeft; by default file row 0 is
        // the picture's bottom row, height - 1.
        const int x = m_layout.rightToLeft ? m_layout.width - 1 - m_x : m_x;
        const int y = m_layout.topDown ? m_y : m_layout.height - 1 - m_y;
        std::uint8_t* out = m_rows[y] + 4 * x;
        if (m_layout.type == kColourMapped) {
            const unsigned entry = in[0];
            // With mapFirst 16 and a map of 4 entries, only 16..19 pass; the first test also keeps
            // the unsigned subtraction in the second from wrapping.
            if (entry < m_layout.mapFirst || entry - m_layout.mapFirst >= m_layout.map.size() / 4) {
                return Fail(m_why, "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                       ") uses colour " + std::to_string(entry) +
                                       ", which the colour map does not hold");
            }
            const std::uint8_t* colour = &m_layout.map[4 * (entry - m_layout.mapFirst)];
            std::copy(colour, colour + 4, out);
        } else if (m_layout.type == kGrey) {
            out[0] = out[1] = out[2] = in[0];
            out[3] = 255;
        } else {
            DecodeColour(in, m_layout.bits, m_layout.keepAlpha, out);
        }
        // ReadTga calls Put at most width × height times, so m_y never reaches the height before a
        // call.
        if (++m_x == m_layout.width) {
            m_x = 0;
            ++m_y;
        }
        return true;
    }

    // Whole rows written so far; it is used only in "file ends" messages.
    int RowsDone() const { return m_y; }

  private:
    const TgaLayout& m_layout;
    std::uint8_t* const* m_rows;
    std::string& m_why;
    int m_x = 0;
    int m_y = 0;
};

// Checks the type and depth against each other and against the size limits, decodes any colour
// map, and leaves `at` on the first byte of pixel data.
bool ParseHeader(const std::uint8_t* data, std::size_t size, TgaLayout& layout, std::size_t& at,
                 std::string& why) {
    if (size < kHeaderSize) {
        return Fail(why, "the file ends inside its 18-byte header");
    }
    const int mapType = data[1];
    // Byte 2 holding 10, for example, gives type 2 with runLength set.
    layout.type = data[2] & ~kRunLengthFlag;
    layout.runLength = (data[2] & kRunLengthFlag) != 0;
    const unsigned mapFirst = Le16(data + 3), mapLength = Le16(data + 5);
    const int mapBits = data[7];
    layout.width = Le16(data + 12);
    layout.height = Le16(data + 14);
    layout.bits = data[16];
    const int descriptor = data[17];
    // Descriptor bit 5 means rows run top down, bit 4 means columns run right to left, and the low
    // four bits count alpha bits per pixel.
    layout.topDown = (descriptor & 0x20) != 0;
    layout.rightToLeft = (descriptor & 0x10) != 0;
    layout.keepAlpha = (descriptor & 0x0F) == 8;

    const bool depthFits = (layout.type == kColourMapped && layout.bits == 8) ||
                           (layout.type == kGrey && layout.bits == 8) ||
                           (layout.type == kTrueColour && (layout.bits == 15 || layout.bits == 16 ||
                                                           layout.bits == 24 || layout.bits == 32));
    // The type is tested before depthFits is used, so an unknown type gets its own message.
    if (layout.type != kColourMapped && layout.type != kTrueColour && layout.type != kGrey) {
        return Fail(why, "the image type " + std::to_string(data[2]) + " is not one I read");
    }
    if (!depthFits) {
        return Fail(why, std::to_string(layout.bits) + " bits a pixel do not fit image type " +
                             std::to_string(data[2]));
    }
    if (!PictureSizeAllowed(layout.width, layout.height, why)) {
        return false;
    }
    layout.pixelBytes = (layout.bits + 7) / 8;

    // The image ID can run up to 255 bytes; whether it fits in the file is checked only in the
    // colour-map test or at the end.
    at = kHeaderSize + data[0];  // the image ID
    if (mapType == 1) {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) {
            return Fail(why, "colour map entries of " + std::to_string(mapBits) +
                                 " bits are not supported");
        }
        const std::size_t entryBytes = (mapBits + 7) / 8;
        // The `at > size` test comes first so that `size - at` cannot wrap; dividing rather than
        // multiplying keeps a large mapLength from overflowing.
        if (at > size || (size - at) / entryBytes < mapLength) {
            return Fail(why, "the file ends inside its colour map");
        }
        // A map in a picture that is not colour-mapped is skipped over without being decoded.
        if (layout.type == kColourMapped) {
            layout.map.resize(4 * std::size_t{mapLength});
            for (unsigned i = 0; i < mapLength; ++i) {
                // Map entries are decoded with keepAlpha false, so even 32-bit entries get alpha
                // 255.
                DecodeColour(data + at + entryBytes * i, mapBits, false, &layout.map[4 * i]);
            }
            layout.mapFirst = mapFirst;
        }
        at += entryBytes * mapLength;
    } else if (mapType != 0) {
        return Fail(why, "the colour map type " + std::to_string(mapType) + " is unknown");
    }
    // A colour-mapped picture with map type 0, or with a map of length 0, stops here.
    if (layout.type == kColourMapped && layout.map.empty()) {
        return Fail(why, "the file has no colour map");
    }
    if (at > size) {
        return Fail(why, "the file ends inside its image ID");
    }
    return true;
}

std::string EndsAfter(int rows, int height) {
    return "the file ends after " + std::to_string(rows) + " of " + std::to_string(height) +
           " rows";
}

}  // namespace

bool ReadTga(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why) {
    TgaLayout layout;
    std::size_t at = 0;
    if (!ParseHeader(data, size, layout, at, why)) {
        return false;
    }
    // Both sides come from 16-bit fields, so the product is at most 65535², which fits even in a
    // 32-bit size_t.
    const std::size_t pixels =
        std::size_t{static_cast<unsigned>(layout.width)} * static_cast<unsigned>(layout.height);
    const std::size_t available = size - at;
    // A run packet costs at least 1 + pixelBytes bytes for up to 128 pixels,
    // so a short file cannot make us allocate a huge picture.
    const std::size_t mostPixels = layout.runLength ? available / (1 + layout.pixelBytes) * 128
                                                    : available / layout.pixelBytes;
    // For run-length 24-bit data, 1000 available bytes allow at most 1000 / 4 × 128 = 32000
    // pixels, so a larger picture is refused before any allocation.
    if (mostPixels < pixels) {
        // For uncompressed data of width 100 at 3 bytes a pixel, 1500 bytes hold 500 pixels, which
        // is 5 rows.
        const std::size_t rowsThere = mostPixels / static_cast<unsigned>(layout.width);
        return Fail(why, layout.runLength
                             ? "the file is too short for " + std::to_string(layout.width) + " x " +
                                   std::to_string(layout.height) + " pixels"
                             : EndsAfter(static_cast<int>(rowsThere), layout.height));
    }

    // The picture has alpha only under the same condition under which DecodeColour keeps the
    // fourth byte, so colour-mapped and 24-bit pictures are opaque.
    if (!bitmap.TryCreate(layout.width, layout.height, 32, layout.keepAlpha && layout.bits == 32,
                          why)) {
        return false;
    }
    PixelWriter writer(layout, bitmap, why);
    const std::uint8_t* in = data + at;
    const std::uint8_t* end = data + size;
    std::size_t done = 0;
    while (done < pixels) {
        std::size_t count = 1;
        bool repeat = false;
        if (layout.runLength) {
            if (in == end) {
                return Fail(why, EndsAfter(writer.RowsDone(), layout.height));
            }
            // The high bit marks a run and the low seven bits hold count - 1: 0x83 repeats one
            // pixel 4 times, and 0x03 is followed by 4 separate pixels.
            repeat = (*in & 0x80) != 0;
            count = (*in & 0x7F) + 1u;
            ++in;
            if (count > pixels - done) {  // a packet may cross rows, not the picture's end
                return Fail(why, "a run-length packet goes past the last pixel");
            }
        }
        // A run packet stores one pixel; a raw packet stores `count` of them.
        const std::size_t bytes = (repeat ? 1 : count) * layout.pixelBytes;
        if (static_cast<std::size_t>(end - in) < bytes) {
            return Fail(why, EndsAfter(writer.RowsDone(), layout.height));
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (!writer.Put(repeat ? in : in + i * layout.pixelBytes)) {
                return false;
            }
        }
        in += bytes;
        done += count;
    }
    // Any bytes after the last pixel are ignored.
    return true;
}
