// SPDX-License-Identifier: MIT
#include "core/picture/picture_files.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/signatures.h"
#include "core/picture/text_exception.h"
#include "support/picture_bytes.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

// Copies each character of the text as one byte.
Bytes FromText(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A 1 x 1 BMP of 24 bits whose pixel is blue 1, green 2, red 3.
Bytes OnePixelBmp() {
    // Three colour bytes and one padding byte, since a BMP row is padded to a multiple of 4 bytes.
    BmpFile bmp;
    bmp.pixels = {1, 2, 3, 0};
    return bmp.Build();
}

// A 1 x 1 PCX of 24 bits in three planes: red 9, green 8, blue 7.
Bytes OnePixelPcx() {
    PcxFile pcx;
    pcx.planes = 3;
    // Each plane line is its value and one padding byte, all below 0xC0, so no run codes are
    // needed.
    pcx.data = {9, 0, 8, 0, 7, 0};
    return pcx.Build();
}

struct Outcome {
    int code;
    std::string text;
};

// Returns the code and text of the thrown CTextException, or code 0 when the read succeeds.
Outcome ReadExpectingFailure(const Bytes& bytes, const std::string& name) {
    Bitmap bitmap;
    try {
        PictureReader().ReadMemory(bytes.data(), bytes.size(), name, bitmap);
    } catch (const CTextException& error) {
        return {error.GetCode(), error.GetText()};
    }
    return {0, "read without error"};
}

struct RecognitionCase {
    const char* name;
    Bytes bytes;
    std::string fileName;
    int code;
    std::string text;
};

std::vector<RecognitionCase> RecognitionCases() {
    const std::string unknown = "Decoder error: Unknown file type.\n";
    // 600 zero bytes with one PICT mark, which must still come out as an unknown type.
    Bytes pict(600, 0);
    std::copy(kPictMarks[0].begin(), kPictMarks[0].end(), pict.begin() + kPictMarkAt);
    Bytes epsOutside = FromSignature(kEpsSignature);
    epsOutside.resize(40, 0);
    // 11 bytes at 30 end at 41, one past the 40-byte file.
    SetLe32(epsOutside.data() + kEpsTiffOffsetAt, 30);  // 11 bytes at 30 of a 40-byte file
    SetLe32(epsOutside.data() + kEpsTiffLengthAt, 11);
    Bytes gif = FromSignature(kGifSignature);
    Append(gif, FromText("9a......"));
    // A BMP signature alone, so decoding starts and fails inside the headers.
    Bytes bmpHeaderOnly = FromSignature(kBmpSignature);
    // A good BMP named .wmf, or with .Emf inside a name ending .bmp, is still refused, so the name
    // test comes before the content.
    return {
        {"TextNamedBmp", FromText("just some words\n"), "notes.bmp", 8, unknown},
        {"Empty", {}, "empty.png", 8, unknown},
        {"Gif", gif, "a.gif", 8, "Decoder error: paintlib does not support gif.\n"},
        {"MetafileNameComesFirst", OnePixelBmp(), "drawing.wmf", 8, unknown},
        {"EnhancedMetafileNameAnyCase", OnePixelBmp(), "x.Emf.bmp", 8, unknown},
        {"Pict", pict, "a.pct", 8, unknown},
        {"BmpDamaged", bmpHeaderOnly, "a.bmp", kErrorDecoding,
         "Decoder error: the file ends inside its headers\n"},
        {"EpsTiffPreviewOutside", epsOutside, "a.eps", kErrorDecoding,
         "Decoder error: the TIFF preview (11 bytes at 30) lies outside the file\n"},
        {"PcxDamaged",
         {kPcxMaker, 5, kPcxRunLengthEncoding, 8},
         "a.pcx",
         kErrorDecoding,
         "Decoder error: the file ends inside its 128-byte header\n"},
    };
}

class Recognition : public testing::TestWithParam<RecognitionCase> {};

// The case fails unless both the text and the code match.
TEST_P(Recognition, RoutesByContent) {
    const RecognitionCase& c = GetParam();
    const Outcome outcome = ReadExpectingFailure(c.bytes, c.fileName);
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(outcome.code, c.code);
}

INSTANTIATE_TEST_SUITE_P(PictureReader, Recognition, testing::ValuesIn(RecognitionCases()),
                         [](const auto& row) { return std::string(row.param.name); });

// A 2 x 1 picture: blue 10, green 20, red 30 and blue 40, green 50, red 60.
Bitmap TwoPixels() {
    Bitmap bitmap;
    bitmap.Create(2, 1, 32, false);
    std::uint8_t* row = bitmap.GetRowTable()[0];
    // Blue, green, red, 255 for each pixel in memory order.
    const std::uint8_t bytes[8] = {10, 20, 30, 255, 40, 50, 60, 255};
    std::copy(bytes, bytes + 8, row);
    return bitmap;
}

Bytes FirstPixel(const Bitmap& bitmap) {
    const std::uint8_t* p = bitmap.GetRowTable()[0];
    return Bytes(p, p + 4);
}

// The content decides, not the name: each library format is read whatever
// its file is called.
TEST(PictureReader, ReadsLibraryFormatsByContent) {
    const FileBytes png = EncodePicture(EncodePng, TwoPixels());
    const FileBytes tiff = EncodePicture(EncodeTiff, TwoPixels());
    // A 32-byte EPS header whose TIFF preview starts right after it, at offset 32, and runs to the
    // end.
    Bytes eps = FromSignature(kEpsSwappedSignature);
    eps.resize(32, 0);
    SetLe32(eps.data() + kEpsTiffOffsetAt, 32);
    SetLe32(eps.data() + kEpsTiffLengthAt, static_cast<std::uint32_t>(tiff.size()));
    Append(eps, tiff);
    // Each name points to a different format from the content it holds.
    for (const auto& [bytes, name] :
         {std::pair{png, "photo.jpg"}, std::pair{tiff, "scan.png"}, std::pair{eps, "figure.eps"}}) {
        Bitmap bitmap;
        PictureReader().ReadMemory(bytes.data(), bytes.size(), name, bitmap);
        ASSERT_EQ(bitmap.GetWidth(), 2) << name;
        EXPECT_EQ(FirstPixel(bitmap), (Bytes{10, 20, 30, 255})) << name;
    }
    // Only the width is checked, since JPEG is lossy and the pixel values may change.
    const FileBytes jpeg = EncodePicture(EncodeJpeg, TwoPixels());
    Bitmap bitmap;
    PictureReader().ReadMemory(jpeg.data(), jpeg.size(), "photo.bmp", bitmap);
    EXPECT_EQ(bitmap.GetWidth(), 2);
}

// Damaged library formats fail with the library's reason, not as unknown.
TEST(PictureReader, DamagedLibraryFormatsFailAsDecoderErrors) {
    // Each is a signature with little or nothing after it, so a library decoder is reached and
    // must fail with its own reason.
    Bytes png = FromSignature(kPngSignature), jpeg = FromSignature(kJpegSignature);
    Append(png, {13, 10, 26, 10});
    Append(jpeg, {0xE0});
    const Bytes signatures[] = {png, jpeg, FromSignature(kTiffIntelSignature),
                                FromSignature(kTiffMotorolaSignature)};
    for (const Bytes& bytes : signatures) {
        const Outcome outcome = ReadExpectingFailure(bytes, "a");
        EXPECT_EQ(outcome.code, kErrorDecoding) << outcome.text;
        // rfind from position 0 checks that the text starts with the prefix.
        EXPECT_EQ(outcome.text.rfind("Decoder error: ", 0), 0u) << outcome.text;
        EXPECT_EQ(outcome.text.back(), '\n');
        EXPECT_EQ(outcome.text.find("Unknown file type."), std::string::npos) << outcome.text;
    }
}

TEST(PictureReader, ReadsBmpAndPcxWhateverTheirNames) {
    Bitmap bitmap;
    const Bytes bmp = OnePixelBmp();
    PictureReader().ReadMemory(bmp.data(), bmp.size(), "picture.pcx", bitmap);
    // The fourth byte reads as 255 in the decoded picture, not the BMP's padding 0.
    EXPECT_EQ((Bytes{bitmap.GetRowTable()[0], bitmap.GetRowTable()[0] + 4}), (Bytes{1, 2, 3, 255}));

    const Bytes pcx = OnePixelPcx();
    PictureReader().ReadMemory(pcx.data(), pcx.size(), "picture.bmp", bitmap);
    // The bitmap is reused, and red 9, green 8, blue 7 come out as bytes 7, 8, 9, 255.
    EXPECT_EQ((Bytes{bitmap.GetRowTable()[0], bitmap.GetRowTable()[0] + 4}), (Bytes{7, 8, 9, 255}));
}

TEST(PictureReader, MetafileTestLooksOnlyAtTheFileName) {
    TempDir dir;
    // Only the directory name holds .wmf, and the file inside still reads as a BMP.
    std::filesystem::create_directory(dir.Path() / "old.wmf.d");
    const std::string path = dir.Write("old.wmf.d/one.bmp", OnePixelBmp());
    Bitmap bitmap;
    PictureReader().ReadFile(path, bitmap);
    EXPECT_EQ(bitmap.GetWidth(), 1);
}

TEST(PictureReader, ReadsWhatTheBmpWriterWrote) {
    TempDir dir;
    Bitmap original;
    original.Create(3, 2, 32, false);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* p = original.GetRowTable()[y] + 4 * x;
            // Blue is x, green is y and red is 77; the fourth byte is left as Create made it.
            p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = 77;
        }
    }
    const std::string path = dir.File("round.bmp");
    WritePictureFile(path, EncodeBmp, original);
    Bitmap bitmap;
    PictureReader().ReadFile(path, bitmap);
    ASSERT_EQ(bitmap.GetWidth(), 3);
    ASSERT_EQ(bitmap.GetHeight(), 2);
    const std::uint8_t* p = bitmap.GetRowTable()[1] + 4 * 2;
    // Pixel (2, 1) comes back as blue 2, green 1, red 77 with the fourth byte 255.
    EXPECT_EQ((Bytes{p, p + 4}), (Bytes{2, 1, 77, 255}));
}

TEST(PictureReader, FilesThatCannotBeOpened) {
    TempDir dir;
    // A missing file and a directory both fail with the same text and kErrorFileAccess.
    for (const std::string& path : {dir.File("missing.png"), dir.Path().string()}) {
        Bitmap bitmap;
        try {
            PictureReader().ReadFile(path, bitmap);
            ADD_FAILURE() << path << " was read";
        } catch (const CTextException& error) {
            EXPECT_EQ(error.GetText(), "Decoder error: Opening " + path + " failed\n");
            EXPECT_EQ(error.GetCode(), kErrorFileAccess);
        }
    }
}

// A file claiming a huge picture is refused from its header, before anything
// is allocated.
TEST(PictureReader, HugeClaimIsRefusedAtOnce) {
    // A 100000 x 100000 header with only 4 bytes of pixels, which is refused on the header's
    // numbers alone.
    BmpFile bmp;
    bmp.width = bmp.height = 100000;
    bmp.pixels = {1, 2, 3, 0};
    const Outcome outcome = ReadExpectingFailure(bmp.Build(), "big.bmp");
    EXPECT_EQ(outcome.text,
              "Decoder error: the picture is too large (100000 x 100000 pixels; at most 65535 on "
              "a side and 268435456 in all)\n");
}

}  // namespace

}  // namespace vellum
