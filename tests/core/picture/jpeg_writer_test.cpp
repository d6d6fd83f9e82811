// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/picture/bitmap.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/jpeg/jpeg_private.h"
#include "support/kernel_paths_cases.h"

namespace vellum {

namespace {

using Bytes = FileBytes;

// Each value picks one rule in MakePicture, and the test below runs every size with all three of
// them.
enum class Content { kNoise, kSmooth, kExtremes };

// Noise: every byte random. Smooth: ramps per channel that run into 0 and
// 255 and stay there. Extremes: 0 and 255 in stripes and squares, where
// rounding and the edge padding show most.
Bitmap MakePicture(int width, int height, Content content) {
    Bitmap bitmap;
    bitmap.Create(width, height, 32, false);
    // The seed comes from the size alone, so each size gets its own noise and the same noise on
    // every run; a 7 x 9 picture seeds with 7 * 7919 + 9 = 55442.
    std::mt19937 random(static_cast<unsigned>(width * 7919 + height));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = bitmap.GetRowTable()[y];
        // Pixels are 4 bytes apart, and all four bytes, the fourth included, are filled from the
        // chosen rule.
        for (int x = 0; x < width; ++x, p += 4) {
            for (int c = 0; c < 4; ++c) {
                int value = 0;
                switch (content) {
                    case Content::kNoise:
                        value = static_cast<int>(random() & 0xFF);
                        break;
                    case Content::kSmooth:
                        // Each channel weighs x and y differently, and the clamp holds the ramp
                        // flat at 0 and 255; at x = 100, y = 0, channel 0 gives 100 / 2 - 40 = 10.
                        value = std::clamp((x * (c + 1) + y * (3 - c)) / 2 - 40, 0, 255);
                        break;
                    case Content::kExtremes:
                        // Channel c flips with every 2^c columns and every 2^(3-c) rows; at x = 1,
                        // y = 0, channel 0 gives (1 + 0) % 2 = 1, so 255.
                        value = ((x >> c) + (y >> (3 - c))) % 2 == 0 ? 0 : 255;
                        break;
                }
                p[c] = static_cast<std::uint8_t>(value);
            }
        }
    }
    return bitmap;
}

// A failed encoding is recorded with its reason, but the bytes are still returned so the
// comparisons go on.
Bytes Encode(JpegEncodePath path, const Bitmap& bitmap) {
    Bytes file;
    std::string why;
    EXPECT_TRUE(EncodeJpegVia(path, bitmap, file, why)) << why;
    return file;
}

// The worker's conversion in its scalar form and in every instruction set.
std::vector<KernelPath> ConversionPaths() {
    std::vector<KernelPath> paths;
    for (const KernelPath& path : AllKernelPaths()) {
        // Only paths of one thread are kept, so the comparison varies just the instruction set.
        if (path.threads == 1) {
            paths.push_back(path);
        }
    }
    return paths;
}

TEST(JpegWriter, WorkerConversionGivesTheLibrarysBytesAtEveryEdge) {
    struct Size {
        int width;
        int height;
    };
    // Single pixels, sizes just below, at and above 16, odd sizes and two sizes over 1000 wide.
    const Size sizes[] = {{1, 1},   {1, 37},  {37, 1},  {2, 2},   {7, 9},      {15, 17},
                          {16, 16}, {17, 15}, {31, 33}, {64, 80}, {1001, 999}, {2003, 1001}};
    for (const Size size : sizes) {
        for (const Content content : {Content::kNoise, Content::kSmooth, Content::kExtremes}) {
            const Bitmap picture = MakePicture(size.width, size.height, content);
            const Bytes library = Encode(JpegEncodePath::kLibraryOnly, picture);
            // Without this floor, two empty outputs would compare equal and pass.
            ASSERT_GT(library.size(), 100u);
            for (const KernelPath& path : ConversionPaths()) {
                // The lambda runs with this kernel path selected, and both own conversions must
                // give exactly the library-only bytes.
                WithKernelPath(path, [&] {
                    for (const JpegEncodePath own :
                         {JpegEncodePath::kWorkerConverts, JpegEncodePath::kCallerConverts}) {
                        EXPECT_EQ(Encode(own, picture), library)
                            << size.width << " x " << size.height << ", content "
                            << static_cast<int>(content) << ", " << Describe(path) << ", "
                            << (own == JpegEncodePath::kCallerConverts ? "caller" : "worker");
                    }
                });
            }
            // The chosen path is checked only on the two largest sizes and outside WithKernelPath,
            // so it runs with whatever path is selected by default.
            if (size.width > 1000) {
                EXPECT_EQ(Encode(JpegEncodePath::kChosen, picture), library);
            }
        }
    }
}

TEST(JpegWriter, LibraryErrorStopsTheWorkerAndGivesTheSameReason) {
    // Wider than the format allows, and taller than the worker runs ahead,
    // so the worker is left waiting when the library gives up.
    const Bitmap picture = MakePicture(65501, 80, Content::kSmooth);
    Bytes file;
    std::string library;
    std::string worker;
    // The library-only run sets the reference reason, and the worker run must fail with that exact
    // text rather than one of its own.
    EXPECT_FALSE(EncodeJpegVia(JpegEncodePath::kLibraryOnly, picture, file, library));
    EXPECT_FALSE(EncodeJpegVia(JpegEncodePath::kWorkerConverts, picture, file, worker));
    EXPECT_NE(library.find("encoding the JPEG file failed: "), std::string::npos) << library;
    EXPECT_EQ(worker, library);
}

}  // namespace

}  // namespace vellum
