// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/signatures.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

using ::testing::HasSubstr;
using Pixels = std::vector<std::uint8_t>;  // blue, green, red, alpha per pixel

// Describes one TIFF layout for EncodeFixture to write. The defaults give a 3 x 2 picture with one
// 8-bit grey sample a pixel, stored uncompressed and contiguous, in strips, with the top-left
// orientation, which is what every LayoutCase checks against.
struct TiffFixture {
    std::uint32_t width = 3;
    std::uint32_t height = 2;
    std::uint16_t bits = 8;
    std::uint16_t samplesPerPixel = 1;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t predictor = PREDICTOR_NONE;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    std::vector<std::uint16_t> extraSamples;
    std::uint32_t tileSize = 0;                   // 0: strips
    std::vector<std::uint16_t> red, green, blue;  // colour map
    // Always interleaved pixel by pixel, whatever `planar` says, so width * height *
    // samplesPerPixel values; EncodeFixture picks out one plane's samples when the planes are
    // separate.
    std::vector<unsigned> samples;  // samplesPerPixel values a pixel, rows from the top
};

// `count` samples, most significant bits first below 8 bits, in the
// machine's order at 16 (libtiff swaps as the file needs).
void Pack(const unsigned* values, std::size_t count, std::uint16_t bits, std::uint8_t* out) {
    // Below 8 bits the samples are ORed into place, so `out` must be zeroed first and each value
    // must fit in `bits`. At 4 bits, sample 0 goes to the high nibble of byte 0 (shift 4) and
    // sample 1 to the low nibble (shift 0). At 1 bit, sample 3 lands in byte 0 with shift 8 - 1 -
    // 3 = 4.
    for (std::size_t i = 0; i < count; ++i) {
        if (bits == 16) {
            const auto v = static_cast<std::uint16_t>(values[i]);
            std::memcpy(out + 2 * i, &v, 2);
        } else if (bits == 8) {
            out[i] = static_cast<std::uint8_t>(values[i]);
        } else {
            out[i * bits / 8] |= static_cast<std::uint8_t>(values[i] << (8 - bits - i * bits % 8));
        }
    }
}

// libtiff called straight, to make layouts our writer never makes.
FileBytes EncodeFixture(const TiffFixture& f) {
    TempDir dir;
    const std::string path = dir.File("fixture.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only return from functions that
    // return void.
    EXPECT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, f.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, f.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, f.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, f.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, f.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, f.planar);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, f.compression);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, f.orientation);
    // The predictor tag is written only when a predictor is asked for.
    if (f.predictor != PREDICTOR_NONE) {
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, f.predictor);
    }
    if (!f.extraSamples.empty()) {
        // EXTRASAMPLES takes a count followed by a pointer to that many kinds.
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(f.extraSamples.size()),
                     f.extraSamples.data());
    }
    if (!f.red.empty()) {
        // libtiff reads three arrays of 1 << bits entries each, so the caller sizes them to match:
        // 256 entries at 8 bits, 16 at 4.
        TIFFSetField(tiff, TIFFTAG_COLORMAP, f.red.data(), f.green.data(), f.blue.data());
    }
    // Separate planes hold one sample a pixel each; contiguous data is a single plane holding
    // every sample of a pixel. For RGBA stored separately, there are 4 planes and plane 2 takes
    // pixel + 2, one value a pixel.
    const bool separate = f.planar == PLANARCONFIG_SEPARATE;
    const int planes = separate ? f.samplesPerPixel : 1;
    const std::uint32_t piecePixels = separate ? 1 : f.samplesPerPixel;
    // The samples of pixel (x, y) that plane `plane` holds.
    auto samplesAt = [&](std::uint32_t x, std::uint32_t y, int plane) {
        const unsigned* pixel =
            f.samples.data() + (std::size_t{y} * f.width + x) * f.samplesPerPixel;
        return separate ? pixel + plane : pixel;
    };
    if (f.tileSize == 0) {
        // Lets libtiff choose the rows per strip. This is set before the scanline size is asked
        // for and before any row is written.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
        std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
        // Each plane's rows are written top to bottom before the next plane starts.
        for (int plane = 0; plane < planes; ++plane) {
            for (std::uint32_t y = 0; y < f.height; ++y) {
                std::vector<unsigned> values;
                for (std::uint32_t x = 0; x < f.width; ++x) {
                    const unsigned* s = samplesAt(x, y, plane);
                    values.insert(values.end(), s, s + piecePixels);
                }
                // Cleared for every row, since Pack only ORs bits in below 8 bits a sample.
                std::fill(row.begin(), row.end(), 0);
                Pack(values.data(), values.size(), f.bits, row.data());
                EXPECT_EQ(TIFFWriteScanline(tiff, row.data(), y, static_cast<std::uint16_t>(plane)),
                          1);
            }
        }
    } else {
        // Square tiles of `tileSize`; the tests use 16, and the TIFF rules want tile sides in
        // multiples of 16.
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, f.tileSize);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, f.tileSize);
        // A full tile's bytes, also used for the part tiles at the right and bottom edges, whose
        // unused rows and columns stay zero.
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(TIFFTileSize(tiff)));
        const std::size_t tileRowBytes = static_cast<std::size_t>(TIFFTileRowSize(tiff));
        for (int plane = 0; plane < planes; ++plane) {
            for (std::uint32_t top = 0; top < f.height; top += f.tileSize) {
                for (std::uint32_t left = 0; left < f.width; left += f.tileSize) {
                    std::fill(tile.begin(), tile.end(), 0);
                    // `r` stops at the picture's bottom and `c` at its right edge. With 37 columns
                    // and 16-pixel tiles, the lefts are 0, 16 and 32, and the last tile gets 5
                    // columns.
                    for (std::uint32_t r = 0; r < f.tileSize && top + r < f.height; ++r) {
                        std::vector<unsigned> values;
                        for (std::uint32_t c = 0; c < f.tileSize && left + c < f.width; ++c) {
                            const unsigned* s = samplesAt(left + c, top + r, plane);
                            values.insert(values.end(), s, s + piecePixels);
                        }
                        Pack(values.data(), values.size(), f.bits, tile.data() + r * tileRowBytes);
                    }
                    // TIFFWriteTile returns the bytes written, or -1 on failure.
                    EXPECT_GE(TIFFWriteTile(tiff, tile.data(), left, top, 0,
                                            static_cast<std::uint16_t>(plane)),
                              0);
                }
            }
        }
    }
    // The file is only complete once closed, so the bytes are read after this.
    TIFFClose(tiff);
    return ReadBytes(path);
}

// Copies 4 bytes a pixel row by row through the row table, so anything the bitmap keeps past a
// row's pixels is left out.
Pixels AllPixels(const Bitmap& bitmap) {
    Pixels all;
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        const std::uint8_t* row = bitmap.GetRowTable()[y];
        all.insert(all.end(), row, row + 4 * bitmap.GetWidth());
    }
    return all;
}

// One layout to read back: the fixture to write, the blue, green, red, alpha bytes expected, and
// what HasAlpha must report.
struct LayoutCase {
    std::string name;
    TiffFixture fixture;
    Pixels expected;
    bool hasAlpha;
};

TiffFixture Grey(std::uint16_t photometric, std::uint16_t bits, std::vector<unsigned> samples) {
    TiffFixture f;
    f.photometric = photometric;
    f.bits = bits;
    f.samples = std::move(samples);
    return f;
}

// An RGB fixture; `extra` lists the kinds of any samples beyond the first three.
TiffFixture Colour(std::uint16_t bits, std::uint16_t samplesPerPixel, std::vector<unsigned> samples,
                   std::vector<std::uint16_t> extra = {}) {
    TiffFixture f;
    f.photometric = PHOTOMETRIC_RGB;
    f.bits = bits;
    f.samplesPerPixel = samplesPerPixel;
    f.samples = std::move(samples);
    f.extraSamples = std::move(extra);
    return f;
}

// Each grey value becomes an opaque pixel with the same blue, green and red.
Pixels Greys(std::vector<std::uint8_t> values) {
    Pixels out;
    for (std::uint8_t v : values) {
        out.insert(out.end(), {v, v, v, 255});
    }
    return out;
}

const std::vector<unsigned> kRgb8 = {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// The same six pixels with red and blue swapped and alpha 255 added: stored 10, 20, 30 reads as
// 30, 20, 10, 255.
const Pixels kRgb8Expected = {30, 20, 10, 255, 60, 50, 40, 255, 90, 80, 70, 255,
                              3,  2,  1,  255, 6,  5,  4,  255, 9,  8,  7,  255};

std::vector<LayoutCase> LayoutCases() {
    std::vector<LayoutCase> cases;
    // Min-is-white inverts, so sample 0 reads as 255 and 1 as 0.
    cases.push_back({"minIsWhite1", Grey(PHOTOMETRIC_MINISWHITE, 1, {0, 1, 0, 1, 1, 0}),
                     Greys({255, 0, 255, 0, 0, 255}), false});
    cases.push_back({"minIsBlack1", Grey(PHOTOMETRIC_MINISBLACK, 1, {0, 1, 0, 1, 1, 0}),
                     Greys({0, 255, 0, 255, 255, 0}), false});
    // Four-bit greys are scaled by 17: 5 gives 85 and 15 gives 255.
    cases.push_back({"grey4", Grey(PHOTOMETRIC_MINISBLACK, 4, {0, 5, 15, 10, 1, 3}),
                     Greys({0, 85, 255, 170, 17, 51}), false});
    cases.push_back({"grey8", Grey(PHOTOMETRIC_MINISBLACK, 8, {0, 9, 255, 128, 1, 77}),
                     Greys({0, 9, 255, 128, 1, 77}), false});
    // 16 bits keep their high byte: 0x12FF gives 0x12.
    cases.push_back({"grey16",
                     Grey(PHOTOMETRIC_MINISBLACK, 16, {0x12FF, 0xFFFF, 0, 0x8000, 0x00FF, 0x0100}),
                     Greys({0x12, 0xFF, 0, 0x80, 0, 1}), false});
    cases.push_back({"rgb8", Colour(8, 3, kRgb8), kRgb8Expected, false});
    std::vector<unsigned> rgb16;
    for (unsigned v : kRgb8) {
        // Each 8-bit value becomes its high byte, with FF as the low byte (10 gives 0x0AFF), so
        // the expected pixels are those of rgb8.
        rgb16.push_back(v << 8 | 0xFF);
    }
    cases.push_back({"rgb16", Colour(16, 3, rgb16), kRgb8Expected, false});

    // Unassociated alpha is kept as stored: a transparent pixel keeps its
    // colour.
    const std::vector<unsigned> rgba = {10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255,
                                        1,  2,  3,  7, 4,  5,  6,  8,   7,  8,  9,  9};
    const Pixels rgbaStraight = {30, 20, 10, 0, 60, 50, 40, 128, 90, 80, 70, 255,
                                 3,  2,  1,  7, 6,  5,  4,  8,   9,  8,  7,  9};
    cases.push_back(
        {"rgbaUnassociated", Colour(8, 4, rgba, {EXTRASAMPLE_UNASSALPHA}), rgbaStraight, true});
    std::vector<unsigned> rgba16;
    for (unsigned v : rgba) {
        // The low byte 0x80 must be dropped along with the rest of the low byte, leaving the same
        // straight pixels as the 8-bit case.
        rgba16.push_back(v << 8 | 0x80);
    }
    cases.push_back({"rgba16Unassociated", Colour(16, 4, rgba16, {EXTRASAMPLE_UNASSALPHA}),
                     rgbaStraight, true});
    // Associated alpha is divided out; alpha 0 leaves the colour as stored.
    cases.push_back({"rgbaAssociated",
                     Colour(8, 4, {50, 100, 0, 128, 0,  0,  0,  0,  255, 255, 255, 255,
                                   1,  1,   1, 2,   10, 10, 10, 10, 0,   0,   1,   1},
                            {EXTRASAMPLE_ASSOCALPHA}),
                     {0,   199, 100, 128, 0,   0,   0,   0,  255, 255, 255, 255,
                      128, 128, 128, 2,   255, 255, 255, 10, 255, 0,   0,   1},
                     true});
    // An extra sample not declared as alpha is not alpha.
    std::vector<unsigned> rgbx;
    // Appends a fourth sample of 33 to each RGB triple; the reader must drop it and report no
    // alpha.
    for (std::size_t i = 0; i < kRgb8.size(); i += 3) {
        rgbx.insert(rgbx.end(), {kRgb8[i], kRgb8[i + 1], kRgb8[i + 2], 33});
    }
    cases.push_back({"rgbUnspecifiedExtra", Colour(8, 4, rgbx, {EXTRASAMPLE_UNSPECIFIED}),
                     kRgb8Expected, false});
    // Grey and alpha, two samples a pixel, so the 12 values make the 6 pixels.
    TiffFixture greyAlpha =
        Grey(PHOTOMETRIC_MINISBLACK, 8, {0, 0, 50, 60, 100, 255, 1, 2, 3, 4, 5, 6});
    greyAlpha.samplesPerPixel = 2;
    greyAlpha.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    cases.push_back(
        {"greyAlpha",
         greyAlpha,
         {0, 0, 0, 0, 50, 50, 50, 60, 100, 100, 100, 255, 1, 1, 1, 2, 3, 3, 3, 4, 5, 5, 5, 6},
         true});

    // Palette entries are 16 bits; the high byte is taken. A map whose
    // entries all fit in 8 bits is taken as written by an 8-bit writer.
    TiffFixture palette8 = Grey(PHOTOMETRIC_PALETTE, 8, {0, 1, 255, 2, 1, 0});
    // An 8-bit palette needs 1 << 8 entries in each colour.
    palette8.red.assign(256, 0);
    palette8.green.assign(256, 0);
    palette8.blue.assign(256, 0);
    // 0xFF00 does not fit in 8 bits, so the map is read as 16-bit: entry 1 gives red 255 and entry
    // 255 gives blue 0x12.
    palette8.red[1] = 0xFF00;
    palette8.green[2] = 0x8000;
    palette8.blue[255] = 0x1234;
    cases.push_back({"palette8",
                     palette8,
                     {0, 0,    0, 255, 0, 0, 255, 255, 0x12, 0, 0, 255,
                      0, 0x80, 0, 255, 0, 0, 255, 255, 0,    0, 0, 255},
                     false});
    TiffFixture palette4 = Grey(PHOTOMETRIC_PALETTE, 4, {0, 1, 15, 2, 1, 0});
    // Every entry stays at 255 or below, so the map is taken as 8-bit: red[1] = 200 reads as 200,
    // not as its high byte 0.
    palette4.red.assign(16, 0);
    palette4.green.assign(16, 0);
    palette4.blue.assign(16, 0);
    palette4.red[1] = 200;
    palette4.green[2] = 100;
    palette4.blue[15] = 50;
    cases.push_back({"palette4EightBitMap",
                     palette4,
                     {0, 0,   0, 255, 0, 0, 200, 255, 50, 0, 0, 255,
                      0, 100, 0, 255, 0, 0, 200, 255, 0,  0, 0, 255},
                     false});

    TiffFixture separate = Colour(8, 4, rgba, {EXTRASAMPLE_UNASSALPHA});
    // The RGBA pixels stored as four separate planes must read the same as the contiguous
    // rgbaUnassociated case.
    separate.planar = PLANARCONFIG_SEPARATE;
    cases.push_back({"separatePlanes", separate, rgbaStraight, true});
    for (std::uint16_t compression : {COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE,
                                      COMPRESSION_PACKBITS, COMPRESSION_LZMA, COMPRESSION_ZSTD}) {
        // Schemes not built into this libtiff are left out, so the number of cases depends on the
        // build.
        if (!TIFFIsCODECConfigured(compression)) {
            continue;
        }
        for (std::uint16_t predictor : {PREDICTOR_NONE, PREDICTOR_HORIZONTAL}) {
            // PackBits is tried without a predictor only.
            if (compression == COMPRESSION_PACKBITS && predictor != PREDICTOR_NONE) {
                continue;
            }
            TiffFixture compressed = Colour(8, 3, kRgb8);
            compressed.compression = compression;
            compressed.predictor = predictor;
            // Named by the numbers: LZW with the horizontal predictor gives
            // "compression5predictor2".
            cases.push_back({"compression" + std::to_string(compression) + "predictor" +
                                 std::to_string(predictor),
                             compressed, kRgb8Expected, false});
        }
    }
    // The first stored row is the bottom one, or the first stored column the
    // right one.
    struct Turn {
        std::uint16_t orientation;
        const char* name;
        Pixels expected;
    };
    // The stored rows are 10, 20, 30 over 1, 2, 3. Bottom-left shows the second stored row on top;
    // top-right mirrors each row to 30, 20, 10; bottom-right does both.
    for (const Turn& turn :
         {Turn{ORIENTATION_BOTLEFT, "bottomLeft", Greys({1, 2, 3, 10, 20, 30})},
          Turn{ORIENTATION_TOPRIGHT, "topRight", Greys({30, 20, 10, 3, 2, 1})},
          Turn{ORIENTATION_BOTRIGHT, "bottomRight", Greys({3, 2, 1, 30, 20, 10})}}) {
        TiffFixture turned = Grey(PHOTOMETRIC_MINISBLACK, 8, {10, 20, 30, 1, 2, 3});
        turned.orientation = turn.orientation;
        cases.push_back({turn.name, turned, turn.expected, false});
    }
    // Group 4 fax holds one bit a pixel, so this reuses the minIsWhite1 pixels and expects the
    // same result.
    TiffFixture fax = Grey(PHOTOMETRIC_MINISWHITE, 1, {0, 1, 0, 1, 1, 0});
    fax.compression = COMPRESSION_CCITTFAX4;
    cases.push_back({"fax4", fax, Greys({255, 0, 255, 0, 0, 255}), false});
    // CMYK goes through the library's RGBA interface.
    TiffFixture cmyk = Colour(8, 4, {0,   255, 255, 0, 0, 0, 0,   0, 0, 0, 0, 255,
                                     255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0, 128});
    cmyk.photometric = PHOTOMETRIC_SEPARATED;
    cases.push_back({"cmyk",
                     cmyk,
                     {0, 0, 255, 255, 255, 255, 255, 255, 0,   0,   0,   255,
                      0, 0, 0,   255, 0,   255, 255, 255, 127, 127, 127, 255},
                     false});
    return cases;
}

TEST(TiffReader, ReadsEveryCommonLayout) {
    // Each case is encoded, read back and compared, with SCOPED_TRACE putting the case name on any
    // failure. The ASSERT ends the whole test at the first case that fails to read.
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.name);
        const FileBytes file = EncodeFixture(c.fixture);
        Bitmap bitmap;
        std::string why;
        ASSERT_TRUE(ReadTiff(file.data(), file.size(), bitmap, why)) << why;
        EXPECT_EQ(bitmap.GetWidth(), 3);
        EXPECT_EQ(bitmap.GetHeight(), 2);
        EXPECT_EQ(bitmap.GetBitsPerPixel(), 32);
        EXPECT_EQ(bitmap.HasAlpha(), c.hasAlpha);
        EXPECT_EQ(AllPixels(bitmap), c.expected);
    }
}

TEST(TiffReader, ReadsTilesWithPartTilesAtTheEdges) {
    // 37 x 20 pixels in 16-pixel tiles make 3 x 2 tiles. The last column of tiles holds 5 pixels
    // and the last row 4, in both planar configurations.
    for (std::uint16_t planar : {PLANARCONFIG_CONTIG, PLANARCONFIG_SEPARATE}) {
        SCOPED_TRACE(planar);
        TiffFixture f = Colour(8, 3, {});
        f.width = 37;
        f.height = 20;
        f.tileSize = 16;
        f.planar = planar;
        f.compression = COMPRESSION_LZW;
        Pixels expected;
        for (unsigned y = 0; y < f.height; ++y) {
            for (unsigned x = 0; x < f.width; ++x) {
                // Red x * 6 and green y * 12 stay below 256 at these sizes, so every value fits a
                // byte without wrapping.
                f.samples.insert(f.samples.end(), {x * 6, y * 12, (x + y) & 0xFF});
                expected.insert(expected.end(), {std::uint8_t((x + y) & 0xFF), std::uint8_t(y * 12),
                                                 std::uint8_t(x * 6), 255});
            }
        }
        const FileBytes file = EncodeFixture(f);
        Bitmap bitmap;
        std::string why;
        ASSERT_TRUE(ReadTiff(file.data(), file.size(), bitmap, why)) << why;
        EXPECT_EQ(AllPixels(bitmap), expected);
    }
}

TEST(TiffReader, ReadsJpegCompressedYCbCr) {
    // Written through a scanline interface that takes RGB and stores YCbCr.
    TempDir dir;
    const std::string path = dir.File("jpeg.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 16);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 16);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    // The JPEG colour mode RGB has libtiff take RGB rows and store YCbCr, so the reader must
    // convert back.
    TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    // All 16 rows go in a single strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    std::vector<std::uint8_t> row;
    for (int x = 0; x < 16; ++x) {
        row.insert(row.end(), {200, 100, 50});
    }
    for (std::uint32_t y = 0; y < 16; ++y) {
        ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), y, 0), 1);
    }
    TIFFClose(tiff);
    const FileBytes file = ReadBytes(path);
    Bitmap bitmap;
    std::string why;
    ASSERT_TRUE(ReadTiff(file.data(), file.size(), bitmap, why)) << why;
    // Pixel (9, 9) lies inside the flat colour. Its bytes are blue, green, red, alpha, and the
    // tolerance of 3 allows for the lossy compression.
    const std::uint8_t* p = bitmap.GetRowTable()[9] + 4 * 9;
    EXPECT_NEAR(p[0], 50, 3);
    EXPECT_NEAR(p[1], 100, 3);
    EXPECT_NEAR(p[2], 200, 3);
    EXPECT_EQ(p[3], 255);
    EXPECT_FALSE(bitmap.HasAlpha());
}

TEST(TiffReader, EveryTruncatedCopyFailsWithAReason) {
    for (std::uint16_t compression : {COMPRESSION_NONE, COMPRESSION_LZW}) {
        TiffFixture f = Colour(8, 3, kRgb8);
        f.compression = compression;
        const FileBytes file = EncodeFixture(f);
        // Every prefix, from no bytes at all up to one byte short, must be refused with a
        // non-empty reason, both uncompressed and with LZW.
        for (std::size_t length = 0; length < file.size(); ++length) {
            Bitmap bitmap;
            std::string why;
            EXPECT_FALSE(ReadTiff(file.data(), length, bitmap, why)) << length;
            EXPECT_FALSE(why.empty()) << length;
        }
    }
}

// A directory entry whose value fits in the entry's four-byte value field, being a single LONG.
struct Entry {
    std::uint16_t tag;
    std::uint32_t count;
    std::uint32_t value;
};

// A little-endian TIFF header and one directory of LONG entries, then 64
// bytes that stand for the pixels.
std::vector<std::uint8_t> Directory(const std::vector<Entry>& entries) {
    // The signature is followed by the offset 8, so the directory starts right after the 8-byte
    // header.
    std::vector<std::uint8_t> file(kTiffIntelSignature.begin(), kTiffIntelSignature.end());
    file.insert(file.end(), {8, 0, 0, 0});  // the directory's offset
    auto put16 = [&](unsigned v) {
        file.insert(file.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // A 2-byte entry count, then 12 bytes an entry: tag, type, count and value.
    put16(static_cast<unsigned>(entries.size()));
    for (const Entry& entry : entries) {
        put16(entry.tag);
        put16(4);  // LONG
        put32(entry.count);
        put32(entry.value);
    }
    // A next-directory offset of 0 ends the chain after this one directory.
    put32(0);
    file.resize(file.size() + 64);
    return file;
}

std::vector<Entry> GreyFourByFour() {
    // Tags 256 to 279: width 4, length 4, 8 bits a sample, photometric 1, the strip at offset 8,
    // and a strip byte count of 16, one byte for each of the 4 x 4 pixels.
    return {{256, 1, 4}, {257, 1, 4}, {258, 1, 8}, {262, 1, 1}, {273, 1, 8}, {279, 1, 16}};
}

TEST(TiffReader, RefusesASizeBeyondTheBudgetBeforeAllocating) {
    std::vector<Entry> entries = GreyFourByFour();
    // 65500 x 65500 pixels must be refused from the header alone, with the size named in the
    // reason.
    entries[0].value = entries[1].value = 65500;
    const std::vector<std::uint8_t> file = Directory(entries);
    Bitmap bitmap;
    std::string why;
    EXPECT_FALSE(ReadTiff(file.data(), file.size(), bitmap, why));
    EXPECT_THAT(why, HasSubstr("65500 x 65500"));
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 8);  // the placeholder: nothing allocated
}

TEST(TiffReader, ThousandsOfUnknownTagsCostNoMemory) {
    // Each unknown tag claims a gigabyte of values inside a 48 KB file: the
    // library checks the claim against the file before allocating.
    std::vector<Entry> entries = GreyFourByFour();
    // 4000 tags, in rising order. Each claims 1 << 28 LONGs, that is 2^30 bytes, while the file is
    // about 8 + 2 + 4006 * 12 + 4 + 64 bytes.
    for (std::uint16_t tag = 40000; tag < 44000; ++tag) {
        entries.push_back({tag, 1u << 28, 8});
    }
    const std::vector<std::uint8_t> file = Directory(entries);
    Bitmap bitmap;
    std::string why;
    EXPECT_TRUE(ReadTiff(file.data(), file.size(), bitmap, why)) << why;
    EXPECT_EQ(bitmap.GetWidth(), 4);
}

TEST(TiffReader, RefusesEmptyAndForeignBytes) {
    // The Intel mark's first three bytes, then text where its fourth belongs;
    // the whole text is read with its terminating zero.
    const std::string text = std::string(kTiffIntelSignature.substr(0, 3)) + " not really a TIFF";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.c_str());
    // Sizes 0, 4 (three signature bytes and a space), and the whole text including its terminating
    // zero.
    for (std::size_t size : {std::size_t{0}, std::size_t{4}, text.size() + 1}) {
        Bitmap bitmap;
        std::string why;
        EXPECT_FALSE(ReadTiff(bytes, size, bitmap, why));
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace

}  // namespace vellum
