// SPDX-License-Identifier: MIT
#include <climits>

#include "decoder_cases.h"

namespace vellum {

namespace {

// Blue 10, green 20, red 30 and blue 200, green 210, red 220.
const std::vector<std::uint32_t> kTwoColours = {0x1E140A, 0xDCD2C8};

// Each load case lists the expected size and some pixels as x, y, blue, green, red, alpha. Only
// the listed pixels are checked.
void AddLoads(std::vector<DecoderCase>& cases) {
    {  // 24 bits, 2 x 2, bottom row stored first, rows padded to 8 bytes
        BmpFile f;
        f.width = 2, f.height = 2;
        // Each row holds 2 x 3 = 6 bytes plus 2 bytes of padding. The first stored row is the
        // bottom one, so y = 0 reads 11, 12, 13.
        Append(f.pixels, {1, 2, 3, 4, 5, 6, 0, 0, 11, 12, 13, 14, 15, 16, 0, 0});
        cases.push_back(Loads("Rgb24BottomUp", f.Build(), 2, 2,
                              {{0, 0, 11, 12, 13, 255},
                               {1, 0, 14, 15, 16, 255},
                               {0, 1, 1, 2, 3, 255},
                               {1, 1, 4, 5, 6, 255}}));
        // With a negative height the same bytes are read top-down, so the first stored row becomes
        // y = 0.
        f.height = -2;
        cases.push_back(Loads("Rgb24TopDown", f.Build(), 2, 2,
                              {{0, 0, 1, 2, 3, 255}, {1, 1, 14, 15, 16, 255}}));
    }
    {  // 8 bits with two palette entries, 3 x 1
        BmpFile f;
        f.bits = 8, f.width = 3, f.colorsUsed = 2, f.palette = kTwoColours;
        // The indices are 1, 0, 1, and the row is padded to 4 bytes. Index 1 is the second palette
        // colour (blue 200).
        Append(f.pixels, {1, 0, 1, 0});
        cases.push_back(Loads("Palette8", f.Build(), 3, 1,
                              {{0, 0, 200, 210, 220, 255}, {1, 0, 10, 20, 30, 255}}));
    }
    {  // 1 bit, 9 wide: the ninth pixel is in the second byte
        BmpFile f;
        f.bits = 1, f.width = 9, f.palette = kTwoColours;
        // Bits are taken from the highest bit first: the first byte gives 1, 0, 1, 0, 0, 0, 0, 0,
        // and the ninth pixel is the top bit of the second byte, which is 1.
        Append(f.pixels, {0b10100000, 0b10000000, 0, 0});
        cases.push_back(Loads("Palette1NineWide", f.Build(), 9, 1,
                              {{0, 0, 200, 210, 220, 255},
                               {1, 0, 10, 20, 30, 255},
                               {2, 0, 200, 210, 220, 255},
                               {8, 0, 200, 210, 220, 255}}));
    }
    {  // 4 bits, 3 x 1
        BmpFile f;
        f.bits = 4, f.width = 3, f.colorsUsed = 3;
        f.palette = {0x000000, 0x010101, 0x070809};
        // The high nibble of each byte is the left pixel: 0x21 gives index 2 and then index 1, and
        // 0x00 gives index 0. Index 2 is 0x070809, which is blue 9, green 8, red 7.
        Append(f.pixels, {0x21, 0x00, 0, 0});
        cases.push_back(Loads("Palette4", f.Build(), 3, 1,
                              {{0, 0, 9, 8, 7, 255}, {1, 0, 1, 1, 1, 255}, {2, 0, 0, 0, 0, 255}}));
    }
    {  // the OS/2 core header: 16-bit sizes, palette entries of three bytes
        BmpFile f;
        // Each 2-pixel row at 1 bit fits in one byte, padded to 4. The bottom row is 0, 1 and the
        // top row is 1, 0, where index 1 is blue 50, green 60, red 70.
        f.headerSize = 12, f.bits = 1, f.width = 2, f.height = 2;
        f.palette = {0x070605, 0x463C32};
        Append(f.pixels, {0b01000000, 0, 0, 0, 0b10000000, 0, 0, 0});
        cases.push_back(Loads("Os2CoreHeader", f.Build(), 2, 2,
                              {{0, 0, 50, 60, 70, 255},
                               {1, 0, 5, 6, 7, 255},
                               {0, 1, 5, 6, 7, 255},
                               {1, 1, 50, 60, 70, 255}}));
    }
    {  // 16 bits without masks: 5-5-5
        BmpFile f;
        f.bits = 16, f.width = 2;
        // In 5-5-5, red is bits 10 to 14, so 0x7C00 is full red. 0x0210 puts 16 in both the green
        // field (bits 5 to 9) and the blue field (bits 0 to 4), and 16 of 31 comes out as 132.
        AppendLe16(f.pixels, 0x7C00);  // red
        AppendLe16(f.pixels, 0x0210);  // green 16 of 31, blue 16 of 31
        cases.push_back(
            Loads("Rgb555", f.Build(), 2, 1, {{0, 0, 0, 0, 255, 255}, {1, 0, 132, 132, 0, 255}}));
    }
    {  // 16 bits, 5-6-5 through bit fields after a 40-byte header
        BmpFile f;
        f.bits = 16, f.width = 2, f.compression = 3, f.masks = {0xF800, 0x07E0, 0x001F};
        // In 5-6-5, 1 of 31 comes out as 8 and 1 of 63 as 4, while full fields give 255.
        AppendLe16(f.pixels, 0x07E0);  // green 63 of 63
        AppendLe16(f.pixels, 0x0821);  // red 1 of 31, green 1 of 63, blue 1 of 31
        cases.push_back(Loads("Rgb565BitFields", f.Build(), 2, 1,
                              {{0, 0, 0, 255, 0, 255}, {1, 0, 8, 4, 8, 255}}));
    }
    {  // 16 bits, 5-6-5 with the masks inside a 52-byte header
        BmpFile f;
        f.headerSize = 52, f.bits = 16, f.compression = 3, f.masks = {0xF800, 0x07E0, 0x001F};
        // 0xF81F sets all red and blue bits and no green, which gives blue 255 and red 255. The
        // 2-byte pixel is padded to a 4-byte row.
        AppendLe16(f.pixels, 0xF81F);
        Append(f.pixels, {0, 0});
        cases.push_back(Loads("Rgb565V2Header", f.Build(), 1, 1, {{0, 0, 255, 0, 255, 255}}));
    }
    {  // alpha bit fields in a 52-byte header, which holds no alpha mask: the
       // first pixel is not read as one (0x00FF0000 would overlap red)
        BmpFile f;
        // Compression 6 asks for alpha bit fields, but a 52-byte header holds only three masks, so
        // the expected alpha is 0.
        f.headerSize = 52, f.bits = 32, f.compression = 6, f.masks = {0xFF0000, 0xFF00, 0xFF};
        AppendLe32(f.pixels, 0x00FF0000);
        cases.push_back(Loads("AlphaBitFieldsV2Header", f.Build(), 1, 1, {{0, 0, 0, 0, 255, 0}}));
    }
    {  // 32 bits: the fourth byte is kept as stored
        BmpFile f;
        f.bits = 32, f.width = 2;
        // The fourth bytes, 0x80 and 0, come through unchanged.
        Append(f.pixels, {1, 2, 3, 0x80, 4, 5, 6, 0});
        cases.push_back(Loads("Bgrx32KeepsFourthByte", f.Build(), 2, 1,
                              {{0, 0, 1, 2, 3, 0x80}, {1, 0, 4, 5, 6, 0}}));
    }
    {  // V5 header, bit fields with an alpha mask, top-down
        BmpFile f;
        // The 124-byte header carries all four masks, and a height of -1 stores the single row
        // top-down.
        f.headerSize = 124, f.bits = 32, f.compression = 3, f.height = -1;
        f.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        Append(f.pixels, {30, 20, 10, 0x40});
        cases.push_back(Loads("V5BitFieldsWithAlpha", f.Build(), 1, 1, {{0, 0, 30, 20, 10, 0x40}}));
        // Colours come through the masks even when they are in another order.
        f.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
        // With red in the low byte and blue in the third, the stored bytes 30, 20, 10 come out as
        // blue 10, green 20, red 30.
        cases.push_back(Loads("V5BitFieldsRgbaOrder", f.Build(), 1, 1, {{0, 0, 10, 20, 30, 0x40}}));
    }
    {  // V4 header, 32 bits with 10-bit colour masks and no alpha mask: the
       // fourth byte is still the stored one, red bits and all
        BmpFile f;
        f.headerSize = 108, f.bits = 32, f.compression = 3;
        f.masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0};
        // Red 0x3FF of 1023 comes out as 255, green 0x200 as 128 and blue 4 as 1. The fourth byte
        // is the top byte of the value, 0x80 plus the upper six red bits 0x3F, which is 0xBF.
        AppendLe32(f.pixels, 0x80000000u | (0x3FFu << 20) | (0x200u << 10) | 0x004u);
        cases.push_back(Loads("V4TenBitMasks", f.Build(), 1, 1, {{0, 0, 1, 128, 255, 0xBF}}));
    }
    {  // RLE8: an encoded run, an absolute run of 3 (padded), a delta, line ends
        BmpFile f;
        f.bits = 8, f.compression = 1, f.width = 4, f.height = 3, f.colorsUsed = 3;
        f.palette = {0x000000, 0x010101, 0x020202};
        // The bottom row (y = 2) is a run of four 1s. The middle row is an absolute run of 3,
        // padded to an even length. On the top row, 0, 2, 1, 0 moves right by 1 and down by 0,
        // then a run of two 2s follows and 0, 1 ends the data. Pixels the data never writes read
        // as colour 0.
        Append(f.pixels, {4, 1, 0, 0,                // bottom row: 1 1 1 1
                          0, 3, 2, 1, 2, 0, 0, 0,    // middle row: 2 1 2 (0)
                          0, 2, 1, 0, 2, 2, 0, 1});  // delta to column 1 of the top row
        cases.push_back(Loads("Rle8", f.Build(), 4, 3,
                              {{0, 2, 1, 1, 1, 255},
                               {3, 2, 1, 1, 1, 255},
                               {0, 1, 2, 2, 2, 255},
                               {1, 1, 1, 1, 1, 255},
                               {3, 1, 0, 0, 0, 255},
                               {0, 0, 0, 0, 0, 255},
                               {1, 0, 2, 2, 2, 255},
                               {2, 0, 2, 2, 2, 255},
                               {3, 0, 0, 0, 0, 255}}));
    }
    {  // RLE4: an encoded run alternates its two nibbles; absolute run of 3
        BmpFile f;
        f.bits = 4, f.compression = 2, f.width = 5, f.height = 2, f.colorsUsed = 3;
        f.palette = {0x000000, 0x010101, 0x020202};
        // The run 5, 0x12 alternates indices 1 and 2. Then 0, 0 ends the line, the absolute run of
        // 3 takes the nibbles 2, 1, 2 from two bytes, and 0, 1 ends the data, so x = 3 and x = 4
        // of the top row stay colour 0.
        Append(f.pixels, {5, 0x12, 0, 0,             // bottom row: 1 2 1 2 1
                          0, 3, 0x21, 0x20, 0, 1});  // top row: 2 1 2 (0 0)
        cases.push_back(Loads("Rle4", f.Build(), 5, 2,
                              {{0, 1, 1, 1, 1, 255},
                               {1, 1, 2, 2, 2, 255},
                               {4, 1, 1, 1, 1, 255},
                               {0, 0, 2, 2, 2, 255},
                               {1, 0, 1, 1, 1, 255},
                               {2, 0, 2, 2, 2, 255},
                               {4, 0, 0, 0, 0, 255}}));
    }
}

// Each refusal changes one thing in a good 2 x 2 file of 24 bits.
void AddRefusals(std::vector<DecoderCase>& cases) {
    // Each refusal starts from a valid 2 x 2 file of 24 bits with 16 zero pixel bytes, applies one
    // change, and expects the exact reason text.
    auto add = [&](const char* name, auto change, std::string reason) {
        BmpFile f;
        f.width = 2, f.height = 2;
        f.pixels.assign(16, 0);
        change(f);
        cases.push_back(Refused(name, f.Build(), std::move(reason)));
    };
    add(
        "OverflowingSize",
        [](BmpFile& f) { f.width = 32768, f.height = 32769, f.bits = 32, f.pixels.assign(6, 0); },
        "the picture is too large (32768 x 32769 pixels; at most 65535 on a side and 268435456 "
        "in all)");
    add(
        "HugeDeclared",
        [](BmpFile& f) { f.width = 100000, f.height = 100000, f.pixels.assign(6, 0); },
        "the picture is too large (100000 x 100000 pixels; at most 65535 on a side and "
        "268435456 in all)");
    add(
        "HeightIntMin", [](BmpFile& f) { f.height = INT_MIN; },
        "the height -2147483648 is out of range");
    add(
        "HeightZero", [](BmpFile& f) { f.height = 0; }, "the height 0 is out of range");
    add(
        "WidthZero", [](BmpFile& f) { f.width = 0; }, "the width 0 is not positive");
    add(
        "WidthNegative", [](BmpFile& f) { f.width = -5; }, "the width -5 is not positive");
    add(
        "Bits0", [](BmpFile& f) { f.bits = 0; }, "0 bits per pixel is not a BMP depth");
    add(
        "Bits7", [](BmpFile& f) { f.bits = 7; }, "7 bits per pixel is not a BMP depth");
    add(
        "Bits33", [](BmpFile& f) { f.bits = 33; }, "33 bits per pixel is not a BMP depth");
    add(
        "Planes2", [](BmpFile& f) { f.planes = 2; }, "the plane count is 2, not 1");
    add(
        "IndexBeyondPalette",
        [](BmpFile& f) {
            // The first stored row is the bottom one (y = 1). The second holds the top row, 1, 2,
            // so x = 1 of y = 0 uses colour 2 of a 2-colour palette.
            f.bits = 8, f.colorsUsed = 2, f.palette = kTwoColours;
            f.pixels = {0, 1, 0, 0, 1, 2, 0, 0};
        },
        "pixel (1, 0) uses colour 2 but the palette has 2 colours");
    add(
        "ColoursUsedHuge",
        [](BmpFile& f) { f.bits = 8, f.colorsUsed = 0x7FFFFFFF, f.palette = kTwoColours; },
        "the header claims 2147483647 colours; a palette holds at most 256");
    // The file has 8 bits per pixel but no palette entries.
    add(
        "NoPalette", [](BmpFile& f) { f.bits = 8; }, "the file has no palette");
    add(
        "MasksAllZero",
        [](BmpFile& f) {
            f.bits = 32, f.compression = 3, f.masks = {0, 0, 0};
        },
        "the colour bit masks are all zero");
    add(
        "MasksAllOnes",
        [](BmpFile& f) {
            // Masks are checked in pairs, and the first pair to share bits is the one named.
            f.bits = 32, f.compression = 3, f.masks = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        },
        "the bit masks 0xFFFFFFFF and 0xFFFFFFFF overlap");
    add(
        "MasksOverlap",
        [](BmpFile& f) {
            // 0xF800 and 0x0FE0 share bit 0x0800.
            f.bits = 16, f.compression = 3, f.masks = {0xF800, 0x0FE0, 0x001F};
        },
        "the bit masks 0x0000F800 and 0x00000FE0 overlap");
    add(
        "AlphaMaskOverlaps",
        [](BmpFile& f) {
            f.headerSize = 56, f.bits = 32, f.compression = 3;
            // The 56-byte header holds a fourth mask, and an alpha mask of 0xFF lands on blue.
            f.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF};
        },
        "the bit masks 0x000000FF and 0x000000FF overlap");
    add(
        "MaskWiderThanPixel",
        [](BmpFile& f) {
            // 0x1F0000 lies above the low 16 bits of the pixel.
            f.bits = 16, f.compression = 3, f.masks = {0x1F0000, 0x07E0, 0x1F};
        },
        "the bit mask 0x001F0000 is wider than a 16-bit pixel");
    add(
        "MaskWithGap",
        [](BmpFile& f) {
            // 0x0101 sets bits 0 and 8 with a gap between them.
            f.bits = 16, f.compression = 3, f.masks = {0xF000, 0x0101, 0x1E};
        },
        "the bit mask 0x00000101 is not one run of bits");
    add(
        "BitFieldsAt24Bits",
        [](BmpFile& f) {
            // The bit count is left at its 24 here.
            f.compression = 3, f.masks = {1, 2, 4};
        },
        "bit fields need 16 or 32 bits per pixel, not 24");
    add(
        "Rle8AtFourBits",
        [](BmpFile& f) { f.bits = 4, f.compression = 1, f.palette = kTwoColours; },
        "RLE8 compression needs 8 bits per pixel, not 4");
    add(
        "RleTopDown",
        [](BmpFile& f) { f.bits = 8, f.compression = 1, f.height = -2, f.palette = kTwoColours; },
        "a top-down picture cannot be RLE compressed");
    add(
        "CompressionUnknown", [](BmpFile& f) { f.compression = 9; },
        "the compression method 9 is unknown");
    add(
        "EmbeddedPng", [](BmpFile& f) { f.compression = 5; },
        "BMP files holding a JPEG or PNG picture are not supported");
    add(
        "Rle8RunPastRow",
        [](BmpFile& f) {
            f.bits = 8, f.compression = 1, f.palette = kTwoColours;
            // A run of 3 starting at column 0 does not fit in a 2-pixel row.
            f.pixels = {3, 1, 0, 1};
        },
        "an RLE run of 3 pixels at column 0 goes past the end of its row");
    add(
        "Rle4RunPastRow",
        [](BmpFile& f) {
            f.bits = 4, f.compression = 2, f.palette = kTwoColours;
            // The first run fills column 0, so the absolute run of 3 that follows starts at column
            // 1 and overruns the row.
            f.pixels = {1, 0x11, 0, 3, 0x11, 0x10};
        },
        "an RLE run of 3 pixels at column 1 goes past the end of its row");
    add(
        "Rle8AbsoluteRunPastRow",
        [](BmpFile& f) {
            f.bits = 8, f.compression = 1, f.palette = kTwoColours;
            // An absolute run of 3 cannot fit in a 2-pixel row, even though it is padded to an
            // even length.
            f.pixels = {0, 3, 1, 1, 1, 0};
        },
        "an RLE run of 3 pixels at column 0 goes past the end of its row");
    add(
        "RleDeltaPastLastRow",
        [](BmpFile& f) {
            f.bits = 8, f.compression = 1, f.palette = kTwoColours;
            // 0, 2, 0, 2 is a delta of 0 right and 2 down from row 0, which lands past the second
            // and last row.
            f.pixels = {0, 2, 0, 2, 0, 1};
        },
        "an RLE delta moves past the last row");
    add(
        "RleDeltaPastRowEnd",
        [](BmpFile& f) {
            f.bits = 8, f.compression = 1, f.palette = kTwoColours;
            // A delta of 3 to the right from column 0 lands past the width of 2.
            f.pixels = {0, 2, 3, 0, 0, 1};
        },
        "an RLE delta moves past the end of a row");
    add(
        "RleBeyondLastRow",
        [](BmpFile& f) {
            f.bits = 8, f.compression = 1, f.palette = kTwoColours;
            // Two end-of-line codes finish both rows, so the run of 1 that follows has no row to
            // go in.
            f.pixels = {0, 0, 0, 0, 1, 1, 0, 1};
        },
        "the RLE data goes on past the last row");
    add(
        "RleWithoutEnd",
        [](BmpFile& f) {
            f.bits = 8, f.compression = 1, f.palette = kTwoColours;
            // The run fills the first row and 0, 0 ends it, but no end-of-data code (0, 1)
            // follows.
            f.pixels = {2, 1, 0, 0};
        },
        "the RLE data ends at row 2 of 2");
    add(
        "EndsAfterThreeOf64Rows",
        [](BmpFile& f) { f.width = 1, f.height = 64, f.pixels.assign(3 * 4, 0); },
        "the file ends after 3 of 64 rows");
    add(
        "OffsetPastEnd", [](BmpFile& f) { f.pixelOffset = 1000; },
        "the pixel data offset 1000 is past the end of the file (70 bytes)");
    add(
        "OffsetInsideHeaders", [](BmpFile& f) { f.pixelOffset = 30; },
        "the pixel data offset 30 lies inside the headers, which end at 54");
    add(
        "HeaderSize0", [](BmpFile& f) { f.headerSize = 0; },
        "the info header size 0 is not one the BMP format defines");
    add(
        "HeaderSizeAllOnes", [](BmpFile& f) { f.headerSize = 0xFFFFFFFF; },
        "the info header size 4294967295 is not one the BMP format defines");
    // The load cases use header sizes 12, 40, 52, 56, 108 and 124; 64 is refused like 0 and
    // 0xFFFFFFFF.
    add(
        "HeaderSize64", [](BmpFile& f) { f.headerSize = 64; },
        "the info header size 64 is not one the BMP format defines");
}

}  // namespace

// The load cases come first, then the refusals. Each case name becomes a test name, so names must
// stay unique.
std::vector<DecoderCase> BmpCases() {
    std::vector<DecoderCase> cases;
    AddLoads(cases);
    AddRefusals(cases);
    return cases;
}

}  // namespace vellum
