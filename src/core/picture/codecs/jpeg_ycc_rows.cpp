// SPDX-License-Identifier: MIT
#include "core/picture/codecs/jpeg_ycc_rows.h"

#include <algorithm>
#include <cstring>

namespace vellum {

namespace {

// The library's fixed-point weights: 16 fraction bits, rounded to nearest.
constexpr std::int32_t kScaleBits = 16;
// For example, 0.299 × 65536 = 19595.26; adding 0.5 and truncating gives 19595.
constexpr std::int32_t Fix(double x) {
    return static_cast<std::int32_t>(x * (1 << kScaleBits) + 0.5);
}
constexpr std::int32_t kHalf = 1 << (kScaleBits - 1);
// Cb and Cr round with a half less one, so 255 never becomes 256.
constexpr std::int32_t kChromaBias = (128 << kScaleBits) + kHalf - 1;

// Pixels are four bytes: blue, green, red, then one that is ignored.
inline void SplitPixel(const std::uint8_t* pixel, std::int32_t& r, std::int32_t& g,
                       std::int32_t& b) {
    b = pixel[0];
    g = pixel[1];
    r = pixel[2];
}

// One picture row to Y and full-size Cb and Cr, `width` pixels.
void ConvertRow(const std::uint8_t* pixels, int width, std::uint8_t* luma, std::uint8_t* cb,
                std::uint8_t* cr) {
    // The luma weights sum to exactly 65536, so white gives (255 × 65536 + 32768) >> 16 = 255. The
    // Cb and Cr weights each sum to 0, so any grey gives kChromaBias >> 16 = 128.
    for (int x = 0; x < width; ++x) {
        std::int32_t r, g, b;
        SplitPixel(pixels + 4 * x, r, g, b);
        luma[x] = static_cast<std::uint8_t>(
            (Fix(0.29900) * r + Fix(0.58700) * g + Fix(0.11400) * b + kHalf) >> kScaleBits);
        cb[x] = static_cast<std::uint8_t>(
            (-Fix(0.16874) * r - Fix(0.33126) * g + Fix(0.50000) * b + kChromaBias) >> kScaleBits);
        cr[x] = static_cast<std::uint8_t>(
            (Fix(0.50000) * r - Fix(0.41869) * g - Fix(0.08131) * b + kChromaBias) >> kScaleBits);
    }
}

// Copies sample used - 1 into columns used to columns - 1: with width 13 and 16 columns, samples
// 13 to 15 become equal to sample 12.
void RepeatLastSample(std::uint8_t* row, std::size_t used, std::size_t columns) {
    std::memset(row + used, row[used - 1], columns - used);
}

// The mean of each 2 x 2 square, rounding up and down in turn so the
// averages carry no bias.
void AverageSquares(const std::uint8_t* top, const std::uint8_t* bottom, std::size_t columns,
                    std::uint8_t* out) {
    // Reads 2 * columns samples from each row, so both rows must hold that many.
    for (std::size_t i = 0; i < columns; ++i) {
        // A square summing to 6 gives 7 >> 2 = 1 in even columns and 8 >> 2 = 2 in odd ones.
        const int bias = 1 + static_cast<int>(i & 1);
        out[i] = static_cast<std::uint8_t>(
            (top[2 * i] + top[2 * i + 1] + bottom[2 * i] + bottom[2 * i + 1] + bias) >> 2);
    }
}

}  // namespace

// A picture of 100 × 33 gives 104 luma columns, 56 chroma columns (half of 100 is 50, rounded up
// to 56) and 3 iMCU rows.
YccLayout YccLayoutFor(int width, int height) {
    YccLayout layout;
    layout.width = width;
    layout.height = height;
    const std::size_t w = static_cast<std::size_t>(width);
    layout.lumaColumns = (w + 7) / 8 * 8;
    layout.chromaColumns = (w + 15) / 16 * 8;
    layout.imcuRows = (height + kLumaRowsPerImcu - 1) / kLumaRowsPerImcu;
    return layout;
}

// Four scratch rows of 2 * chromaColumns samples each.
YccRowConverter::YccRowConverter(const YccLayout& layout, const std::uint8_t* const* rows)
    : m_layout(layout), m_rows(rows), m_fullChroma(4 * 2 * layout.chromaColumns) {}

void YccRowConverter::ConvertRowPair(const std::uint8_t* top, const std::uint8_t* bottom,
                                     std::uint8_t* lumaTop, std::uint8_t* lumaBottom,
                                     std::uint8_t* cb, std::uint8_t* cr) {
    const int width = m_layout.width;
    const std::size_t used = static_cast<std::size_t>(width);
    // Full-size chroma rows are as wide as the averaging reads, twice the chroma columns, which
    // can be more than the width: width 100 gives 112.
    const std::size_t fullColumns = 2 * m_layout.chromaColumns;
    std::uint8_t* cbTop = m_fullChroma.data();
    std::uint8_t* cbBottom = cbTop + fullColumns;
    std::uint8_t* crTop = cbBottom + fullColumns;
    std::uint8_t* crBottom = crTop + fullColumns;
    ConvertRow(top, width, lumaTop, cbTop, crTop);
    ConvertRow(bottom, width, lumaBottom, cbBottom, crBottom);
    // Each plane is padded out to its right edge before the averaging, so the squares at the edge
    // average repeated samples, as the library's do.
    for (std::uint8_t* row : {lumaTop, lumaBottom}) {
        RepeatLastSample(row, used, m_layout.lumaColumns);
    }
    for (std::uint8_t* row : {cbTop, cbBottom, crTop, crBottom}) {
        RepeatLastSample(row, used, fullColumns);
    }
    AverageSquares(cbTop, cbBottom, m_layout.chromaColumns, cb);
    AverageSquares(crTop, crBottom, m_layout.chromaColumns, cr);
}

void YccRowConverter::Convert(int imcuRow, std::uint8_t* const* luma, std::uint8_t* const* cb,
                              std::uint8_t* const* cr) {
    const int firstRow = imcuRow * kLumaRowsPerImcu;
    int pairs = 0;
    // Stops after eight pairs or at the bottom of the picture: with height 37, iMCU row 2 converts
    // the pairs starting at rows 32, 34 and 36, and row 36 is paired with itself.
    for (; pairs < kChromaRowsPerImcu && firstRow + 2 * pairs < m_layout.height; ++pairs) {
        const int top = firstRow + 2 * pairs;
        // An odd last row is paired with itself.
        const int bottom = std::min(top + 1, m_layout.height - 1);
        ConvertRowPair(m_rows[top], m_rows[bottom], luma[2 * pairs], luma[2 * pairs + 1], cb[pairs],
                       cr[pairs]);
    }
    // Below the picture every plane repeats its last row.
    for (int pair = pairs; pair < kChromaRowsPerImcu; ++pair) {
        // Luma row 2 * pairs - 1 is the last one converted; in the 37-row example, pairs 3 to 7
        // copy luma row 5, Cb row 2 and Cr row 2.
        for (int row = 2 * pair; row < 2 * pair + 2; ++row) {
            std::memcpy(luma[row], luma[2 * pairs - 1], m_layout.lumaColumns);
        }
        std::memcpy(cb[pair], cb[pairs - 1], m_layout.chromaColumns);
        std::memcpy(cr[pair], cr[pairs - 1], m_layout.chromaColumns);
    }
}

}  // namespace vellum
