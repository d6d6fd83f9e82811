// SPDX-License-Identifier: MIT
#include <string>

#include <gtest/gtest.h>

#include "core/picture/codecs/codec.h"
#include "fixture_bytes.h"

namespace {

// Run-length codes a stream the way PCX writers do: runs of up to 63 equal
// bytes, and bytes of 0xC0 or more always as a run.
Bytes Rle(const Bytes& raw) {
    // Example: raw {5, 5, 5, 0xC8} codes as {0xC3, 5, 0xC1, 0xC8}, a run of three and then a run
    // of one.
    Bytes out;
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t n = 1;
        // A run stops at 63 because its count has to fit in the six bits below the 0xC0 flag.
        while (i + n < raw.size() && raw[i + n] == raw[i] && n < 63) {
            ++n;
        }
        // A lone byte of 0xC0 or more would be read as a count, so it is written as a run of 1.
        if (n > 1 || raw[i] >= 0xC0) {
            Append(out, {static_cast<int>(0xC0 | n), raw[i]});
        } else {
            out.push_back(raw[i]);
        }
        i += n;
    }
    return out;
}

// Describes a PCX file field by field, with defaults of 8 bits in one plane, 2 bytes a line and a
// 1 x 1 window (xMax - xMin + 1 = 1), and Build lays it out as a 128-byte header, the coded data
// and an optional 256-colour palette.
struct PcxFile {
    int encoding = 1;
    int bits = 8;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int planes = 1;
    int bytesPerLine = 2;
    // Build appends these bytes unchanged, so a case can give hand-made codes such as {0xC4, 7}.
    Bytes data;  // already coded
    bool endPalette = false;
    // Build writes this byte ahead of the end palette, and a refusal case swaps it for another
    // value.
    int endPaletteMarker = 0x0C;

    Bytes Build() const {
        Bytes file;
        // Maker byte, version 5, encoding and bits per plane, each a single byte.
        Append(file, {0x0A, 5, encoding, bits});
        PutLe16(file, xMin);
        PutLe16(file, yMin);
        PutLe16(file, xMax);
        PutLe16(file, yMax);
        PutLe16(file, 72);
        PutLe16(file, 72);
        // Entry 5 is red 50, green 51, blue 52, and the plane cases below expect these values.
        for (int i = 0; i < 16; ++i) {  // header palette: entry i is 10i, 10i+1, 10i+2
            Append(file, {10 * i, 10 * i + 1, 10 * i + 2});
        }
        file.push_back(0);
        file.push_back(static_cast<std::uint8_t>(planes));
        PutLe16(file, bytesPerLine);
        PutLe16(file, 1);
        // The zero padding makes the data start at byte 128 whatever the header fields hold.
        file.resize(128, 0);
        Append(file, data);
        // Entry 200 is red 200, green 55, blue 100, the colour EightBitsOddWidth expects at (2,
        // 1).
        if (endPalette) {  // entry i is red i, green 255 - i, blue i / 2
            file.push_back(static_cast<std::uint8_t>(endPaletteMarker));
            for (int i = 0; i < 256; ++i) {
                Append(file, {i, 255 - i, i / 2});
            }
        }
        return file;
    }
};

struct LoadCase {
    const char* name;
    PcxFile file;
    int width, height;
    // Only a sample of the pixels is listed and checked, each with its position.
    std::vector<Bgra> pixels;
};

std::vector<LoadCase> LoadCases() {
    std::vector<LoadCase> cases;
    {  // black and white, 10 wide in 2 bytes a line
        PcxFile f;
        f.bits = 1, f.xMax = 9, f.yMax = 1;
        f.data = Rle({0b10000000, 0b01000000, 0xFF, 0xC0});
        cases.push_back({"Mono",
                         f,
                         10,
                         2,
                         {{0, 0, 255, 255, 255, 255},
                          {1, 0, 0, 0, 0, 255},
                          {9, 0, 255, 255, 255, 255},
                          {5, 1, 255, 255, 255, 255}}});
    }
    {  // 1 bit in 4 planes: indices 5, 10, 15 into the header palette
        PcxFile f;
        // The index takes bit k from plane k: pixel 0 is 1 + 0 + 4 + 0 = 5, pixel 1 is 0 + 2 + 0 +
        // 8 = 10 and pixel 2 is 1 + 2 + 4 + 8 = 15.
        f.bits = 1, f.planes = 4, f.xMax = 2;
        f.data = Rle({0b10100000, 0, 0b01100000, 0, 0b10100000, 0, 0b01100000, 0});
        cases.push_back(
            {"SixteenColourPlanes",
             f,
             3,
             1,
             {{0, 0, 52, 51, 50, 255}, {1, 0, 102, 101, 100, 255}, {2, 0, 152, 151, 150, 255}}});
    }
    {  // 1 bit in 2 planes: indices 3, 2
        PcxFile f;
        f.bits = 1, f.planes = 2, f.xMax = 1;
        // Plane 0 gives bits 1, 0 and plane 1 gives 1, 1, so the indices are 1 + 2 = 3 and 0 + 2 =
        // 2; 0xC0 also makes Rle write a run of one.
        f.data = Rle({0x80, 0, 0xC0, 0});
        cases.push_back(
            {"FourColourPlanes", f, 2, 1, {{0, 0, 32, 31, 30, 255}, {1, 0, 22, 21, 20, 255}}});
    }
    {  // 2 bits in one plane: indices 3, 2, 1
        PcxFile f;
        f.bits = 2, f.xMax = 2;
        // Pixels take two bits each from the top: 11, 10, 01, and the last pair 00 is unused.
        f.data = Rle({0b11100100, 0});
        cases.push_back(
            {"TwoBits",
             f,
             3,
             1,
             {{0, 0, 32, 31, 30, 255}, {1, 0, 22, 21, 20, 255}, {2, 0, 12, 11, 10, 255}}});
    }
    {  // 4 bits in one plane: indices 15, 1, 7
        PcxFile f;
        f.bits = 4, f.xMax = 2;
        // Pixels take the high nibble first: 0xF1 gives 15 and 1, and 0x70 gives 7.
        f.data = Rle({0xF1, 0x70});
        cases.push_back(
            {"FourBits",
             f,
             3,
             1,
             {{0, 0, 152, 151, 150, 255}, {1, 0, 12, 11, 10, 255}, {2, 0, 72, 71, 70, 255}}});
    }
    {  // 8 bits, odd width in 4 bytes a line, the palette at the end
        PcxFile f;
        f.xMax = 2, f.yMax = 1, f.bytesPerLine = 4, f.endPalette = true;
        // The fourth byte of each line is padding; index 1 is red 1, green 254, blue 0.
        f.data = Rle({1, 2, 3, 0, 200, 200, 200, 200});
        cases.push_back(
            {"EightBitsOddWidth",
             f,
             3,
             2,
             {{0, 0, 0, 254, 1, 255}, {2, 0, 1, 252, 3, 255}, {2, 1, 100, 55, 200, 255}}});
    }
    {  // one run fills both lines
        PcxFile f;
        f.xMax = 1, f.yMax = 1, f.endPalette = true;
        // 0xC4 repeats 7 four times, filling 2 bytes in each of the 2 lines, and index 7 is red 7,
        // green 248, blue 3.
        f.data = {0xC4, 7};
        cases.push_back(
            {"RunAcrossLines", f, 2, 2, {{0, 0, 3, 248, 7, 255}, {1, 1, 3, 248, 7, 255}}});
    }
    {  // 24 bits in three planes, odd width, a window away from the origin
        PcxFile f;
        // The window 10..12 by 7..7 gives 3 x 1. Each line is a red, a green and a blue plane of 4
        // bytes, so pixel 0 is red 10, green 20, blue 30.
        f.planes = 3, f.bytesPerLine = 4, f.xMin = 10, f.xMax = 12, f.yMin = 7, f.yMax = 7;
        f.data = Rle({10, 11, 12, 0, 20, 21, 22, 0, 30, 31, 32, 0});
        cases.push_back(
            {"Rgb24Planes",
             f,
             3,
             1,
             {{0, 0, 30, 20, 10, 255}, {1, 0, 31, 21, 11, 255}, {2, 0, 32, 22, 12, 255}}});
        // The same file gets a fourth plane, and its bytes 1, 2, 3 must not show in pixel 2.
        f.planes = 4;  // a fourth plane is read past, not used
        f.data = Rle({10, 11, 12, 0, 20, 21, 22, 0, 30, 31, 32, 0, 1, 2, 3, 0});
        cases.push_back({"Rgb24FourPlanes", f, 3, 1, {{2, 0, 32, 22, 12, 255}}});
    }
    return cases;
}

class PcxLoads : public testing::TestWithParam<LoadCase> {};

TEST_P(PcxLoads, GivesItsPixels) {
    const LoadCase& c = GetParam();
    const Bytes file = c.file.Build();
    Bitmap bitmap;
    std::string why;
    ASSERT_TRUE(ReadPcx(file.data(), file.size(), bitmap, why)) << why;
    ASSERT_EQ(bitmap.GetWidth(), c.width);
    ASSERT_EQ(bitmap.GetHeight(), c.height);
    // Each file decodes to 32 bits with no alpha, whatever its depth and planes.
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 32);
    EXPECT_FALSE(bitmap.HasAlpha());
    for (const Bgra& p : c.pixels) {
        // Rows come from the row table, and pixels sit 4 bytes apart.
        const std::uint8_t* px = bitmap.GetRowTable()[p.y] + 4 * p.x;
        EXPECT_EQ((Bytes{px, px + 4}), (Bytes{p.b, p.g, p.r, p.a}))
            << "pixel (" << p.x << ", " << p.y << ")";
    }
}

// Every prefix from 0 bytes up to one short of the whole file must fail and give a reason.
TEST_P(PcxLoads, EveryTruncatedCopyFails) {
    const Bytes file = GetParam().file.Build();
    for (std::size_t length = 0; length < file.size(); ++length) {
        const Bytes prefix(file.begin(), file.begin() + length);
        Bitmap bitmap;
        std::string why;
        EXPECT_FALSE(ReadPcx(prefix.data(), prefix.size(), bitmap, why)) << length;
        EXPECT_FALSE(why.empty());
    }
}

// Test names come from the case names.
INSTANTIATE_TEST_SUITE_P(Pcx, PcxLoads, testing::ValuesIn(LoadCases()),
                         [](const auto& row) { return std::string(row.param.name); });

struct RefusalCase {
    const char* name;
    PcxFile file;
    std::string reason;
};

std::vector<RefusalCase> RefusalCases() {
    std::vector<RefusalCase> cases;
    // Each case starts from the same good 2 x 2 file of 8 bits, and its reason must match word for
    // word.
    auto add = [&](const char* name, auto change, std::string reason) {
        PcxFile f;  // 2 x 2 at 8 bits, four bytes of data, the palette at the end
        f.xMax = 1, f.yMax = 1, f.endPalette = true, f.data = {1, 2, 3, 4};
        change(f);
        cases.push_back({name, f, std::move(reason)});
    };
    // xMax 9 makes 10 pixels, which need 10 bytes at 8 bits, more than the 4 given.
    add(
        "WidthBeyondBytesPerLine", [](PcxFile& f) { f.xMax = 9, f.bytesPerLine = 4; },
        "10 pixels of 8 bits do not fit in 4 bytes a line");
    add(
        "MaxBelowMin", [](PcxFile& f) { f.xMin = 5, f.xMax = 4; },
        "the picture window (5, 0) to (4, 1) is empty");
    // 65535 x 65535 is 4294836225 pixels, far above the 268435456 limit.
    add(
        "Huge", [](PcxFile& f) { f.xMax = 65534, f.yMax = 65534, f.bytesPerLine = 65535; },
        "the picture is too large (65535 x 65535 pixels; at most 65535 on a side and "
        "268435456 in all)");
    add(
        "RunCrossesEndOfFile",
        [](PcxFile& f) {
            // The last data byte, 0xC5, is a run count asking for 5 copies.
            f.data = {1, 2, 3, 0xC5};
        },
        "a run crosses the end of the file");
    add(
        "EndsEarly",
        [](PcxFile& f) {
            // Two bytes fill row 0 and one is left for row 1, so 1 of 2 rows is complete.
            f.data = {1, 2, 3};
        },
        "the file ends after 1 of 2 rows");
    add(
        "NoPaletteMarker", [](PcxFile& f) { f.endPaletteMarker = 0x0B; },
        "the 256-colour palette marker is missing");
    // Without its end palette, a file of 8 bits in one plane is too short for the 769 bytes it
    // needs.
    add(
        "ShorterThanPalette", [](PcxFile& f) { f.endPalette = false; },
        "the file is shorter than its 256-colour palette");
    add(
        "Encoding0", [](PcxFile& f) { f.encoding = 0; },
        "the encoding 0 is not the run-length coding (1)");
    add(
        "Encoding2", [](PcxFile& f) { f.encoding = 2; },
        "the encoding 2 is not the run-length coding (1)");
    add(
        "Bits3", [](PcxFile& f) { f.bits = 3; }, "3 bits per plane is not a PCX depth");
    add(
        "Bits16", [](PcxFile& f) { f.bits = 16; }, "16 bits per plane is not a PCX depth");
    add(
        "Planes0", [](PcxFile& f) { f.planes = 0; }, "the plane count 0 is not 1 to 4");
    add(
        "Planes5", [](PcxFile& f) { f.planes = 5; }, "the plane count 5 is not 1 to 4");
    // These two cases are refused for the combination, even though 2 bits and 3 planes each pass
    // alone.
    add(
        "TwoBitsInThreePlanes", [](PcxFile& f) { f.bits = 2, f.planes = 3; },
        "2 bits in 3 planes is not a PCX layout");
    add(
        "EightBitsInTwoPlanes", [](PcxFile& f) { f.planes = 2; },
        "8 bits in 2 planes is not a PCX layout");
    return cases;
}

class PcxRefuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(PcxRefuses, WithAReason) {
    const RefusalCase& c = GetParam();
    const Bytes file = c.file.Build();
    Bitmap bitmap;
    std::string why;
    EXPECT_FALSE(ReadPcx(file.data(), file.size(), bitmap, why));
    EXPECT_EQ(why, c.reason);
}

INSTANTIATE_TEST_SUITE_P(Pcx, PcxRefuses, testing::ValuesIn(RefusalCases()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Pcx, HeaderShorterThan128BytesIsRefused) {
    // Just the maker, version, encoding and bits, 4 bytes of the 128.
    const Bytes file = {0x0A, 5, 1, 8};
    Bitmap bitmap;
    std::string why;
    EXPECT_FALSE(ReadPcx(file.data(), file.size(), bitmap, why));
    EXPECT_EQ(why, "the file ends inside its 128-byte header");
}

}  // namespace
