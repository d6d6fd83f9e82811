// SPDX-License-Identifier: MIT
#include "core/picture/codecs/jpeg/jpeg_ycc_rows.h"

#include <algorithm>
#include <cstring>

#include "core/lines/kernel_paths.h"
#include "core/picture/codecs/jpeg/jpeg_private.h"
#include "core/picture/codecs/jpeg/jpeg_ycc_rows_simd.h"

namespace vellum {

namespace {

using namespace ycc;

// Picture rows hold blue, green, red and a fourth byte per pixel; the fourth is never read here.
inline void SplitPixel(const std::uint8_t* pixel, std::int32_t& r, std::int32_t& g,
                       std::int32_t& b) {
    b = pixel[0];
    g = pixel[1];
    r = pixel[2];
}

// Pixels `first` to `end` of a picture row to Y and full-size Cb and Cr.
void ConvertRow(const std::uint8_t* pixels, std::size_t first, std::size_t end, std::uint8_t* luma,
                std::uint8_t* cb, std::uint8_t* cr) {
    for (std::size_t x = first; x < end; ++x) {
        std::int32_t r, g, b;
        SplitPixel(pixels + 4 * x, r, g, b);
        // Each of Y, Cb and Cr is a fixed-point weighted sum of red, green and blue plus its bias,
        // shifted right by kScaleBits and narrowed to a byte.
        luma[x] = static_cast<std::uint8_t>(
            (kLumaRed * r + kLumaGreen * g + kLumaBlue * b + kLumaBias) >> kScaleBits);
        cb[x] = static_cast<std::uint8_t>((kBlueDifferenceRed * r + kBlueDifferenceGreen * g +
                                           kBlueDifferenceBlue * b + kChromaBias) >>
                                          kScaleBits);
        cr[x] = static_cast<std::uint8_t>((kRedDifferenceRed * r + kRedDifferenceGreen * g +
                                           kRedDifferenceBlue * b + kChromaBias) >>
                                          kScaleBits);
    }
}

void RepeatLastSample(std::uint8_t* row, std::size_t used, std::size_t columns) {
    // Fills the columns past `used` with the last real sample, so used must be at least 1; for
    // used 13 and columns 16, samples 13 to 15 copy sample 12.
    std::memset(row + used, row[used - 1], columns - used);
}

// The mean of each 2 x 2 square, rounding up and down in turn so the
// averages carry no bias.
void AverageSquares(const std::uint8_t* top, const std::uint8_t* bottom, std::size_t first,
                    std::size_t columns, std::uint8_t* out) {
    for (std::size_t i = first; i < columns; ++i) {
        // The bias is 1 at even columns and 2 at odd ones, so a square summing to 6 gives 1 at an
        // even column and 2 at an odd one.
        const int bias = 1 + static_cast<int>(i & 1);
        out[i] = static_cast<std::uint8_t>(
            (top[2 * i] + top[2 * i + 1] + bottom[2 * i] + bottom[2 * i + 1] + bias) >> 2);
    }
}

}  // namespace

YccLayout YccLayoutFor(int width, int height) {
    YccLayout layout;
    layout.width = width;
    layout.height = height;
    const std::size_t w = static_cast<std::size_t>(width);
    // Luma rows are the width rounded up to 8; chroma rows are the width rounded up to 16 and
    // halved, so width 100 gives 104 and 56 columns.
    layout.lumaColumns = (w + 7) / 8 * 8;
    layout.chromaColumns = (w + 15) / 16 * 8;
    // The last iMCU row may be only partly covered by picture rows; Convert pads the rest.
    layout.imcuRows = (height + kLumaRowsPerImcu - 1) / kLumaRowsPerImcu;
    return layout;
}

// Scratch for four full-width rows (Cb and Cr of the top and bottom picture rows), each twice
// chromaColumns wide.
YccRowConverter::YccRowConverter(const YccLayout& layout, const std::uint8_t* const* rows)
    : m_layout(layout), m_rows(rows), m_fullChroma(4 * 2 * layout.chromaColumns) {}

void YccRowConverter::ConvertRowPair(const std::uint8_t* top, const std::uint8_t* bottom,
                                     std::uint8_t* lumaTop, std::uint8_t* lumaBottom,
                                     std::uint8_t* cb, std::uint8_t* cr) {
    const std::size_t width = static_cast<std::size_t>(m_layout.width);
    const std::size_t fullColumns = 2 * m_layout.chromaColumns;
    std::uint8_t* cbTop = m_fullChroma.data();
    std::uint8_t* cbBottom = cbTop + fullColumns;
    std::uint8_t* crTop = cbBottom + fullColumns;
    std::uint8_t* crBottom = crTop + fullColumns;
    // The vector form stops short of the last pixel, so the padding below
    // always finds its sample in the full-size rows.
    const std::size_t done =
        VectorKernelsEnabled()
            ? ConvertPixelPairsVector(top, bottom, (width - 1) / 2, lumaTop, lumaBottom, cb, cr)
            : 0;
    // The vector form converts `done` pixel pairs and writes their Y, Cb and Cr itself; the scalar
    // loop resumes at pixel 2 * done. Width 13 allows at most 6 pairs, leaving pixel 12 to this
    // loop.
    ConvertRow(top, 2 * done, width, lumaTop, cbTop, crTop);
    ConvertRow(bottom, 2 * done, width, lumaBottom, cbBottom, crBottom);
    // Padding luma and the full-size chroma before averaging lets the right-hand squares average
    // the repeated edge sample.
    for (std::uint8_t* row : {lumaTop, lumaBottom}) {
        RepeatLastSample(row, width, m_layout.lumaColumns);
    }
    for (std::uint8_t* row : {cbTop, cbBottom, crTop, crBottom}) {
        RepeatLastSample(row, width, fullColumns);
    }
    // Averaging starts at chroma column done: the vector form already wrote the earlier samples,
    // whose full-size rows were never filled.
    AverageSquares(cbTop, cbBottom, done, m_layout.chromaColumns, cb);
    AverageSquares(crTop, crBottom, done, m_layout.chromaColumns, cr);
}

void YccRowConverter::Convert(int imcuRow, std::uint8_t* const* luma, std::uint8_t* const* cb,
                              std::uint8_t* const* cr) {
    const int firstRow = imcuRow * kLumaRowsPerImcu;
    int pairs = 0;
    for (; pairs < kChromaRowsPerImcu && firstRow + 2 * pairs < m_layout.height; ++pairs) {
        const int top = firstRow + 2 * pairs;
        // An odd last row is paired with itself.
        const int bottom = std::min(top + 1, m_layout.height - 1);
        ConvertRowPair(m_rows[top], m_rows[bottom], luma[2 * pairs], luma[2 * pairs + 1], cb[pairs],
                       cr[pairs]);
    }
    // Below the picture every plane repeats its last row.
    for (int pair = pairs; pair < kChromaRowsPerImcu; ++pair) {
        for (int row = 2 * pair; row < 2 * pair + 2; ++row) {
            std::memcpy(luma[row], luma[2 * pairs - 1], m_layout.lumaColumns);
        }
        std::memcpy(cb[pair], cb[pairs - 1], m_layout.chromaColumns);
        std::memcpy(cr[pair], cr[pairs - 1], m_layout.chromaColumns);
    }
}

}  // namespace vellum
