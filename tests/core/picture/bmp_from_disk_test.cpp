// SPDX-License-Identifier: MIT
// An uncompressed BMP file read from disk is decoded a band of rows at a
// time as it is read. These pictures span several bands, the last one short,
// or have rows longer than a band.
#include <array>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/common/file_io.h"
#include "core/common/thread_pool.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/picture_files.h"
#include "core/picture/picture_formats.h"
#include "core/picture/text_exception.h"
#include "support/picture_bytes.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

struct LargeBmp {
    int bits;
    int width;
    int height;  // negative: top-down
};

std::size_t StoredStride(const LargeBmp& shape) {
    return (static_cast<std::size_t>(shape.width) * shape.bits + 31) / 32 * 4;
}

// A file whose stored bytes all differ from their neighbours; at 8 bits the
// palette is a grey ramp, so the index shows in every channel.
BmpFile MakeFile(const LargeBmp& shape) {
    BmpFile f;
    f.bits = static_cast<std::uint16_t>(shape.bits);
    f.width = shape.width;
    f.height = shape.height;
    if (shape.bits == 8) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            f.palette.push_back(i * 0x010101u);
        }
    }
    const std::size_t size = StoredStride(shape) * static_cast<std::size_t>(std::abs(shape.height));
    f.pixels.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
        f.pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    return f;
}

// Every pixel of the picture against the stored row it comes from.
void ExpectStoredPixels(const LargeBmp& shape, const BmpFile& file, const Bitmap& bitmap) {
    const int height = std::abs(shape.height);
    ASSERT_EQ(bitmap.GetWidth(), shape.width);
    ASSERT_EQ(bitmap.GetHeight(), height);
    for (int stored = 0; stored < height; ++stored) {
        const int y = shape.height < 0 ? stored : height - 1 - stored;
        const std::uint8_t* in = file.pixels.data() + StoredStride(shape) * stored;
        const std::uint8_t* out = bitmap.GetRowTable()[y];
        for (int x = 0; x < shape.width; ++x, out += 4) {
            std::array<std::uint8_t, 4> want{};
            if (shape.bits == 8) {
                want = {in[x], in[x], in[x], 255};
            } else if (shape.bits == 24) {
                want = {in[3 * x], in[3 * x + 1], in[3 * x + 2], 255};
            } else {
                want = {in[4 * x], in[4 * x + 1], in[4 * x + 2], in[4 * x + 3]};
            }
            const std::array<std::uint8_t, 4> got{out[0], out[1], out[2], out[3]};
            ASSERT_EQ(got, want) << "pixel (" << x << ", " << y << ")";
        }
    }
}

std::string ReadError(const std::string& path) {
    Bitmap bitmap;
    try {
        PictureReader().ReadFile(path, bitmap);
    } catch (const CTextException& error) {
        return error.GetText();
    }
    return "";
}

class BmpFromDisk : public testing::TestWithParam<LargeBmp> {};

TEST_P(BmpFromDisk, EveryRowLandsInItsPlaceAndAShortFileIsRefused) {
    const LargeBmp shape = GetParam();
    const BmpFile file = MakeFile(shape);
    const Bytes bytes = file.Build();
    TempDir dir;
    const std::string path = dir.Write("large.bmp", bytes);
    Bitmap bitmap;
    PictureReader().ReadFile(path, bitmap);
    ExpectStoredPixels(shape, file, bitmap);

    // A file cut short is refused from its size, before the picture is made.
    const int height = std::abs(shape.height);
    const int rowsLeft = height - height / 3;
    const std::size_t cut = bytes.size() - file.pixels.size() + StoredStride(shape) * rowsLeft + 3;
    std::filesystem::resize_file(path, cut);
    EXPECT_EQ(ReadError(path), "Decoder error: the file ends after " + std::to_string(rowsLeft) +
                                   " of " + std::to_string(height) + " rows\n");
}

INSTANTIATE_TEST_SUITE_P(Shapes, BmpFromDisk,
                         testing::Values(LargeBmp{24, 1001, 300}, LargeBmp{24, 1001, -300},
                                         LargeBmp{32, 700, 200}, LargeBmp{8, 3001, 150},
                                         LargeBmp{24, 60000, 3}),
                         [](const auto& row) {
                             const LargeBmp& s = row.param;
                             return std::to_string(s.bits) + "Bits" + std::to_string(s.width) +
                                    "By" + std::to_string(std::abs(s.height)) +
                                    (s.height < 0 ? "TopDown" : "BottomUp");
                         });

// Rows are decoded on several threads, yet a fault is reported as reading
// the rows in order meets it: the one in the earliest stored row.
TEST(BmpFromDisk, TheFaultInTheEarliestRowIsReported) {
    SetThreadCount(3);
    BmpFile file;
    file.bits = 8, file.width = 1001, file.height = 300;
    file.palette.assign(16, 0x102030);
    file.pixels.assign(StoredStride({8, 1001, 300}) * 300, 5);
    for (const int stored : {280, 120, 200}) {
        file.pixels[StoredStride({8, 1001, 300}) * stored + 7] = static_cast<std::uint8_t>(stored);
    }
    const Bytes bytes = file.Build();
    TempDir dir;
    const std::string expected =
        "Decoder error: pixel (7, 179) uses colour 120 but the palette has 16 colours\n";
    EXPECT_EQ(ReadError(dir.Write("faults.bmp", bytes)), expected);
    Bitmap bitmap;
    try {
        PictureReader().ReadMemory(bytes.data(), bytes.size(), "faults.bmp", bitmap);
        ADD_FAILURE() << "read";
    } catch (const CTextException& error) {
        EXPECT_EQ(error.GetText(), expected);
    }
    SetThreadCount(0);
}

// The size is taken when the file is opened; a file that shrinks after
// that is caught by the row reads themselves.
TEST(BmpFromDisk, AFileCutShortWhileItIsReadIsRefused) {
    const LargeBmp shape{24, 1001, 300};
    const BmpFile file = MakeFile(shape);
    const Bytes bytes = file.Build();
    TempDir dir;
    const std::string path = dir.Write("shrinks.bmp", bytes);

    InputFile input;
    std::string why;
    ASSERT_TRUE(input.Open(path, why)) << why;
    FileBytes start(kPictureStartBytes);
    std::size_t got = 0;
    ASSERT_TRUE(input.Read(start.data(), start.size(), got, why)) << why;
    start.resize(got);
    std::filesystem::resize_file(path,
                                 bytes.size() - file.pixels.size() + StoredStride(shape) * 150 + 7);

    Bitmap bitmap;
    EXPECT_FALSE(ReadBmpFile(input, start, bitmap, why));
    EXPECT_EQ(why, "the file ends after 150 of 300 rows");
}

}  // namespace

}  // namespace vellum
