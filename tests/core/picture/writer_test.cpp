// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/common/thread_pool.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/signatures.h"
#include "core/picture/picture_files.h"
#include "core/picture/text_exception.h"
#include "support/process_status.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

using Bytes = FileBytes;

// A picture whose pixels all differ: blue x*40, green y*50, red x+y*7 and
// alpha as given (or a ramp when `alpha` is negative).
Bitmap MakePicture(int width, int height, bool hasAlpha, int alpha) {
    Bitmap bitmap;
    bitmap.Create(width, height, 32, hasAlpha);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bitmap.GetRowTable()[y] + 4 * x;
            p[0] = static_cast<std::uint8_t>(x * 40);
            p[1] = static_cast<std::uint8_t>(y * 50);
            p[2] = static_cast<std::uint8_t>(x + y * 7);
            p[3] = static_cast<std::uint8_t>(alpha >= 0 ? alpha : (x * 60 + y) & 0xFF);
        }
    }
    return bitmap;
}

Bytes AllPixels(const Bitmap& bitmap) {
    Bytes all;
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        const std::uint8_t* row = bitmap.GetRowTable()[y];
        all.insert(all.end(), row, row + 4 * bitmap.GetWidth());
    }
    return all;
}

// The data of the first chunk of type `type`, or nothing.
bool FindPngChunk(const Bytes& file, const char* type, Bytes& data) {
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = std::size_t{file[at]} << 24 | std::size_t{file[at + 1]} << 16 |
                                   std::size_t{file[at + 2]} << 8 | file[at + 3];
        if (std::memcmp(file.data() + at + 4, type, 4) == 0) {
            data.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                        file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
            return true;
        }
        at += 12 + length;
    }
    return false;
}

TEST(PngWriter, RoundTripsEveryByteAndStatesEightBitsOnlyWithAlpha) {
    for (bool hasAlpha : {true, false}) {
        SCOPED_TRACE(hasAlpha);
        const Bitmap picture = MakePicture(7, 5, hasAlpha, hasAlpha ? -1 : 255);
        const Bytes file = EncodePicture(EncodePng, picture);

        Bytes header;
        ASSERT_TRUE(FindPngChunk(file, "IHDR", header));
        // Width 7, height 5, depth 8, colour type 6, compression, filter,
        // no interlacing.
        EXPECT_EQ(header, (Bytes{0, 0, 0, 7, 0, 0, 0, 5, 8, 6, 0, 0, 0}));
        Bytes significant;
        EXPECT_EQ(FindPngChunk(file, "sBIT", significant), hasAlpha);
        if (hasAlpha) {
            EXPECT_EQ(significant, (Bytes{8, 8, 8, 8}));
        }

        Bitmap back;
        std::string why;
        ASSERT_TRUE(ReadPng(file.data(), file.size(), back, why)) << why;
        EXPECT_EQ(AllPixels(back), AllPixels(picture));
    }
}

// A noisy, ramped picture of `height` rows of 700 pixels: about 2.8 KB of
// image data a row, so a mebibyte piece holds 374 rows.
Bitmap NoisyPicture(int height, unsigned noise, unsigned seed) {
    std::mt19937 random(seed);
    Bitmap picture;
    picture.Create(700, height, 32, true);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = picture.GetRowTable()[y];
        for (int x = 0; x < 4 * 700; ++x) {
            p[x] = static_cast<std::uint8_t>(x / 9 + y / 3 + random() % noise);
        }
    }
    return picture;
}

// Pictures large enough to be deflated in several pieces on two threads: the
// pieces must join into one stream that decodes to every pixel. Noise of
// several strengths moves where each piece's stream ends within its last
// byte and which compression level the middle piece chooses.
TEST(PngWriter, PiecesJoinIntoOneStreamThatDecodesToEveryPixel) {
    SetThreadCount(2);
    for (unsigned noise : {1u, 3u, 9u, 40u, 256u}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::to_string(noise) + " " + std::to_string(seed));
            const Bitmap picture = NoisyPicture(800 + static_cast<int>(seed), noise, seed);
            const Bytes file = EncodePicture(EncodePng, picture);
            Bitmap back;
            std::string why;
            ASSERT_TRUE(ReadPng(file.data(), file.size(), back, why)) << why;
            EXPECT_EQ(AllPixels(back), AllPixels(picture));
        }
    }
    SetThreadCount(0);
}

// The pieces and their level depend on the picture alone, so the file is the
// same whatever the number of threads that deflated it.
TEST(PngWriter, TheFileIsTheSameOnAnyNumberOfThreads) {
    const Bitmap picture = NoisyPicture(2000, 40, 7);
    SetThreadCount(1);
    const Bytes alone = EncodePicture(EncodePng, picture);
    for (int threads : {2, 3, 5}) {
        SCOPED_TRACE(threads);
        SetThreadCount(threads);
        EXPECT_TRUE(EncodePicture(EncodePng, picture) == alone);
    }
    SetThreadCount(0);
}

// Encodes the picture in a child whose writable memory is capped `extra`
// bytes above what it holds, on a thread of its own whose pool is made
// before the cap. 0: the file was written whole, 1: the writer said it ran
// out of memory, anything else a fault.
int EncodeUnderCap(const Bitmap& picture, rlim_t extra) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(60);  // a thread left waiting ends the child instead of the run
        int verdict = 3;
        std::thread([&] {
            SetThreadCount(2);
            FileBytes file;
            std::string why;
            // A small picture starts the pool's worker and leaves no large
            // buffers behind for the capped attempt to reuse.
            EncodePng(NoisyPicture(400, 1, 1), file, why);
            file = FileBytes();
            rlimit original{};
            getrlimit(RLIMIT_DATA, &original);
            const rlimit cap{ProcessStatusBytes("VmData") + extra, original.rlim_max};
            setrlimit(RLIMIT_DATA, &cap);
            const bool encoded = EncodePng(picture, file, why);
            setrlimit(RLIMIT_DATA, &original);  // room to read the file back
            if (encoded) {
                Bitmap back;
                verdict = ReadPng(file.data(), file.size(), back, why) &&
                                  AllPixels(back) == AllPixels(picture)
                              ? 0
                              : 2;
            } else {
                verdict = why == "encoding the PNG file failed: out of memory" ? 1 : 2;
            }
        }).join();
        _exit(verdict);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 4;
}

// Memory that runs out part way, at a different point each time: every
// attempt either writes the whole picture or says it ran out of memory, and
// no thread is left waiting for a piece that will never come. The caps step
// up to the first that is enough, then through the mebibyte below it.
TEST(PngWriter, RunningOutOfMemoryPartWayFailsCleanlyOnEveryThread) {
#if defined(__SANITIZE_ADDRESS__) || defined(VELLUM_SANITIZED)
    GTEST_SKIP() << "the sanitizers take more memory than the cap allows";
#endif
    const Bitmap picture = NoisyPicture(1500, 9, 5);
    constexpr rlim_t kMiB = 1 << 20;
    rlim_t enough = 0;
    for (rlim_t extra = 0; extra <= 64 * kMiB && enough == 0; extra += kMiB) {
        const int verdict = EncodeUnderCap(picture, extra);
        ASSERT_LE(verdict, 1) << extra;
        enough = verdict == 0 ? extra : 0;
    }
    ASSERT_GT(enough, 0u);
    for (rlim_t extra = enough - kMiB; extra < enough; extra += kMiB / 16) {
        EXPECT_LE(EncodeUnderCap(picture, extra), 1) << extra;
    }
}

// A 32-bit BMP usually holds 0 in every fourth byte, with has alpha clear:
// the file must come out opaque, and the picture in memory keep its bytes.
TEST(PngWriter, PictureWithoutAlphaIsWrittenOpaqueWhateverItsFourthByte) {
    for (int fourth : {0, 0x7F, -1}) {
        SCOPED_TRACE(fourth);
        const Bitmap picture = MakePicture(7, 5, false, fourth);
        const Bytes before = AllPixels(picture);
        const Bytes file = EncodePicture(EncodePng, picture);
        Bytes significant;
        EXPECT_FALSE(FindPngChunk(file, "sBIT", significant));
        EXPECT_EQ(AllPixels(picture), before);

        Bitmap back;
        std::string why;
        ASSERT_TRUE(ReadPng(file.data(), file.size(), back, why)) << why;
        Bytes expected = before;
        for (std::size_t i = 3; i < expected.size(); i += 4) {
            expected[i] = 255;
        }
        EXPECT_EQ(AllPixels(back), expected);
    }
}

TEST(TiffWriter, WritesUncompressedEightBitRgbWithTheListedFields) {
    const Bitmap picture = MakePicture(5, 3, true, 9);
    const Bytes file = EncodePicture(EncodeTiff, picture);

    TempDir dir;
    const std::string path = dir.Write("written.tif", file);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 0, samples = 0, planar = 0, photometric = 0, compression = 0;
    EXPECT_EQ(TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width), 1);
    EXPECT_EQ(TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height), 1);
    EXPECT_EQ(TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits), 1);
    EXPECT_EQ(TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples), 1);
    EXPECT_EQ(TIFFGetField(tiff, TIFFTAG_PLANARCONFIG, &planar), 1);
    EXPECT_EQ(TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric), 1);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    EXPECT_EQ(width, 5u);
    EXPECT_EQ(height, 3u);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(samples, 3);
    EXPECT_EQ(planar, PLANARCONFIG_CONTIG);
    EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
    EXPECT_EQ(compression, COMPRESSION_NONE);
    EXPECT_FALSE(TIFFIsTiled(tiff));
    // Row 1 as stored: red, green, blue, three bytes a pixel.
    Bytes row(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
    ASSERT_EQ(row.size(), 15u);
    ASSERT_EQ(TIFFReadScanline(tiff, row.data(), 1, 0), 1);
    EXPECT_EQ(Bytes(row.begin(), row.begin() + 6), (Bytes{7, 50, 0, 8, 50, 40}));
    TIFFClose(tiff);

    Bitmap back;
    std::string why;
    ASSERT_TRUE(ReadTiff(file.data(), file.size(), back, why)) << why;
    EXPECT_FALSE(back.HasAlpha());
    const Bitmap opaque = MakePicture(5, 3, false, 255);
    EXPECT_EQ(AllPixels(back), AllPixels(opaque));
}

TEST(JpegWriter, WritesBaselineQuality75AndReadsBackClose) {
    // Flat quadrants as large as the colour subsampling's blocks.
    Bitmap picture;
    picture.Create(32, 32, 32, true);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            std::uint8_t* p = picture.GetRowTable()[y] + 4 * x;
            const bool first = (x < 16) == (y < 16);
            p[0] = first ? 30 : 220;
            p[1] = first ? 40 : 60;
            p[2] = first ? 200 : 20;
            p[3] = static_cast<std::uint8_t>(x * 8);
        }
    }
    const Bytes file = EncodePicture(EncodeJpeg, picture);
    // A JFIF header, and a baseline frame (SOF0).
    ASSERT_GT(file.size(), 20u);
    Bytes jfif(kJpegSignature.begin(), kJpegSignature.end());
    jfif.push_back(0xE0);  // the JFIF application marker
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), jfif);
    EXPECT_EQ(std::memcmp(file.data() + 6, "JFIF", 4), 0);
    bool baseline = false;
    std::size_t quantisation = 0;
    for (std::size_t i = 2; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xC0) {
            baseline = true;
        }
        if (file[i] == 0xFF && file[i + 1] == 0xDB && quantisation == 0) {
            quantisation = i;
        }
    }
    EXPECT_TRUE(baseline);
    // The first luminance entry of the standard table, 16, scaled to 50 %.
    ASSERT_GT(quantisation, 0u);
    EXPECT_EQ(file[quantisation + 4], 0);  // table 0, 8-bit entries
    EXPECT_EQ(file[quantisation + 5], 8);

    // The fourth byte is never written.
    Bitmap otherAlpha;
    otherAlpha.Create(32, 32, 32, false);
    for (int y = 0; y < 32; ++y) {
        std::memcpy(otherAlpha.GetRowTable()[y], picture.GetRowTable()[y], 128);
        for (int x = 0; x < 32; ++x) {
            otherAlpha.GetRowTable()[y][4 * x + 3] = 255;
        }
    }
    EXPECT_EQ(EncodePicture(EncodeJpeg, otherAlpha), file);

    Bitmap back;
    std::string why;
    ASSERT_TRUE(ReadJpeg(file.data(), file.size(), back, why)) << why;
    EXPECT_FALSE(back.HasAlpha());
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const std::uint8_t* p = back.GetRowTable()[y] + 4 * x;
            const std::uint8_t* q = picture.GetRowTable()[y] + 4 * x;
            ASSERT_EQ(p[3], 255);
            // The decoder blends colour across the quadrants' edges.
            if (std::abs(x - 16) < 4 || std::abs(y - 16) < 4) {
                continue;
            }
            for (int i = 0; i < 3; ++i) {
                ASSERT_NEAR(p[i], q[i], 6) << x << "," << y << "," << i;
            }
        }
    }
}

TEST(Writers, WriteFileStoresTheEncodedBytesOrThrows) {
    TempDir dir;
    const Bitmap picture = MakePicture(3, 2, false, 255);
    const std::string png = dir.File("a.png");
    const std::string tif = dir.File("a.tif");
    const std::string jpg = dir.File("a.jpg");
    WritePictureFile(png, EncodePng, picture);
    WritePictureFile(tif, EncodeTiff, picture);
    WritePictureFile(jpg, EncodeJpeg, picture);
    EXPECT_EQ(ReadBytes(png), EncodePicture(EncodePng, picture));
    EXPECT_EQ(ReadBytes(tif), EncodePicture(EncodeTiff, picture));
    EXPECT_EQ(ReadBytes(jpg), EncodePicture(EncodeJpeg, picture));

    const std::string nowhere = dir.File("missing/folder/a.png");
    try {
        WritePictureFile(nowhere, EncodePng, picture);
        FAIL() << "no exception";
    } catch (const CTextException& error) {
        EXPECT_EQ(error.GetCode(), kErrorFileAccess);
        EXPECT_FALSE(error.GetText().empty());
    }
}

TEST(Writers, RefuseWhatTheirFormatCannotHoldWithAnEncodingError) {
    Bitmap empty;
    empty.Create(0, 0, 32, false);
    Bitmap placeholder;  // 8 bits a pixel
    for (const Bitmap* bitmap : {&empty, &placeholder}) {
        EXPECT_THROW(EncodePicture(EncodePng, *bitmap), CTextException);
        EXPECT_THROW(EncodePicture(EncodeJpeg, *bitmap), CTextException);
        EXPECT_THROW(EncodePicture(EncodeTiff, *bitmap), CTextException);
    }
}

}  // namespace

}  // namespace vellum
