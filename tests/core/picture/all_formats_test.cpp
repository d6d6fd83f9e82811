// SPDX-License-Identifier: MIT
// Every row of the format table: its sample file is recognised by that row
// and read (or refused with the row's reason), and every writer's file reads
// back through the reader. The readers the program has of its own then read
// their tables of cases: each file loads with its pixels or is refused with
// its reason.
#include "core/picture/picture_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "core/picture/picture_files.h"
#include "core/picture/text_exception.h"
#include "decoder_cases.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

class EveryFormat : public testing::TestWithParam<const PictureFormat*> {};

// Pictures at 32 bits whose fourth byte is 255, as every read picture is.
Bitmap Gradient() {
    Bitmap bitmap;
    bitmap.Create(5, 3, 32, false);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            std::uint8_t* p = bitmap.GetRowTable()[y] + 4 * x;
            p[0] = static_cast<std::uint8_t>(40 * x), p[1] = static_cast<std::uint8_t>(80 * y);
            p[2] = 200, p[3] = 255;
        }
    }
    return bitmap;
}

Bytes Pixels(const Bitmap& bitmap) {
    const std::uint8_t* first = bitmap.GetRowTable()[bitmap.GetHeight() - 1];
    return Bytes(first, first + bitmap.GetStride() * static_cast<std::size_t>(bitmap.GetHeight()));
}

TEST_P(EveryFormat, ItsSampleIsRecognisedByItsRowAndReadOrRefused) {
    const PictureFormat& format = *GetParam();
    const Bytes sample = SamplePictureFile(format.name);
    ASSERT_FALSE(sample.empty());
    EXPECT_EQ(RecognisePicture(sample.data(), sample.size()), &format);
    Bitmap bitmap;
    try {
        PictureReader().ReadMemory(sample.data(), sample.size(), "sample", bitmap);
        EXPECT_NE(format.read, nullptr) << "read without a reader";
        EXPECT_EQ(bitmap.GetBitsPerPixel(), 32);
        EXPECT_GT(bitmap.GetWidth(), 0);
    } catch (const CTextException& error) {
        ASSERT_EQ(format.read, nullptr) << error.GetText();
        EXPECT_EQ(error.GetText(), std::string("Decoder error: ") + format.refusal + "\n");
        EXPECT_EQ(error.GetCode(), kErrorUnknownFileType);
    }
}

TEST_P(EveryFormat, WhatItsWriterWritesReadsBack) {
    const PictureFormat& format = *GetParam();
    if (format.write == nullptr) {
        EXPECT_EQ(format.saveExtension, nullptr);
        GTEST_SKIP() << "no writer";
    }
    EXPECT_EQ(&SaveFormatFor(format.saveExtension), &format);
    const Bitmap picture = Gradient();
    TempDir dir;
    const std::string path = dir.File(std::string("a.") + format.saveExtension);
    WritePictureFile(path, format.write, picture);
    const Bytes file = EncodePicture(format.write, picture);
    EXPECT_EQ(RecognisePicture(file.data(), file.size()), &format);

    Bitmap back;
    PictureReader().ReadFile(path, back);
    ASSERT_EQ(back.GetWidth(), 5);
    ASSERT_EQ(back.GetHeight(), 3);
    if (std::string(format.name) != "JPEG") {  // the one lossy format
        EXPECT_EQ(Pixels(back), Pixels(picture));
    }
}

INSTANTIATE_TEST_SUITE_P(PictureFormats, EveryFormat, testing::ValuesIn([] {
                             std::vector<const PictureFormat*> rows;
                             for (const PictureFormat& format : PictureFormats()) {
                                 rows.push_back(&format);
                             }
                             return rows;
                         }()),
                         [](const auto& row) { return std::string(row.param->name); });

TEST(PictureFormats, AnyOtherExtensionSavesABmpFile) {
    for (const char* extension : {"", "jpeg", "tiff", "pcx", "JPG"}) {
        EXPECT_STREQ(SaveFormatFor(extension).name, "BMP") << extension;
    }
}

TEST(PictureFormats, NoFormatClaimsTextOrNothing) {
    const std::string text = "0.25\n0.5\n0.25\n";
    EXPECT_EQ(RecognisePicture(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
              nullptr);
    EXPECT_EQ(RecognisePicture(nullptr, 0), nullptr);
}

struct FormatCase {
    const PictureFormat* format;
    DecoderCase file;
};

std::vector<FormatCase> CasesOf(const char* formatName, std::vector<DecoderCase> cases) {
    const PictureFormat* format = nullptr;
    for (const PictureFormat& row : PictureFormats()) {
        if (std::string(row.name) == formatName) {
            format = &row;
        }
    }
    std::vector<FormatCase> rows;
    for (DecoderCase& c : cases) {
        rows.push_back({format, std::move(c)});
    }
    return rows;
}

class FormatReader : public testing::TestWithParam<FormatCase> {};

// Reads a file written with these bytes as the program reads a picture from
// disk, and checks it against the same bytes read from memory: the pixels
// when both read it, else the error text, which it returns ("" when read).
std::string ReadThroughDisk(const Bytes& file) {
    TempDir dir;
    const std::string path = dir.Write("picture", file);
    std::string diskError;
    std::string memoryError;
    Bitmap fromDisk;
    Bitmap fromMemory;
    try {
        PictureReader().ReadFile(path, fromDisk);
    } catch (const CTextException& error) {
        diskError = error.GetText();
    }
    try {
        PictureReader().ReadMemory(file.data(), file.size(), path, fromMemory);
    } catch (const CTextException& error) {
        memoryError = error.GetText();
    }
    EXPECT_EQ(diskError, memoryError);
    if (diskError.empty() && memoryError.empty()) {
        EXPECT_EQ(fromDisk.GetWidth(), fromMemory.GetWidth());
        EXPECT_EQ(fromDisk.GetHeight(), fromMemory.GetHeight());
        EXPECT_EQ(Pixels(fromDisk), Pixels(fromMemory));
    }
    return diskError;
}

TEST_P(FormatReader, LoadsWithItsPixelsOrIsRefusedWithItsReason) {
    const PictureFormat* format = GetParam().format;
    ASSERT_NE(format, nullptr);
    ASSERT_NE(format->read, nullptr);
    const DecoderCase& c = GetParam().file;
    Bitmap bitmap;
    std::string why;
    const bool read = format->read(c.file.data(), c.file.size(), bitmap, why);
    if (!c.reason.empty()) {
        EXPECT_FALSE(read);
        EXPECT_EQ(why, c.reason);
        EXPECT_NE(ReadThroughDisk(c.file), "");
        // Whatever happened, the bitmap is whole: every row can be reached.
        if (bitmap.GetHeight() > 0) {
            EXPECT_NE(bitmap.GetRowTable()[bitmap.GetHeight() - 1], nullptr);
        }
        EXPECT_GE(bitmap.GetWidth(), 0);
        return;
    }
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(ReadThroughDisk(c.file), "") << "read from disk";
    ASSERT_EQ(bitmap.GetWidth(), c.width);
    ASSERT_EQ(bitmap.GetHeight(), c.height);
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 32);
    EXPECT_EQ(bitmap.HasAlpha(), c.hasAlpha);
    for (const Bgra& p : c.pixels) {
        const std::uint8_t* px = bitmap.GetRowTable()[p.y] + 4 * p.x;
        EXPECT_EQ((Bytes{px, px + 4}), (Bytes{p.b, p.g, p.r, p.a}))
            << "pixel (" << p.x << ", " << p.y << ")";
    }

    // The picture reader finds the same format by content, whatever the name.
    EXPECT_EQ(RecognisePicture(c.file.data(), c.file.size()), format);
    Bitmap throughReader;
    PictureReader().ReadMemory(c.file.data(), c.file.size(), "picture", throughReader);
    EXPECT_EQ(throughReader.GetWidth(), c.width);

    // Every shorter copy fails with a reason and reads nothing beyond its
    // end (each prefix lives in a block of exactly its size), and a format
    // read from disk piece by piece refuses it just the same.
    for (std::size_t length = 0; length < c.file.size(); ++length) {
        const Bytes prefix(c.file.begin(), c.file.begin() + static_cast<std::ptrdiff_t>(length));
        Bitmap shorter;
        std::string reason;
        EXPECT_FALSE(format->read(prefix.data(), prefix.size(), shorter, reason)) << length;
        EXPECT_FALSE(reason.empty()) << length;
        if (format->readFile != nullptr) {
            EXPECT_NE(ReadThroughDisk(prefix), "") << length;
        }
    }
}

const auto kCaseName = [](const auto& info) { return info.param.file.name; };
INSTANTIATE_TEST_SUITE_P(Bmp, FormatReader, testing::ValuesIn(CasesOf("BMP", BmpCases())),
                         kCaseName);
INSTANTIATE_TEST_SUITE_P(Pcx, FormatReader, testing::ValuesIn(CasesOf("PCX", PcxCases())),
                         kCaseName);
INSTANTIATE_TEST_SUITE_P(Tga, FormatReader, testing::ValuesIn(CasesOf("TGA", TgaCases())),
                         kCaseName);
INSTANTIATE_TEST_SUITE_P(Pgm, FormatReader, testing::ValuesIn(CasesOf("PGM", PgmCases())),
                         kCaseName);

}  // namespace

}  // namespace vellum
