// SPDX-License-Identifier: MIT
// Every row of the format table: its sample file is recognised by that row
// and read (or refused with the row's reason), and every writer's file reads
// back through the reader.
#include "core/picture/picture_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "core/picture/image_files.h"
#include "core/picture/text_exception.h"
#include "hostile_files.h"
#include "support/temp_dir.h"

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
                         [](const auto& info) { return std::string(info.param->name); });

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

}  // namespace
