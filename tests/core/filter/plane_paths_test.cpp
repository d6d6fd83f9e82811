// SPDX-License-Identifier: MIT
// The per-pixel kernels give the reference's bits on every kernel path.
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/filter/plane_kernels.h"
#include "core/picture/undo_history.h"
#include "support/kernel_paths_cases.h"
#include "support/reference_kernels.h"

namespace {

// A test picture whose row table points into one byte block, laid out the way the kernels under
// test expect to find a bitmap.
struct Pixels {
    int width;
    int height;
    std::vector<std::uint8_t> bytes;  // blue, green, red, alpha; rows top first
    // rows[y] points at picture row y counted from the top, so rows[0] lies at the end of bytes.
    std::vector<std::uint8_t*> rows;
};

Pixels RandomPixels(std::mt19937& random, int width, int height) {
    std::uniform_int_distribution<int> byte(0, 255);
    // The size is computed in std::size_t, so 4 * width * height cannot overflow int for large
    // pictures.
    Pixels pixels{width, height, std::vector<std::uint8_t>(4 * std::size_t(width) * height), {}};
    for (auto& b : pixels.bytes) {
        b = static_cast<std::uint8_t>(byte(random));
    }
    // Rows stored bottom first, as in the bitmap block.
    for (int y = 0; y < height; ++y) {
        // For height 3, rows[0] starts at byte 8 * width, rows[1] at 4 * width and rows[2] at 0.
        pixels.rows.push_back(pixels.bytes.data() + 4 * std::size_t(width) * (height - 1 - y));
    }
    return pixels;
}

// The bytes in row-table order, top row first.
std::vector<std::uint8_t> TopFirst(const Pixels& pixels) {
    // The rows are followed through the table rather than read straight from bytes, so the result
    // comes out top row first.
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < pixels.height; ++y) {
        bytes.insert(bytes.end(), pixels.rows[y], pixels.rows[y] + 4 * pixels.width);
    }
    return bytes;
}

// A size mismatch fails at once. Otherwise the 4 raw bytes of each sample must match, which tells
// -0 from +0, unless both samples are NaN.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0 &&
            !(std::isnan(a[i]) && std::isnan(b[i]))) {
            return false;
        }
    }
    return true;
}

// A single pixel, a short wide strip, a tall narrow strip, and a large picture.
const int kSizes[][2] = {{1, 1}, {17, 3}, {3, 17}, {300, 250}};

// ReadPlanes must fill the three planes with exactly the values the reference computes from each
// pixel's bytes, in either matrix.
TEST(PlanePaths, ReadPlanesGivesTheReferenceBits) {
    std::mt19937 random(31);
    for (const auto& size : kSizes) {
        const Pixels pixels = RandomPixels(random, size[0], size[1]);
        const std::vector<std::uint8_t> bytes = TopFirst(pixels);
        const std::size_t count = std::size_t(size[0]) * size[1];
        for (ColorMatrix matrix : {ColorMatrix::kRgb, ColorMatrix::kYuv}) {
            std::vector<float> expected[3];
            for (std::size_t i = 0; i < count; ++i) {
                // Each pixel is stored as blue, green, red, alpha, so red is at byte 2 and blue at
                // byte 0.
                const float r = bytes[4 * i + 2], g = bytes[4 * i + 1], b = bytes[4 * i];
                const std::array<float, 3> yuv = ReferenceRgbToYuv(r, g, b);
                const std::array<float, 3> rgb = {r, g, b};
                for (int p = 0; p < 3; ++p) {
                    // In RGB the expected planes are just the byte values as floats. In YUV they
                    // are ReferenceRgbToYuv of those values.
                    expected[p].push_back(matrix == ColorMatrix::kYuv ? yuv[p] : rgb[p]);
                }
            }
            for (const KernelPath& path : AllKernelPaths()) {
                std::vector<float> planes[3] = {std::vector<float>(count),
                                                std::vector<float>(count),
                                                std::vector<float>(count)};
                WithKernelPath(path, [&] {
                    // ReadPlanes gets the row table, not the byte block, so it must follow the
                    // bottom-first layout.
                    ReadPlanes(pixels.rows.data(), size[0], size[1], matrix, planes[0].data(),
                               planes[1].data(), planes[2].data());
                });
                for (int p = 0; p < 3; ++p) {
                    ASSERT_TRUE(SameBits(planes[p], expected[p]))
                        << Describe(path) << ", " << size[0] << " x " << size[1] << ", plane " << p;
                }
            }
        }
    }
}

// RgbToYuv and YuvToRgb, run in place on every path, must reproduce the reference conversions bit
// for bit on random samples that include special values.
TEST(PlanePaths, ConversionsGiveTheReferenceBits) {
    std::mt19937 random(32);
    for (const auto& size : kSizes) {
        const std::size_t count = std::size_t(size[0]) * size[1];
        std::vector<float> input[3];
        for (auto& plane : input) {
            // true asks RandomSamples for special values, so the conversions also meet them.
            plane = RandomSamples(random, count, true);
        }
        std::vector<float> toYuv[3], toRgb[3];
        for (std::size_t i = 0; i < count; ++i) {
            const auto yuv = ReferenceRgbToYuv(input[0][i], input[1][i], input[2][i]);
            const auto rgb = ReferenceYuvToRgb(input[0][i], input[1][i], input[2][i]);
            for (int p = 0; p < 3; ++p) {
                toYuv[p].push_back(yuv[p]);
                // The reference inverse result is narrowed with static_cast<float> before
                // comparing, so what is checked is the engine's float output.
                toRgb[p].push_back(static_cast<float>(rgb[p]));
            }
        }
        for (const KernelPath& path : AllKernelPaths()) {
            // Each conversion works in place on its own copy of the input.
            std::vector<float> yuv[3] = {input[0], input[1], input[2]};
            std::vector<float> rgb[3] = {input[0], input[1], input[2]};
            WithKernelPath(path, [&] {
                RgbToYuv(yuv[0].data(), yuv[1].data(), yuv[2].data(), count);
                YuvToRgb(rgb[0].data(), rgb[1].data(), rgb[2].data(), count);
            });
            for (int p = 0; p < 3; ++p) {
                ASSERT_TRUE(SameBits(yuv[p], toYuv[p])) << Describe(path) << ", to YUV " << p;
                ASSERT_TRUE(SameBits(rgb[p], toRgb[p])) << Describe(path) << ", to RGB " << p;
            }
        }
    }
}

// ComposeRows must write exactly the bytes ReferenceCompose writes, for every weight pair, both
// matrices and every path.
TEST(PlanePaths, ComposeGivesTheReferenceBytes) {
    std::mt19937 random(33);
    // Weight pairs: the plane alone, a doubling sum, a split, negative and huge weights, and a
    // weight of one third that is not exact in float.
    const float weights[][2] = {{0, 1},        {1, 1},       {0.25f, 0.75f},
                                {-0.5f, 1.7f}, {3.0e30f, 0}, {0.1f, 1.0f / 3}};
    for (const auto& size : kSizes) {
        const std::size_t count = std::size_t(size[0]) * size[1];
        const Pixels original = RandomPixels(random, size[0], size[1]);
        std::vector<float> planes[3];
        for (auto& plane : planes) {
            plane = RandomSamples(random, count, true);
        }
        for (const auto& weight : weights) {
            for (bool yuv : {false, true}) {
                // The expected bytes start as the original in top-first order, and
                // ReferenceCompose overwrites them in place.
                std::vector<std::uint8_t> expected = TopFirst(original);
                ReferenceCompose(expected, planes[0], planes[1], planes[2], yuv, weight[0],
                                 weight[1]);
                for (const KernelPath& path : AllKernelPaths()) {
                    // Copying Pixels also copies the row pointers, which still point into
                    // original's bytes. The loop repoints them at the copy, so ComposeRows writes
                    // the copy and original stays intact for the next path.
                    Pixels pixels = original;
                    for (int y = 0; y < size[1]; ++y) {
                        pixels.rows[y] =
                            pixels.bytes.data() + 4 * std::size_t(size[0]) * (size[1] - 1 - y);
                    }
                    WithKernelPath(path, [&] {
                        ComposeRows(pixels.rows.data(), size[0], size[1], planes[0].data(),
                                    planes[1].data(), planes[2].data(),
                                    yuv ? ColorMatrix::kYuv : ColorMatrix::kRgb, weight[0],
                                    weight[1]);
                    });
                    // Both sides are compared in top-first order, whole pictures at a time.
                    ASSERT_EQ(TopFirst(pixels), expected)
                        << Describe(path) << ", " << size[0] << " x " << size[1] << ", weights "
                        << weight[0] << " " << weight[1] << (yuv ? ", YUV" : ", RGB");
                }
            }
        }
    }
}

// The snapshot rows exchange red and blue and keep green and alpha, on every
// path and for widths around the vector lengths.
TEST(PlanePaths, SnapshotRowsSwapRedAndBlue) {
    std::mt19937 random(34);
    std::uniform_int_distribution<int> byte(0, 255);
    // Widths of 0 and around 4, 8, 16 and 32, so that tails shorter than a vector and lengths of
    // whole vectors are both exercised.
    for (int width : {0, 1, 3, 4, 7, 8, 15, 16, 17, 33, 100}) {
        std::vector<std::uint8_t> bgra(4 * static_cast<std::size_t>(width));
        for (auto& b : bgra) {
            b = static_cast<std::uint8_t>(byte(random));
        }
        // The expected packed row swaps bytes 0 and 2 of each pixel.
        std::vector<std::uint8_t> expected(bgra.size());
        for (int x = 0; x < width; ++x) {
            expected[4 * x] = bgra[4 * x + 2];
            expected[4 * x + 1] = bgra[4 * x + 1];
            expected[4 * x + 2] = bgra[4 * x];
            expected[4 * x + 3] = bgra[4 * x + 3];
        }
        for (const KernelPath& path : AllKernelPaths()) {
            // One extra guard byte of 0xee after each row, checked below, catches any write past
            // width pixels.
            std::vector<std::uint8_t> packed(bgra.size() + 1, 0xee);
            std::vector<std::uint8_t> unpacked(bgra.size() + 1, 0xee);
            WithKernelPath(path, [&] {
                PackSnapshotRow(bgra.data(), width, packed.data());
                // Unpacking reads the packed row, so the second check tests the round trip back to
                // the original BGRA bytes.
                UnpackSnapshotRow(packed.data(), width, unpacked.data());
            });
            EXPECT_EQ(std::vector<std::uint8_t>(packed.begin(), packed.end() - 1), expected)
                << Describe(path) << ", width " << width;
            EXPECT_EQ(std::vector<std::uint8_t>(unpacked.begin(), unpacked.end() - 1), bgra)
                << Describe(path) << ", width " << width;
            EXPECT_EQ(packed.back(), 0xee) << "nothing written past the row";
            EXPECT_EQ(unpacked.back(), 0xee) << "nothing written past the row";
        }
    }
}

}  // namespace
