// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/common/thread_pool.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/jpeg/jpeg_private.h"
#include "support/kernel_paths_cases.h"

namespace vellum {

namespace {

using ::testing::HasSubstr;
using Bytes = FileBytes;

struct JpegFixture {
    int width = 16;
    int height = 16;
    int components = 3;
    J_COLOR_SPACE input = JCS_RGB;
    J_COLOR_SPACE stored = JCS_YCbCr;
    bool progressive = false;
    bool scanPerComponent = false;    // sequential, one scan for each component
    bool withoutAdobeMarker = false;  // drop the APP14 segment libjpeg writes for CMYK
    int lumaWide = 2;                 // luma samples for each chroma sample, across and down
    int lumaTall = 2;
    // Samples of pixel (x, y) in the input colour space.
    std::vector<std::uint8_t> (*sample)(int x, int y) = nullptr;
};

// libjpeg called straight, for colour spaces and modes our writer never
// makes. Errors in a fixture end the test run through libjpeg's default.
std::vector<std::uint8_t> EncodeFixture(const JpegFixture& fixture) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(fixture.width);
    info.image_height = static_cast<JDIMENSION>(fixture.height);
    info.input_components = fixture.components;
    info.in_color_space = fixture.input;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, fixture.stored);
    jpeg_set_quality(&info, 95, TRUE);
    if (fixture.stored == JCS_YCbCr) {
        info.comp_info[0].h_samp_factor = fixture.lumaWide;
        info.comp_info[0].v_samp_factor = fixture.lumaTall;
    }
    if (fixture.progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_scan_info scans[MAX_COMPONENTS] = {};
    if (fixture.scanPerComponent) {
        for (int c = 0; c < fixture.components; ++c) {
            scans[c].comps_in_scan = 1;
            scans[c].component_index[0] = c;
            scans[c].Se = DCTSIZE2 - 1;
        }
        info.scan_info = scans;
        info.num_scans = fixture.components;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(fixture.width * fixture.components));
    for (int y = 0; y < fixture.height; ++y) {
        for (int x = 0; x < fixture.width; ++x) {
            const std::vector<std::uint8_t> s = fixture.sample(x, y);
            std::copy(s.begin(), s.end(), row.begin() + x * fixture.components);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> file(buffer, buffer + size);
    std::free(buffer);
    if (fixture.withoutAdobeMarker) {
        for (std::size_t i = 2; i + 3 < file.size(); ++i) {
            if (file[i] == 0xFF && file[i + 1] == 0xEE) {
                const std::size_t length = std::size_t{file[i + 2]} << 8 | file[i + 3];
                file.erase(file.begin() + static_cast<std::ptrdiff_t>(i),
                           file.begin() + static_cast<std::ptrdiff_t>(i + 2 + length));
                break;
            }
        }
    }
    return file;
}

// Flat 8 x 8 blocks survive the compression almost unchanged.
std::vector<std::uint8_t> RgbBlocks(int x, int y) {
    return (x < 8) == (y < 8) ? std::vector<std::uint8_t>{200, 40, 30}
                              : std::vector<std::uint8_t>{20, 60, 220};
}
std::vector<std::uint8_t> GreyBlocks(int x, int y) {
    return {static_cast<std::uint8_t>((x < 8) == (y < 8) ? 30 : 210)};
}
// Plain CMYK: red ink (magenta and yellow) on the left, 50 % black on the
// right.
std::vector<std::uint8_t> PlainCmykBlocks(int x, int) {
    return x < 8 ? std::vector<std::uint8_t>{0, 255, 255, 0}
                 : std::vector<std::uint8_t>{0, 0, 0, 128};
}
// Adobe-style CMYK: each value is 255 minus the ink, so this is pure red ink
// (magenta and yellow) on the left and a 50 % black on the right.
std::vector<std::uint8_t> InvertedCmykBlocks(int x, int) {
    return x < 8 ? std::vector<std::uint8_t>{255, 0, 0, 255}
                 : std::vector<std::uint8_t>{255, 255, 255, 127};
}

struct Expectation {
    int x, y;
    std::uint8_t blue, green, red;
};

struct ColourCase {
    const char* name;
    JpegFixture fixture;
    std::vector<Expectation> expected;
};

void ExpectNear(const Bitmap& bitmap, const Expectation& e) {
    const std::uint8_t* p = bitmap.GetRowTable()[e.y] + 4 * e.x;
    constexpr int kTolerance = 4;
    EXPECT_NEAR(p[0], e.blue, kTolerance) << e.x << "," << e.y;
    EXPECT_NEAR(p[1], e.green, kTolerance) << e.x << "," << e.y;
    EXPECT_NEAR(p[2], e.red, kTolerance) << e.x << "," << e.y;
}

TEST(JpegReader, ReadsGreyColourProgressiveAndCmyk) {
    const std::vector<Expectation> rgb = {
        {3, 3, 30, 40, 200}, {12, 3, 220, 60, 20}, {3, 12, 220, 60, 20}, {12, 12, 30, 40, 200}};
    std::vector<ColourCase> cases;
    cases.push_back({"colour", {}, rgb});
    cases.back().fixture.sample = RgbBlocks;
    cases.push_back({"progressive", {}, rgb});
    cases.back().fixture.sample = RgbBlocks;
    cases.back().fixture.progressive = true;
    cases.push_back({"grey", {}, {{3, 3, 30, 30, 30}, {12, 3, 210, 210, 210}}});
    cases.back().fixture.sample = GreyBlocks;
    cases.back().fixture.components = 1;
    cases.back().fixture.input = JCS_GRAYSCALE;
    cases.back().fixture.stored = JCS_GRAYSCALE;
    for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
        cases.push_back({stored == JCS_CMYK ? "cmyk" : "ycck",
                         {},
                         {{3, 3, 0, 0, 255}, {12, 3, 127, 127, 127}}});
        cases.back().fixture.sample = InvertedCmykBlocks;
        cases.back().fixture.components = 4;
        cases.back().fixture.input = JCS_CMYK;
        cases.back().fixture.stored = stored;
    }
    cases.push_back({"cmykWithoutAdobeMarker", {}, {{3, 3, 0, 0, 255}, {12, 3, 127, 127, 127}}});
    cases.back().fixture.sample = PlainCmykBlocks;
    cases.back().fixture.components = 4;
    cases.back().fixture.input = JCS_CMYK;
    cases.back().fixture.stored = JCS_CMYK;
    cases.back().fixture.withoutAdobeMarker = true;
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = EncodeFixture(c.fixture);
        Bitmap bitmap;
        std::string why;
        ASSERT_TRUE(ReadJpeg(file.data(), file.size(), bitmap, why)) << why;
        EXPECT_EQ(bitmap.GetWidth(), 16);
        EXPECT_EQ(bitmap.GetHeight(), 16);
        EXPECT_EQ(bitmap.GetBitsPerPixel(), 32);
        EXPECT_FALSE(bitmap.HasAlpha());
        for (const Expectation& e : c.expected) {
            ExpectNear(bitmap, e);
        }
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                ASSERT_EQ(bitmap.GetRowTable()[y][4 * x + 3], 255);
            }
        }
    }
}

Bytes AllPixels(const Bitmap& bitmap) {
    Bytes all;
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        const std::uint8_t* row = bitmap.GetRowTable()[y];
        all.insert(all.end(), row, row + 4 * bitmap.GetWidth());
    }
    return all;
}

// The end marker (the last two bytes), or part of it, may be missing: such a
// copy holds every scan whole and loads. Every shorter copy lacks pixel data
// or headers and is refused; in the progressive file and the one with a
// scan for each component that includes copies ending between two scans.
TEST(JpegReader, LoadsAFileLackingOnlyItsEndMarkerAndRefusesEveryShorterCopy) {
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        JpegFixture fixture;
        fixture.sample = RgbBlocks;
        fixture.progressive = mode == 1;
        fixture.scanPerComponent = mode == 2;
        const std::vector<std::uint8_t> file = EncodeFixture(fixture);
        ASSERT_EQ(file[file.size() - 2], 0xFF);
        ASSERT_EQ(file[file.size() - 1], JPEG_EOI);
        Bitmap whole;
        std::string why;
        ASSERT_TRUE(ReadJpeg(file.data(), file.size(), whole, why)) << why;
        for (std::size_t length = 0; length < file.size(); ++length) {
            Bitmap bitmap;
            why.clear();
            const bool read = ReadJpeg(file.data(), length, bitmap, why);
            if (length >= file.size() - 2) {
                ASSERT_TRUE(read) << length << ": " << why;
                EXPECT_EQ(AllPixels(bitmap), AllPixels(whole));
            } else {
                ASSERT_FALSE(read) << length;
                EXPECT_FALSE(why.empty()) << length;
            }
            // Decoding in bands comes to the same verdict with the same text.
            Bitmap inBands;
            std::string bandsWhy;
            ASSERT_EQ(ReadJpegBy(JpegDecodePath::kInBands, file.data(), length, inBands, bandsWhy),
                      read)
                << length;
            EXPECT_EQ(bandsWhy, why) << length;
            if (read) {
                EXPECT_EQ(AllPixels(inBands), AllPixels(whole)) << length;
            }
        }
    }
}

TEST(JpegReader, ACutFileSaysItEndedEarly) {
    JpegFixture fixture;
    fixture.width = fixture.height = 64;
    fixture.sample = [](int x, int y) {
        return std::vector<std::uint8_t>{std::uint8_t(x * 4), std::uint8_t(y * 4), 99};
    };
    const std::vector<std::uint8_t> file = EncodeFixture(fixture);
    for (JpegDecodePath path : {JpegDecodePath::kLibraryOnly, JpegDecodePath::kInBands}) {
        Bitmap bitmap;
        std::string why;
        EXPECT_FALSE(ReadJpegBy(path, file.data(), file.size() * 2 / 3, bitmap, why));
        EXPECT_THAT(why, HasSubstr("Premature end of JPEG file"));
    }
}

// Every colour at random: the conversion clamps, neighbours differ a lot.
std::vector<std::uint8_t> Noise(int x, int y) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 13;
    return {std::uint8_t(h), std::uint8_t(h >> 8), std::uint8_t(h >> 16)};
}
std::vector<std::uint8_t> Gradient(int x, int y) {
    return {std::uint8_t(x * 3 + y), std::uint8_t(255 - y * 2), std::uint8_t((x + y) * 5 / 4)};
}

// Decoding in bands (the library's raw rows, upsampled and converted here on
// a second thread) gives the library's own pixels, at the picture's edges
// too: one row or column, chroma rows of one or two samples (repeated rather
// than smoothed), partial bands and blocks; with the scalar and every vector
// form, on one thread (the bands converted as they come) and on more.
TEST(JpegReader, DecodingInBandsGivesTheLibrarysPixels) {
    struct Case {
        std::string name;
        std::vector<std::uint8_t> file;
        Bytes pixels;  // the library's alone
    };
    std::vector<Case> cases;
    const int sizes[][2] = {{1, 1}, {1, 21},  {21, 1},  {2, 2},   {4, 3},   {5, 6},
                            {7, 9}, {15, 17}, {16, 16}, {17, 15}, {31, 33}, {333, 251}};
    const int samplings[][2] = {{2, 2}, {2, 1}, {1, 1}};
    for (const auto& size : sizes) {
        for (const auto& sampling : samplings) {
            for (auto sample : {Noise, Gradient}) {
                JpegFixture fixture;
                fixture.width = size[0];
                fixture.height = size[1];
                fixture.lumaWide = sampling[0];
                fixture.lumaTall = sampling[1];
                fixture.sample = sample;
                Case c;
                c.name = std::to_string(size[0]) + " x " + std::to_string(size[1]) + ", " +
                         std::to_string(sampling[0]) + "x" + std::to_string(sampling[1]) +
                         (sample == Noise ? ", noise" : ", gradient");
                c.file = EncodeFixture(fixture);
                Bitmap library;
                std::string why;
                ASSERT_TRUE(ReadJpegBy(JpegDecodePath::kLibraryOnly, c.file.data(), c.file.size(),
                                       library, why))
                    << why;
                c.pixels = AllPixels(library);
                cases.push_back(std::move(c));
            }
        }
    }
    // Progressive, and a scan for each component: the library hands over the
    // same raw rows once it has read every scan.
    for (int mode = 0; mode < 2; ++mode) {
        JpegFixture fixture;
        fixture.width = 123;
        fixture.height = 77;
        fixture.sample = Noise;
        fixture.progressive = mode == 0;
        fixture.scanPerComponent = mode == 1;
        Case c;
        c.name = mode == 0 ? "progressive" : "scan per component";
        c.file = EncodeFixture(fixture);
        Bitmap library;
        std::string why;
        ASSERT_TRUE(
            ReadJpegBy(JpegDecodePath::kLibraryOnly, c.file.data(), c.file.size(), library, why));
        c.pixels = AllPixels(library);
        cases.push_back(std::move(c));
    }
    for (const KernelPath& path : AllKernelPaths()) {
        SCOPED_TRACE(Describe(path));
        WithKernelPath(path, [&] {
            for (const Case& c : cases) {
                SCOPED_TRACE(c.name);
                for (JpegDecodePath how : {JpegDecodePath::kInBands, JpegDecodePath::kAutomatic}) {
                    Bitmap bitmap;
                    std::string why;
                    ASSERT_TRUE(ReadJpegBy(how, c.file.data(), c.file.size(), bitmap, why)) << why;
                    ASSERT_EQ(AllPixels(bitmap), c.pixels);
                }
            }
        });
    }
}

// Offset of the first byte after marker FF `code`'s two-byte length.
std::size_t SegmentData(const std::vector<std::uint8_t>& file, std::uint8_t code) {
    for (std::size_t i = 2; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == code) {
            return i + 4;
        }
    }
    ADD_FAILURE() << "marker not found";
    return 0;
}

TEST(JpegReader, RefusesADeclaredSizeBeyondTheBudgetBeforeDecoding) {
    JpegFixture fixture;
    fixture.sample = RgbBlocks;
    std::vector<std::uint8_t> file = EncodeFixture(fixture);
    // Start of frame: precision, then height and width, big-endian.
    const std::size_t frame = SegmentData(file, 0xC0);
    for (std::size_t i : {frame + 1, frame + 3}) {
        file[i] = 0xFF;
        file[i + 1] = 0xDC;  // 65500
    }
    Bitmap bitmap;
    std::string why;
    EXPECT_FALSE(ReadJpeg(file.data(), file.size(), bitmap, why));
    EXPECT_THAT(why, HasSubstr("65500 x 65500"));
    EXPECT_EQ(bitmap.GetWidth(), 16);  // the placeholder: nothing was allocated
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 8);
}

TEST(JpegReader, StopsAtTheScanLimit) {
    JpegFixture fixture;
    fixture.sample = RgbBlocks;
    fixture.progressive = true;
    const std::vector<std::uint8_t> file = EncodeFixture(fixture);
    // Repeat the last scan (its header and data, up to the end marker) until
    // the file holds thousands of scans; the decoder only warns about each.
    std::size_t lastScan = 0;
    for (std::size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xDA) {
            lastScan = i;
        }
    }
    ASSERT_GT(lastScan, 0u);
    const std::vector<std::uint8_t> scan(file.begin() + lastScan, file.end() - 2);
    std::vector<std::uint8_t> bomb(file.begin(), file.end() - 2);
    for (int i = 0; i < 3000; ++i) {
        bomb.insert(bomb.end(), scan.begin(), scan.end());
    }
    bomb.insert(bomb.end(), {0xFF, 0xD9});
    Bitmap bitmap;
    std::string why;
    EXPECT_FALSE(ReadJpeg(bomb.data(), bomb.size(), bitmap, why));
    EXPECT_THAT(why, HasSubstr("scans"));
}

TEST(JpegReader, RefusesEmptyAndForeignBytes) {
    const std::uint8_t text[] = "no picture here";
    for (std::size_t size : {std::size_t{0}, sizeof text}) {
        Bitmap bitmap;
        std::string why;
        EXPECT_FALSE(ReadJpeg(text, size, bitmap, why));
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace

}  // namespace vellum
