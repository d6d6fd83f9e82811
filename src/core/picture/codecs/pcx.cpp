// SPDX-License-Identifier: MIT
// PCX files, read by hand: 1 bit in one plane (black and white), 1 bit in 2,
// 3 or 4 planes, 2 or 4 bits in one plane (the 16-colour header palette),
// 8 bits with the 256-colour palette at the end of the file, and 8 bits in 3
// or 4 planes (red, green, blue; a fourth plane is not used). Every picture
// gets 255 in its fourth byte.
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/little_endian.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/signatures.h"
#include "core/picture/picture_limits.h"

namespace {

// The header always takes 128 bytes, and the run-length data starts right after it.
constexpr std::size_t kHeaderSize = 128;
// The 16-entry header palette starts at byte 16 and takes 48 bytes.
constexpr std::size_t kHeaderPalette = 16;    // 16 entries of red, green, blue
constexpr std::size_t kEndPaletteSize = 768;  // 256 entries of red, green, blue
// This byte must come just before the 768-byte palette at the end of an 8-bit single-plane file.
constexpr std::uint8_t kEndPaletteMarker = 0x0C;

// Called only once bits is known to be 1, 2, 4 or 8 and planes 1 to 4, which is why the default
// case stands for 8 bits.
bool IsReadableLayout(int bits, int planes) {
    switch (bits) {
        case 1:
            return true;  // planes 1 to 4
        case 2:
        case 4:
            return planes == 1;
        default:  // 8
            return planes == 1 || planes == 3 || planes == 4;
    }
}

// Expands the run-length coding one scan line at a time. A run may carry on
// into the next line, as the format allows; it never reads past `end`.
class RunDecoder {
  public:
    RunDecoder(const std::uint8_t* begin, const std::uint8_t* end) : m_in(begin), m_end(end) {}

    enum class Result { kFilled, kDataEnded, kRunCutOff };

    // Each call fills the whole line and first uses up any run left over from the last call. A
    // byte with both top bits set is a count (its low 6 bits) followed by the value, so 0xC3 0x7F
    // gives three bytes of 0x7F. Any other byte stands for itself once. A count of 0 leaves
    // m_runLeft at 0, so the loop reads the next code.
    Result Fill(std::vector<std::uint8_t>& line) {
        for (std::uint8_t& byte : line) {
            while (m_runLeft == 0) {
                if (m_in == m_end) {
                    return Result::kDataEnded;
                }
                const std::uint8_t code = *m_in++;
                if ((code & 0xC0) != 0xC0) {
                    m_runValue = code;
                    m_runLeft = 1;
                } else {
                    // The count byte was the last byte, so the value it repeats is missing.
                    if (m_in == m_end) {
                        return Result::kRunCutOff;
                    }
                    m_runValue = *m_in++;
                    m_runLeft = code & 0x3F;
                }
            }
            byte = m_runValue;
            --m_runLeft;
        }
        return Result::kFilled;
    }

  private:
    const std::uint8_t* m_in;
    const std::uint8_t* m_end;
    std::uint8_t m_runValue = 0;
    // What is left of a run once a line is full; the next Fill uses it up first.
    int m_runLeft = 0;
};

// Palette entries and planes are red, green, blue. The bitmap takes blue, green, red, then 255.
void PutRgb(std::uint8_t* pixel, const std::uint8_t* rgb) {
    pixel[0] = rgb[2];
    pixel[1] = rgb[1];
    pixel[2] = rgb[0];
    pixel[3] = 255;
}

struct PcxLayout {
    int width = 0;
    int bits = 0;
    int planes = 0;
    std::size_t bytesPerLine = 0;
    const std::uint8_t* palette = nullptr;  // red, green, blue entries
};

// Turns one decoded scan line (the planes one after the other) into pixels.
void ConvertLine(const PcxLayout& layout, const std::uint8_t* line, std::uint8_t* out) {
    static const std::uint8_t kBlackWhite[] = {0, 0, 0, 255, 255, 255};
    // Plane p starts at byte p x bpl of the decoded line.
    const std::size_t bpl = layout.bytesPerLine;
    for (int x = 0; x < layout.width; ++x, out += 4) {
        // For 8-bit 3- and 4-plane pictures, red, green and blue come from planes 0, 1 and 2 at
        // the same x. The fourth plane is never read.
        if (layout.bits == 8 && layout.planes >= 3) {
            const std::uint8_t rgb[3] = {line[x], line[bpl + x], line[2 * bpl + x]};
            PutRgb(out, rgb);
            continue;
        }
        unsigned index = 0;
        if (layout.bits == 1) {
            for (int plane = 0; plane < layout.planes; ++plane) {
                // Bits count from the most significant bit: x = 10 reads bit 5 of byte 1 in each
                // plane. Plane 0 gives bit 0 of the index, so four planes give 0 to 15, within the
                // header palette.
                const unsigned bit = (line[plane * bpl + x / 8] >> (7 - x % 8)) & 1;
                index |= bit << plane;
            }
        } else {
            // Pixels are packed high bits first. For 2 bits and x = 5, perByte is 4, shift is 8 -
            // 2 x 2 = 4, and index = (line[1] >> 4) & 3. For 8 bits, perByte is 1 and shift is 0,
            // so the whole byte picks one of 256 end-palette entries.
            const int perByte = 8 / layout.bits;
            const int shift = 8 - layout.bits * (1 + x % perByte);
            index = (line[x / perByte] >> shift) & ((1u << layout.bits) - 1);
        }
        // One-bit single-plane pictures ignore the header palette: index 0 is black and 1 is
        // white.
        const std::uint8_t* palette =
            layout.bits == 1 && layout.planes == 1 ? kBlackWhite : layout.palette;
        PutRgb(out, palette + 3 * index);
    }
}

}  // namespace

bool ReadPcx(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why) {
    if (size < kHeaderSize) {
        return Fail(why, "the file ends inside its 128-byte header");
    }
    if (data[0] != kPcxMaker) {
        return Fail(why, "not a PCX file");
    }
    if (data[2] != kPcxRunLengthEncoding) {
        return Fail(
            why, "the encoding " + std::to_string(data[2]) + " is not the run-length coding (1)");
    }
    PcxLayout layout;
    layout.bits = data[3];
    layout.planes = data[65];
    // Offset 3 holds the bits per plane, 65 the plane count, and 66 the bytes in each plane's
    // line.
    layout.bytesPerLine = Le16(data + 66);
    if (layout.bits != 1 && layout.bits != 2 && layout.bits != 4 && layout.bits != 8) {
        return Fail(why, std::to_string(layout.bits) + " bits per plane is not a PCX depth");
    }
    if (layout.planes < 1 || layout.planes > 4) {
        return Fail(why, "the plane count " + std::to_string(layout.planes) + " is not 1 to 4");
    }
    if (!IsReadableLayout(layout.bits, layout.planes)) {
        return Fail(why, std::to_string(layout.bits) + " bits in " + std::to_string(layout.planes) +
                             " planes is not a PCX layout");
    }
    const int xMin = Le16(data + 4), yMin = Le16(data + 6);
    const int xMax = Le16(data + 8), yMax = Le16(data + 10);
    if (xMax < xMin || yMax < yMin) {
        return Fail(why, "the picture window (" + std::to_string(xMin) + ", " +
                             std::to_string(yMin) + ") to (" + std::to_string(xMax) + ", " +
                             std::to_string(yMax) + ") is empty");
    }
    // The window's corners are inclusive, so 0 to 639 gives 640 pixels.
    const std::int64_t width = std::int64_t{xMax} - xMin + 1;
    const std::int64_t height = std::int64_t{yMax} - yMin + 1;
    if (!PictureSizeAllowed(width, height, why)) {
        return false;
    }
    // This keeps ConvertLine inside each plane. For example, 640 pixels of 1 bit need 80 bytes,
    // and at 8 bits the width may not exceed bytesPerLine. A bytesPerLine of 0 always fails here.
    if (static_cast<std::int64_t>(layout.bytesPerLine) * 8 < width * layout.bits) {
        return Fail(why, std::to_string(width) + " pixels of " + std::to_string(layout.bits) +
                             " bits do not fit in " + std::to_string(layout.bytesPerLine) +
                             " bytes a line");
    }
    layout.width = static_cast<int>(width);

    const std::uint8_t* dataEnd = data + size;
    layout.palette = data + kHeaderPalette;
    if (layout.bits == 8 && layout.planes == 1) {
        // The file must hold the header, the marker and the palette: at least 128 + 1 + 768 = 897
        // bytes.
        if (size < kHeaderSize + 1 + kEndPaletteSize) {
            return Fail(why, "the file is shorter than its 256-colour palette");
        }
        if (data[size - kEndPaletteSize - 1] != kEndPaletteMarker) {
            return Fail(why, "the 256-colour palette marker is missing");
        }
        layout.palette = data + size - kEndPaletteSize;
        // The pixel data ends before the marker, so no run reads into the palette.
        dataEnd = layout.palette - 1;
    }

    if (!bitmap.TryCreate(layout.width, static_cast<int>(height), 32, false, why)) {
        return false;
    }
    // Bytes past the width in each plane are decoded but never read.
    std::vector<std::uint8_t> line(layout.bytesPerLine * static_cast<std::size_t>(layout.planes));
    // One decoder serves every row, so a run that crosses from one row into the next carries on.
    RunDecoder decoder(data + kHeaderSize, dataEnd);
    for (int y = 0; y < height; ++y) {
        switch (decoder.Fill(line)) {
            case RunDecoder::Result::kFilled:
                break;
            case RunDecoder::Result::kDataEnded:
                // y counts the rows that were complete.
                return Fail(why, "the file ends after " + std::to_string(y) + " of " +
                                     std::to_string(height) + " rows");
            case RunDecoder::Result::kRunCutOff:
                return Fail(why, "a run crosses the end of the file");
        }
        ConvertLine(layout, line.data(), bitmap.GetRowTable()[y]);
    }
    return true;
}
