// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/signatures.h"

namespace {

using ::testing::HasSubstr;
using Pixels = std::vector<std::uint8_t>;  // blue, green, red, alpha per pixel

struct PngFixture {
    int width = 0;
    int height = 1;
    int colourType = PNG_COLOR_TYPE_GRAY;
    int depth = 8;
    bool interlaced = false;
    std::vector<Pixels> rows;  // packed as the file stores them (16-bit: big-endian)
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;  // tRNS of a palette picture
    bool greyOrColourKey = false;        // tRNS of a grey or RGB picture
    png_color_16 key = {};
    int filters = 0;  // 0: libpng's choice, else PNG_FILTER_* flags
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng called straight, to make depths our writer never makes. Without an
// error handler a libpng error in a fixture aborts the test run.
std::vector<std::uint8_t> EncodeFixture(const PngFixture& fixture) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.depth, fixture.colourType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!fixture.palette.empty()) {
        png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
    }
    if (!fixture.paletteAlpha.empty()) {
        png_set_tRNS(png, info, fixture.paletteAlpha.data(),
                     static_cast<int>(fixture.paletteAlpha.size()), nullptr);
    }
    if (fixture.greyOrColourKey) {
        png_set_tRNS(png, info, nullptr, 0, &fixture.key);
    }
    if (fixture.filters != 0) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, fixture.filters);
    }
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const Pixels& row : fixture.rows) {
        rows.push_back(const_cast<png_bytep>(row.data()));
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Pixels FirstRow(const Bitmap& bitmap) {
    const std::uint8_t* row = bitmap.GetRowTable()[0];
    return Pixels(row, row + 4 * bitmap.GetWidth());
}

struct DepthCase {
    std::string name;
    PngFixture fixture;
    Pixels expected;
    bool hasAlpha;
};

std::vector<png_color> FourColours() {
    return {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};
}

std::vector<DepthCase> DepthCases() {
    std::vector<DepthCase> cases;
    auto add = [&](const char* name, int type, int depth, int width, Pixels row, Pixels expected,
                   bool alpha) {
        DepthCase c{name, {}, std::move(expected), alpha};
        c.fixture.width = width;
        c.fixture.colourType = type;
        c.fixture.depth = depth;
        c.fixture.rows = {std::move(row)};
        cases.push_back(std::move(c));
        return &cases.back();
    };
    const int kGrey = PNG_COLOR_TYPE_GRAY;
    add("grey1", kGrey, 1, 3, {0b10100000}, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255},
        false);
    add("grey2", kGrey, 2, 4, {0b00011011},
        {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}, false);
    add("grey4", kGrey, 4, 3, {0x05, 0xF0}, {0, 0, 0, 255, 85, 85, 85, 255, 255, 255, 255, 255},
        false);
    add("grey8", kGrey, 8, 2, {7, 200}, {7, 7, 7, 255, 200, 200, 200, 255}, false);
    // 16 bits keep their high byte: 0x12FF gives 0x12, not 0x13.
    add("grey16", kGrey, 16, 2, {0x12, 0xFF, 0xFF, 0xFF},
        {0x12, 0x12, 0x12, 255, 255, 255, 255, 255}, false);
    add("greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, {9, 0, 250, 128},
        {9, 9, 9, 0, 250, 250, 250, 128}, true);
    add("greyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 1, {0xAB, 0xCD, 0x01, 0xFF},
        {0xAB, 0xAB, 0xAB, 0x01}, true);
    add("rgb8", PNG_COLOR_TYPE_RGB, 8, 2, {1, 2, 3, 250, 251, 252},
        {3, 2, 1, 255, 252, 251, 250, 255}, false);
    add("rgb16", PNG_COLOR_TYPE_RGB, 16, 1, {0x10, 0x80, 0x20, 0x80, 0x30, 0x80},
        {0x30, 0x20, 0x10, 255}, false);
    add("rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, 2, {1, 2, 3, 0, 4, 5, 6, 77},
        {3, 2, 1, 0, 6, 5, 4, 77}, true);
    add("rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, 1, {1, 0xFF, 2, 0xFF, 3, 0xFF, 4, 0xFF},
        {3, 2, 1, 4}, true);
    for (int depth : {1, 2, 4, 8}) {
        // Index 1 in the first pixel, the last entry in the second.
        const int last = depth == 1 ? 1 : 3;
        Pixels row = {1, static_cast<std::uint8_t>(last)};
        if (depth < 8) {
            row = {static_cast<std::uint8_t>(1 << (8 - depth) | last << (8 - 2 * depth))};
        }
        const std::string name = "palette" + std::to_string(depth);
        DepthCase* c = add(name.c_str(), PNG_COLOR_TYPE_PALETTE, depth, 2, row, {}, false);
        c->fixture.palette = FourColours();
        c->fixture.palette.resize(static_cast<std::size_t>(last) + 1);
        const png_color& second = c->fixture.palette[last];
        c->expected = {60, 50, 40, 255, second.blue, second.green, second.red, 255};
    }
    // A tRNS chunk gives no alpha channel: only grey-alpha and RGBA carry one.
    DepthCase* trns = add("paletteTrns", PNG_COLOR_TYPE_PALETTE, 8, 2, {0, 1},
                          {30, 20, 10, 255, 60, 50, 40, 255}, false);
    trns->fixture.palette = FourColours();
    trns->fixture.paletteAlpha = {0, 200};
    DepthCase* greyKey =
        add("greyTrns", kGrey, 8, 2, {100, 101}, {100, 100, 100, 255, 101, 101, 101, 255}, false);
    greyKey->fixture.greyOrColourKey = true;
    greyKey->fixture.key.gray = 100;
    DepthCase* rgbKey = add("rgbTrns", PNG_COLOR_TYPE_RGB, 8, 2, {1, 2, 3, 1, 2, 4},
                            {3, 2, 1, 255, 4, 2, 1, 255}, false);
    rgbKey->fixture.greyOrColourKey = true;
    rgbKey->fixture.key.red = 1;
    rgbKey->fixture.key.green = 2;
    rgbKey->fixture.key.blue = 3;
    return cases;
}

TEST(PngReader, ReadsEveryColourTypeAndDepth) {
    for (const DepthCase& c : DepthCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = EncodeFixture(c.fixture);
        Bitmap bitmap;
        std::string why;
        ASSERT_TRUE(ReadPng(file.data(), file.size(), bitmap, why)) << why;
        EXPECT_EQ(bitmap.GetBitsPerPixel(), 32);
        EXPECT_EQ(bitmap.GetWidth(), c.fixture.width);
        EXPECT_EQ(bitmap.GetHeight(), 1);
        EXPECT_EQ(bitmap.HasAlpha(), c.hasAlpha);
        EXPECT_EQ(FirstRow(bitmap), c.expected);
    }
}

// 8-bit RGB and RGBA files take the quick way: every row filter, image data
// over several chunks, each row read back exactly.
TEST(PngReader, ReadsEveryRowFilterOfEightBitColour) {
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                           PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
    for (int type : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA}) {
        for (int filter : filters) {
            SCOPED_TRACE(std::to_string(type) + " " + std::to_string(filter));
            const int channels = type == PNG_COLOR_TYPE_RGB ? 3 : 4;
            PngFixture fixture;
            fixture.width = 61;
            fixture.height = 53;
            fixture.colourType = type;
            fixture.filters = filter;
            std::uint32_t state = 12345;
            Pixels expected;
            for (int y = 0; y < fixture.height; ++y) {
                Pixels row;
                for (int x = 0; x < fixture.width; ++x) {
                    std::uint8_t rgba[4];
                    for (auto& v : rgba) {
                        state = state * 1664525u + 1013904223u;
                        v = static_cast<std::uint8_t>(x * 3 + y * 5 + (state >> 28));
                    }
                    row.insert(row.end(), rgba, rgba + channels);
                    expected.insert(expected.end(),
                                    {rgba[2], rgba[1], rgba[0],
                                     static_cast<std::uint8_t>(channels == 4 ? rgba[3] : 255)});
                }
                fixture.rows.push_back(row);
            }
            const std::vector<std::uint8_t> file = EncodeFixture(fixture);
            Bitmap bitmap;
            std::string why;
            ASSERT_TRUE(ReadPng(file.data(), file.size(), bitmap, why)) << why;
            EXPECT_EQ(bitmap.HasAlpha(), channels == 4);
            Pixels all;
            for (int y = 0; y < bitmap.GetHeight(); ++y) {
                const std::uint8_t* row = bitmap.GetRowTable()[y];
                all.insert(all.end(), row, row + 4 * bitmap.GetWidth());
            }
            EXPECT_EQ(all, expected);
        }
    }
}

TEST(PngReader, InterlacedMatchesTheSamePictureStraight) {
    PngFixture fixture;
    fixture.width = 11;
    fixture.height = 9;
    fixture.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int y = 0; y < fixture.height; ++y) {
        Pixels row;
        for (int x = 0; x < fixture.width; ++x) {
            row.insert(row.end(), {std::uint8_t(x * 20), std::uint8_t(y * 25), std::uint8_t(x + y),
                                   std::uint8_t(255 - x)});
        }
        fixture.rows.push_back(row);
    }
    fixture.interlaced = true;
    const std::vector<std::uint8_t> file = EncodeFixture(fixture);
    Bitmap bitmap;
    std::string why;
    ASSERT_TRUE(ReadPng(file.data(), file.size(), bitmap, why)) << why;
    ASSERT_EQ(bitmap.GetHeight(), fixture.height);
    for (int y = 0; y < fixture.height; ++y) {
        for (int x = 0; x < fixture.width; ++x) {
            const std::uint8_t* p = bitmap.GetRowTable()[y] + 4 * x;
            const std::uint8_t* q = fixture.rows[y].data() + 4 * x;
            ASSERT_EQ(Pixels(p, p + 4), (Pixels{q[2], q[1], q[0], q[3]})) << x << "," << y;
        }
    }
}

std::vector<std::uint8_t> SmallRgbaPng() {
    PngFixture fixture;
    fixture.width = 5;
    fixture.height = 4;
    fixture.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int y = 0; y < fixture.height; ++y) {
        Pixels row;
        for (int x = 0; x < 4 * fixture.width; ++x) {
            row.push_back(static_cast<std::uint8_t>(x * 13 + y * 7));
        }
        fixture.rows.push_back(row);
    }
    return EncodeFixture(fixture);
}

// A copy that lacks the end chunk (12 bytes), whole or in part, has all its
// pixel data and loads; every shorter one is refused.
TEST(PngReader, LoadsAFileLackingOnlyItsEndChunkAndRefusesEveryShorterCopy) {
    const std::vector<std::uint8_t> file = SmallRgbaPng();
    ASSERT_EQ(std::memcmp(file.data() + file.size() - 8, "IEND", 4), 0);
    Bitmap whole;
    std::string why;
    ASSERT_TRUE(ReadPng(file.data(), file.size(), whole, why)) << why;
    for (std::size_t length = 0; length < file.size(); ++length) {
        Bitmap bitmap;
        why.clear();
        const bool read = ReadPng(file.data(), length, bitmap, why);
        if (length >= file.size() - 12) {
            ASSERT_TRUE(read) << length << ": " << why;
            EXPECT_EQ(bitmap.GetWidth(), whole.GetWidth());
            for (int y = 0; y < whole.GetHeight(); ++y) {
                ASSERT_EQ(std::memcmp(bitmap.GetRowTable()[y], whole.GetRowTable()[y],
                                      std::size_t{4} * static_cast<std::size_t>(whole.GetWidth())),
                          0);
            }
        } else {
            EXPECT_FALSE(read) << length;
            EXPECT_FALSE(why.empty()) << length;
        }
    }
    why.clear();
    Bitmap bitmap;
    EXPECT_FALSE(ReadPng(file.data(), file.size() - 16, bitmap, why));
    EXPECT_THAT(why, HasSubstr("ends before the picture is complete"));
}

TEST(PngReader, DamagedPixelDataGivesTheLibrarysMessage) {
    const std::vector<std::uint8_t> file = SmallRgbaPng();
    // The first IDAT's length and type follow the signature (8) and IHDR (25).
    ASSERT_EQ(std::memcmp(file.data() + 37, "IDAT", 4), 0);
    const std::size_t dataLength = std::size_t{file[35]} << 8 | file[36];
    struct Case {
        std::size_t offset;
        const char* reason;
    };
    for (const Case& c : {Case{41 + dataLength + 3, "IDAT: CRC error"}, Case{41 + 2, "IDAT: "}}) {
        std::vector<std::uint8_t> damaged = file;
        damaged[c.offset] ^= 0x55;
        Bitmap bitmap;
        std::string why;
        EXPECT_FALSE(ReadPng(damaged.data(), damaged.size(), bitmap, why));
        EXPECT_THAT(why, HasSubstr(c.reason));
    }
}

// A signature and an IHDR chunk with a valid CRC, and no pixel data.
std::vector<std::uint8_t> HeaderOnly(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> file(kPngSignature.begin(), kPngSignature.end());
    file.insert(file.end(), {'\r', '\n', 0x1A, '\n', 0, 0, 0, 13});
    std::vector<std::uint8_t> chunk = {'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            chunk.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
    const uLong crc = crc32(0, chunk.data(), static_cast<uInt>(chunk.size()));
    file.insert(file.end(), chunk.begin(), chunk.end());
    for (int shift = 24; shift >= 0; shift -= 8) {
        file.push_back(static_cast<std::uint8_t>(crc >> shift));
    }
    // The header of an empty IDAT, where libpng stops reading the header part.
    file.insert(file.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T'});
    return file;
}

TEST(PngReader, RefusesOversizedPicturesBeforeAllocating) {
    struct Case {
        std::uint32_t width, height;
        const char* reason;
    };
    for (const Case& c :
         {Case{2000000, 1, "width"}, Case{65500, 65500, "too large"}, Case{0, 5, "IHDR"}}) {
        const std::vector<std::uint8_t> file = HeaderOnly(c.width, c.height);
        Bitmap bitmap;
        std::string why;
        EXPECT_FALSE(ReadPng(file.data(), file.size(), bitmap, why));
        EXPECT_THAT(why, HasSubstr(c.reason));
        EXPECT_EQ(bitmap.GetWidth(), 16);  // still the placeholder
    }
}

TEST(PngReader, RefusesWhatIsNotAPng) {
    const std::uint8_t text[] = "plain text, not a picture";
    Bitmap bitmap;
    std::string why;
    EXPECT_FALSE(ReadPng(text, sizeof text, bitmap, why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
