// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vellum {

// Turns blue, green, red, x pixels into the planes libjpeg compresses with
// its default settings: Y at full size, Cb and Cr averaged over 2 x 2
// pixels, each padded to whole 8 x 8 blocks, with the library's own integer
// arithmetic and rounding, so the file comes out byte for byte the same as
// when the library converts the rows itself.
//
// The work comes in iMCU rows: 16 picture rows, giving 16 luma rows and 8
// rows of each chroma plane.
struct YccLayout {
    int width = 0;
    int height = 0;
    std::size_t lumaColumns = 0;    // the width rounded up to 8
    std::size_t chromaColumns = 0;  // half the width rounded up to 8
    int imcuRows = 0;               // the height in 16-row steps, rounded up
};

constexpr int kLumaRowsPerImcu = 16;
constexpr int kChromaRowsPerImcu = 8;

YccLayout YccLayoutFor(int width, int height);

class YccRowConverter {
  public:
    // `rows` is the picture's row table; it must outlive the converter.
    YccRowConverter(const YccLayout& layout, const std::uint8_t* const* rows);

    // Fills luma[0..15], cb[0..7] and cr[0..7] (rows of at least
    // lumaColumns and chromaColumns samples) for iMCU row `imcuRow`. Past
    // the picture's right and bottom edges the planes repeat their last
    // samples, as the library pads them.
    void Convert(int imcuRow, std::uint8_t* const* luma, std::uint8_t* const* cb,
                 std::uint8_t* const* cr);

  private:
    void ConvertRowPair(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* lumaTop,
                        std::uint8_t* lumaBottom, std::uint8_t* cb, std::uint8_t* cr);

    YccLayout m_layout;
    const std::uint8_t* const* m_rows;
    // Two rows of full-size Cb and two of Cr, as wide as the averaging reads.
    std::vector<std::uint8_t> m_fullChroma;
};

}  // namespace vellum
