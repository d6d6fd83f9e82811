// SPDX-License-Identifier: MIT
// RLE8 and RLE4 data of a BMP file.
#include <cstdint>
#include <string>

#include "core/picture/codecs/bmp_layout.h"
#include "core/picture/codecs/codec.h"

namespace vellum {

namespace {

// RLE8 and RLE4. Rows are counted from the bottom as the file stores them.
// Pixels that deltas and early line ends skip keep colour 0 of the palette.
class RleDecoder {
  public:
    // Without rows the decoder only checks the data.
    RleDecoder(const BmpLayout& layout, std::uint8_t* const* rows, std::string& why)
        : m_layout(layout), m_rows(rows), m_why(why) {}

    // Reads the stream two bytes at a time: a nonzero first byte repeats the second as a run, a
    // zero first byte picks an escape. Without rows every check still runs, so a check pass and a
    // following decode pass fail at the same place or not at all.
    bool Decode(const std::uint8_t* in, std::size_t size) {
        FillWithColourZero();
        const bool rle8 = m_layout.compression == kRle8;
        std::size_t p = 0;
        for (;;) {
            // p > size is tested first so size - p cannot wrap when an absolute run's pad byte has
            // moved p one past the end.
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
                    // In RLE4 the second byte holds two indices used in turn, high nibble first:
                    // count 5 with code 0x12 gives 1, 2, 1, 2, 1.
                    const unsigned index = rle8 ? code : (i % 2 == 0 ? code >> 4 : code & 15);
                    if (!Put(index)) {
                        return false;
                    }
                }
            } else if (code == 0) {  // end of line
                // m_y may reach the height here; only a later run fails, in StartRun.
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
                // x equal to the width passes, leaving the cursor just after the row's last pixel.
                if (y >= m_layout.height || x > m_layout.width) {
                    return Fail(
                        m_why, "an RLE delta moves past the " +
                                   std::string(y >= m_layout.height ? "last row" : "end of a row"));
                }
                m_x = x;
                m_y = y;
            } else {  // absolute run of `code` pixels, padded to a 16-bit boundary
                // Absolute runs hold 3 to 255 pixels, as counts 0, 1 and 2 are the escapes above;
                // RLE4 packs two a byte, so 5 pixels take 3 bytes.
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
                // Skips the pad byte an odd byte count leaves: 3 bytes advance p by 4.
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
        // A run of 3 at column 7 in a 10-pixel row just fits; at column 8 it fails.
        if (m_x + count > m_layout.width) {
            return Fail(m_why, "an RLE run of " + std::to_string(count) + " pixels at column " +
                                   std::to_string(m_x) + " goes past the end of its row");
        }
        return true;
    }

    bool Put(unsigned index) {
        // Rows are counted from the bottom: with a height of 10, stored row 0 lands in picture row
        // 9.
        const std::int64_t pictureRow = m_layout.height - 1 - m_y;
        // Checked even without rows, so the check pass refuses a bad index before the picture
        // exists.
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

bool DecodeBmpRle(const BmpLayout& layout, const std::uint8_t* in, std::size_t size,
                  std::uint8_t* const* rows, std::string& why) {
    return RleDecoder(layout, rows, why).Decode(in, size);
}

}  // namespace vellum
