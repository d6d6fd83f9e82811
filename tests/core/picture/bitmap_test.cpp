// SPDX-License-Identifier: MIT
#include "core/picture/bitmap.h"

#include <gtest/gtest.h>

#include "core/common/little_endian.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/picture_files.h"
#include "core/picture/text_exception.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

// A 3 x 2 picture whose pixel (x, y) is blue 10y+x, green 100+x, red 200+y,
// alpha 7.
Bitmap MakeThreeByTwo() {
    // The row table gives each row's bytes, four per pixel in the order blue, green, red, alpha.
    Bitmap bitmap;
    bitmap.Create(3, 2, 32, false);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* p = bitmap.GetRowTable()[y] + 4 * x;
            p[0] = static_cast<std::uint8_t>(10 * y + x);
            p[1] = static_cast<std::uint8_t>(100 + x);
            p[2] = static_cast<std::uint8_t>(200 + y);
            p[3] = 7;
        }
    }
    return bitmap;
}

// Gives the four bytes AppendLe32 writes for v, for comparing header fields.
std::vector<std::uint8_t> Le32Bytes(std::uint32_t v) {
    std::vector<std::uint8_t> bytes;
    AppendLe32(bytes, v);
    return bytes;
}

// A default-constructed bitmap is the placeholder: 8 bits per pixel, with palette entry i holding
// blue i, red i and alpha 255 (checked at 0, 1, 128 and 255).
TEST(Bitmap, PlaceholderIsA16By16GreyRamp) {
    Bitmap bitmap;
    EXPECT_EQ(bitmap.GetWidth(), 16);
    EXPECT_EQ(bitmap.GetHeight(), 16);
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 8);
    EXPECT_FALSE(bitmap.HasAlpha());
    const std::uint8_t* palette = bitmap.GetPalette();
    ASSERT_NE(palette, nullptr);
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(palette[4 * i + 0], i);
        EXPECT_EQ(palette[4 * i + 2], i);
        EXPECT_EQ(palette[4 * i + 3], 255);
    }
}

TEST(Bitmap, RowTablePointsBottomUpAndStrideFollowsTheDepth) {
    Bitmap bitmap = MakeThreeByTwo();
    // 3 pixels x 4 bytes = 12, already a multiple of 4. The stored block starts with row 1, and
    // row 0 lies 12 bytes after it, so the last row is stored first.
    EXPECT_EQ(bitmap.GetStride(), 12u);
    EXPECT_EQ(bitmap.GetStoredRows(), bitmap.GetRowTable()[1]);
    EXPECT_EQ(bitmap.GetRowTable()[0], bitmap.GetRowTable()[1] + 12);
    // Strides round each row up to a multiple of 4 bytes: 1 pixel at 1 bit needs 1 byte, giving 4;
    // 33 pixels at 1 bit need 5 bytes, giving 8; 5 pixels at 8 bits give 8.
    EXPECT_EQ(Bitmap::StrideFor(1, 1), 4u);
    EXPECT_EQ(Bitmap::StrideFor(33, 1), 8u);
    EXPECT_EQ(Bitmap::StrideFor(5, 8), 8u);
    EXPECT_EQ(Bitmap::StrideFor(3, 32), 12u);
}

TEST(Bitmap, PackedDibIsHeaderAndRowsBottomFirst) {
    const std::vector<std::uint8_t> dib = PackDib(MakeThreeByTwo());
    // A 40-byte header followed by 2 rows of 12 bytes.
    ASSERT_EQ(dib.size(), 40u + 24u);
    std::vector<std::uint8_t> expected;
    // The header holds its size 40, width 3 and height 2 as 32-bit values, then planes 1 and bit
    // count 32 as 16-bit values; the rest of the 40 bytes are zero.
    for (std::uint32_t v : {40u, 3u, 2u}) {
        const auto bytes = Le32Bytes(v);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    expected.insert(expected.end(), {1, 0, 32, 0});
    expected.resize(40, 0);
    // Row 1, the bottom of two, comes first.
    for (int y : {1, 0}) {
        for (int x = 0; x < 3; ++x) {
            expected.insert(expected.end(), {std::uint8_t(10 * y + x), std::uint8_t(100 + x),
                                             std::uint8_t(200 + y), 7});
        }
    }
    EXPECT_EQ(dib, expected);
}

// The BMP writer, over the picture's own header and rows.
TEST(BmpWriter, Writes24BitRowsBottomFirstPaddedWith0x20) {
    const FileBytes file = EncodePicture(EncodeBmp, MakeThreeByTwo());
    // 54 bytes of headers (14 of file header and 40 of info header), then 2 rows of 3 pixels x 3
    // bytes = 9, padded to 12.
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // Bytes 2 to 5 hold the file size 78 = 54 + 24, and bytes 10 to 13 hold the pixel offset 54.
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 2, file.begin() + 6), Le32Bytes(78));
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 10, file.begin() + 14), Le32Bytes(54));
    // The info header starts at byte 14 with its size 40; its bit count, at byte 28, is 24 because
    // the alpha byte is dropped.
    EXPECT_EQ(file[14], 40);
    EXPECT_EQ(file[14 + 14], 24);
    // The bottom row is y = 1: blue 10 + x, green 100 + x, red 201, then the three padding bytes
    // are 0x20.
    const std::vector<std::uint8_t> bottomRow = {10, 100, 201, 11,   101,  201,
                                                 12, 102, 201, 0x20, 0x20, 0x20};
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 54, file.begin() + 66), bottomRow);
    // The top row (y = 0) starts at byte 66, and its first blue byte is 10 x 0 + 0.
    EXPECT_EQ(file[66], 0);  // top row, first blue byte

    Bitmap narrow;
    // A 1-pixel row takes 3 bytes plus 1 padding byte, so each of the 5 rows takes 4 bytes, and
    // byte 57 is the first row's padding.
    narrow.Create(1, 5, 32, false);
    const FileBytes narrowFile = EncodePicture(EncodeBmp, narrow);
    EXPECT_EQ(narrowFile.size(), 54u + 4 * 5);
    EXPECT_EQ(narrowFile[54 + 3], 0x20);
}

TEST(BmpWriter, FailureHasTheTextItIsGiven) {
    TempDir dir;
    try {
        // The folder does not exist, so the file cannot be opened; the exception carries the text
        // passed in, with code 5.
        WritePictureFile(dir.File("no/such/folder.bmp"), EncodeBmp, MakeThreeByTwo(),
                         "SaveAsBmp:Can't open file.");
        FAIL() << "no exception";
    } catch (const CTextException& e) {
        EXPECT_EQ(e.GetCode(), 5);
        EXPECT_EQ(e.GetText(), "SaveAsBmp:Can't open file.");
    }
    const std::string path = dir.File("ok.bmp");
    // When the write succeeds, the bytes on disk equal the encoding done in memory.
    WritePictureFile(path, EncodeBmp, MakeThreeByTwo());
    EXPECT_EQ(ReadBytes(path), EncodePicture(EncodeBmp, MakeThreeByTwo()));
}

TEST(Bitmap, CreateRefusesPicturesBeyondTheBudget) {
    Bitmap bitmap;
    // 100000 x 100000 is over the budget and a negative width is refused; after both refusals the
    // bitmap is still the 16-wide placeholder.
    EXPECT_THROW(bitmap.Create(100000, 100000, 32, false), CTextException);
    EXPECT_THROW(bitmap.Create(-1, 5, 32, false), CTextException);
    EXPECT_EQ(bitmap.GetWidth(), 16);  // unchanged after a refusal
}

}  // namespace

}  // namespace vellum
