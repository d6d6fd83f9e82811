// SPDX-License-Identifier: MIT
#include <string>

#include <gtest/gtest.h>

#include "core/picture/codecs/codec.h"
#include "core/picture/image_files.h"
#include "fixture_bytes.h"

namespace {

using Decoder = bool (*)(const std::uint8_t*, std::size_t, Bitmap&, std::string&);

struct TgaFile {
    std::string id;
    int mapType = 0;
    int type = 2;
    int mapFirst = 0, mapLength = 0, mapBits = 0;
    int width = 2, height = 2;
    int bits = 24;
    int descriptor = 0;
    Bytes map;
    Bytes pixels;

    Bytes Build() const {
        Bytes file = {static_cast<std::uint8_t>(id.size()), static_cast<std::uint8_t>(mapType),
                      static_cast<std::uint8_t>(type)};
        PutLe16(file, mapFirst);
        PutLe16(file, mapLength);
        file.push_back(static_cast<std::uint8_t>(mapBits));
        PutLe32(file, 0);  // origin
        PutLe16(file, width);
        PutLe16(file, height);
        Append(file, {bits, descriptor});
        file.insert(file.end(), id.begin(), id.end());
        Append(file, map);
        Append(file, pixels);
        return file;
    }
};

struct Case {
    const char* name;
    Bytes file;
    int width, height;
    bool hasAlpha;
    std::vector<Bgra> pixels;
    std::string reason;  // empty when the file loads
};

Case Loads(const char* name, const TgaFile& f, bool hasAlpha, std::vector<Bgra> pixels) {
    return {name, f.Build(), f.width, f.height, hasAlpha, std::move(pixels), ""};
}

Case Refused(const char* name, const Bytes& file, std::string reason) {
    return {name, file, 0, 0, false, {}, std::move(reason)};
}

std::vector<Case> TgaCases() {
    std::vector<Case> cases;
    {  // 24 bits, bottom row first, with an image ID to skip
        TgaFile f;
        f.id = "hello";
        f.pixels = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16};
        cases.push_back(
            Loads("TrueColourBottomUp", f, false, {{0, 0, 11, 12, 13, 255}, {1, 1, 4, 5, 6, 255}}));
        f.descriptor = 0x10;  // right to left
        cases.push_back(Loads("RightToLeft", f, false, {{0, 0, 14, 15, 16, 255}}));
    }
    {  // 32 bits, top row first, 8 alpha bits: the alpha is kept
        TgaFile f;
        f.bits = 32, f.width = 1, f.height = 2, f.descriptor = 0x28;
        f.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
        cases.push_back(
            Loads("TrueColour32WithAlpha", f, true, {{0, 0, 1, 2, 3, 4}, {0, 1, 5, 6, 7, 8}}));
        f.descriptor = 0x20;  // no alpha bits: the fourth byte is 255
        cases.push_back(Loads("TrueColour32NoAlpha", f, false, {{0, 0, 1, 2, 3, 255}}));
    }
    {  // 16 bits: 5 bits each of red, green, blue
        TgaFile f;
        f.bits = 16, f.width = 2, f.height = 1;
        PutLe16(f.pixels, 0x7C00);
        PutLe16(f.pixels, 0x0210);
        cases.push_back(
            Loads("TrueColour16", f, false, {{0, 0, 0, 0, 255, 255}, {1, 0, 132, 132, 0, 255}}));
    }
    {  // 8-bit indices into a 24-bit map that starts at index 1
        TgaFile f;
        f.mapType = 1, f.type = 1, f.mapFirst = 1, f.mapLength = 2, f.mapBits = 24, f.bits = 8;
        f.width = 2, f.height = 1;
        f.map = {10, 20, 30, 40, 50, 60};
        f.pixels = {2, 1};
        cases.push_back(
            Loads("ColourMapped", f, false, {{0, 0, 40, 50, 60, 255}, {1, 0, 10, 20, 30, 255}}));
        f.pixels = {2, 3};
        cases.push_back(Refused("IndexOutsideMap", f.Build(),
                                "pixel (1, 0) uses colour 3, which the colour map does not hold"));
        f.mapType = 0, f.map.clear();
        cases.push_back(Refused("NoColourMap", f.Build(), "the file has no colour map"));
    }
    {  // grey, run-length coded: a run of 3 crosses into the next row, then 1 raw
        TgaFile f;
        f.type = 11, f.bits = 8, f.descriptor = 0x20;
        f.pixels = {0x82, 50, 0x00, 90};
        cases.push_back(
            Loads("GreyRunLength", f, false,
                  {{0, 0, 50, 50, 50, 255}, {0, 1, 50, 50, 50, 255}, {1, 1, 90, 90, 90, 255}}));
        f.pixels = {0x84, 50};
        cases.push_back(Refused("PacketPastLastPixel", f.Build(),
                                "a run-length packet goes past the last pixel"));
        f.width = 1000, f.height = 1000;
        cases.push_back(Refused("TooShortForRunLength", f.Build(),
                                "the file is too short for 1000 x 1000 pixels"));
    }
    {
        TgaFile f;
        f.pixels = {1, 2, 3, 4, 5, 6, 7};
        cases.push_back(Refused("EndsEarly", f.Build(), "the file ends after 1 of 2 rows"));
        f.type = 0;
        cases.push_back(Refused("NoImage", f.Build(), "the image type 0 is not one I read"));
        f.type = 3, f.bits = 16;
        cases.push_back(
            Refused("GreyOf16Bits", f.Build(), "16 bits a pixel do not fit image type 3"));
        f.type = 2, f.bits = 24, f.width = 65535, f.height = 65535;
        cases.push_back(Refused("Huge", f.Build(),
                                "the picture is too large (65535 x 65535 pixels; at most 65535 on "
                                "a side and 268435456 in all)"));
    }
    return cases;
}

std::vector<Case> PgmCases() {
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    Bytes sixteen = text("P5 2 1 1000\n");
    Append(sixteen, {0x03, 0xE8, 0x01, 0xF4});  // 1000 and 500 of 1000
    return {
        {"Binary",
         text("P5\n# a comment\n2 2\n255\n\x01\x02\x03\x04"),
         2,
         2,
         false,
         {{0, 0, 1, 1, 1, 255}, {1, 1, 4, 4, 4, 255}},
         ""},
        {"BinaryTwoByteSamples",
         sixteen,
         2,
         1,
         false,
         {{0, 0, 255, 255, 255, 255}, {1, 0, 128, 128, 128, 255}},
         ""},
        {"Plain",
         text("P2 3 1 4\n0 2 4"),
         3,
         1,
         false,
         {{0, 0, 0, 0, 0, 255}, {1, 0, 128, 128, 128, 255}, {2, 0, 255, 255, 255, 255}},
         ""},
        Refused("SampleAboveMaximum", text("P2 1 1 4\n5 "), "the sample 5 is above the maximum 4"),
        Refused("PlainMissingSamples", text("P2 2 1 4\n1 x"), "row 1 of 1 is missing samples"),
        Refused("BinaryEndsEarly", text("P5 2 3 255\n\x01\x02\x03"),
                "the file ends after 1 of 3 rows"),
        Refused("MaximumZero", text("P5 1 1 0\n\x01"), "the maximum sample value is 0"),
        Refused("MaximumTooLarge", text("P5 1 1 65536\n\x01"),
                "the header is not width, height and a maximum of at most 65535"),
        Refused("NoHeader", text("P5"),
                "the header is not width, height and a maximum of at most 65535"),
        Refused("Huge", text("P5 100000 100000 255\n"),
                "the picture is too large (100000 x 100000 pixels; at most 65535 on a side and "
                "268435456 in all)"),
    };
}

void Check(const Case& c, Decoder decode) {
    Bitmap bitmap;
    std::string why;
    const bool read = decode(c.file.data(), c.file.size(), bitmap, why);
    if (!c.reason.empty()) {
        EXPECT_FALSE(read);
        EXPECT_EQ(why, c.reason);
        return;
    }
    ASSERT_TRUE(read) << why;
    ASSERT_EQ(bitmap.GetWidth(), c.width);
    ASSERT_EQ(bitmap.GetHeight(), c.height);
    EXPECT_EQ(bitmap.HasAlpha(), c.hasAlpha);
    for (const Bgra& p : c.pixels) {
        const std::uint8_t* px = bitmap.GetRowTable()[p.y] + 4 * p.x;
        EXPECT_EQ((Bytes{px, px + 4}), (Bytes{p.b, p.g, p.r, p.a}))
            << "pixel (" << p.x << ", " << p.y << ")";
    }
    // Every shorter copy fails, reading nothing past its end.
    for (std::size_t length = 0; length < c.file.size(); ++length) {
        const Bytes prefix(c.file.begin(), c.file.begin() + length);
        EXPECT_FALSE(decode(prefix.data(), prefix.size(), bitmap, why)) << length;
    }
}

class Tga : public testing::TestWithParam<Case> {};
TEST_P(Tga, ReadsOrRefuses) {
    Check(GetParam(), ReadTga);
}
INSTANTIATE_TEST_SUITE_P(Tga, Tga, testing::ValuesIn(TgaCases()),
                         [](const auto& row) { return std::string(row.param.name); });

class Pgm : public testing::TestWithParam<Case> {};
TEST_P(Pgm, ReadsOrRefuses) {
    Check(GetParam(), ReadPgm);
}
INSTANTIATE_TEST_SUITE_P(Pgm, Pgm, testing::ValuesIn(PgmCases()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PictureReader, RecognisesTgaAndPgm) {
    for (const Bytes& file : {TgaCases()[0].file, PgmCases()[0].file}) {
        Bitmap bitmap;
        PictureReader().ReadMemory(file.data(), file.size(), "picture", bitmap);
        EXPECT_EQ(bitmap.GetWidth(), 2);
    }
}

}  // namespace
