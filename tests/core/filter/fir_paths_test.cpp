// SPDX-License-Identifier: MIT
// Every kernel path (scalar, each instruction set, 1 to 3 threads) gives the
// reference's bits.
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/filter/filter_engine.h"
#include "core/filter/fir_pass.h"
#include "core/lines/kernel_paths.h"
#include "support/engine_fixtures.h"
#include "support/kernel_paths_cases.h"
#include "support/reference_kernels.h"

namespace vellum {

namespace {

// Bit for bit, so -0 differs from +0; any NaN equals any NaN, since the
// sign and payload of a NaN made by arithmetic is not fixed even for scalar
// code (the compiler may swap the operands of an addition).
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

// For each plane size, tap count, direction and kind of sample, every kernel path filters its own
// copy of one shared input, and each result must match the reference bit for bit.
TEST(FirPaths, EveryPathGivesTheReferenceBits) {
    std::mt19937 random(4711);
    std::uniform_real_distribution<double> tap(-1.5, 1.5);
    // Pairs of width and height: a single sample, one-wide and one-high planes, odd sizes, and
    // long lines in both directions.
    const int sizes[][2] = {{1, 1},   {1, 9},   {9, 1},   {131, 7}, {7, 131},
                            {203, 3}, {3, 150}, {97, 45}, {37, 530}};
    // Odd and even tap counts, on both sides of 64 and longer than the shortest lines, so filters
    // wider than the line they run over are exercised.
    const int counts[] = {3, 4, 15, 63, 64, 161};
    const std::vector<KernelPath> paths = AllKernelPaths();
    // Fewer than six paths fails here at once, rather than letting the loop below quietly test
    // fewer kernels.
    ASSERT_GE(paths.size(), 6u);
    for (const auto& size : sizes) {
        const int width = size[0];
        const int height = size[1];
        for (int count : counts) {
            // New taps are drawn for every size and count from the one seeded generator, so each
            // run sees the same taps in the same order.
            std::vector<double> taps(count);
            for (double& t : taps) {
                t = tap(random);
            }
            for (bool horizontal : {true, false}) {
                for (bool special : {false, true}) {
                    // The width * height product is taken in std::size_t. With special set,
                    // RandomSamples is asked for special values as well.
                    const std::vector<float> input =
                        RandomSamples(random, static_cast<std::size_t>(width) * height, special);
                    std::vector<float> reference = input;
                    // The reference filters its own copy in place, so input stays untouched for
                    // every path below.
                    ReferenceFirPlane(reference, width, height, horizontal, taps);
                    for (const KernelPath& path : paths) {
                        // A fresh copy per path means one path's output can never become the next
                        // path's input.
                        std::vector<float> plane = input;
                        WithKernelPath(path, [&] {
                            LineBuffers buffers;
                            // The buffers are sized for the line being filtered: its width for
                            // rows and its height for columns. count / 2 is passed alongside, e.g.
                            // 3 for 7 taps and 2 for 4.
                            ASSERT_TRUE(buffers.Allocate(horizontal ? width : height, count / 2));
                            if (horizontal) {
                                // Rows 0 up to height over the full width, so the whole plane is
                                // filtered in one call.
                                FilterRows(plane.data(), width, 0, height, taps.data(), count,
                                           buffers);
                            } else {
                                // Columns 0 up to width, covering every column of the plane.
                                FilterColumns(plane.data(), width, height, 0, width, taps.data(),
                                              count, buffers);
                            }
                        });
                        // The message names the path, the size, the tap count and the direction,
                        // so a failure points to one case.
                        ASSERT_TRUE(SameBits(plane, reference))
                            << Describe(path) << ": " << width << " x " << height << ", " << count
                            << " taps, " << (horizontal ? "rows" : "columns")
                            << (special ? ", special values" : "");
                    }
                }
            }
        }
    }
}

// Product and sum rounded apart on every path; a fused multiply-add gives
// 1.0000001f.
TEST(FirPaths, EveryPathRoundsTheProductBeforeTheSum) {
    // Row: the middle output's taps meet 1.0 and then 1.6369616985321045.
    const double taps[] = {0.0, 1.0, 3.641175290775684e-08};
    // Each path runs the same two samples once as a row and once as a column, so both the
    // horizontal and the vertical kernels are checked.
    for (const KernelPath& path : AllKernelPaths()) {
        std::vector<float> plane = {1.0f, 1.6369616985321045f};
        WithKernelPath(path, [&] {
            LineBuffers buffers;
            ASSERT_TRUE(buffers.Allocate(2, 1));
            // A plane 2 wide and 1 high with three taps. Only the first output is checked.
            FilterRows(plane.data(), 2, 0, 1, taps, 3, buffers);
        });
        // Exact equality is needed, because the fused result differs from 1.0f by a single unit in
        // the last place.
        EXPECT_EQ(plane[0], 1.0f) << Describe(path);
        std::vector<float> column = {1.0f, 1.6369616985321045f};
        WithKernelPath(path, [&] {
            LineBuffers buffers;
            ASSERT_TRUE(buffers.Allocate(2, 1));
            // Width 1 and height 2 lay the same two samples out as a column, so the vertical
            // kernel meets the same taps and values.
            FilterColumns(column.data(), 1, 2, 0, 1, taps, 3, buffers);
        });
        EXPECT_EQ(column[0], 1.0f) << Describe(path);
    }
}

// The whole command, with progress, on a picture that needs several pieces
// of 100 lines and several bands: the same planes, picture and progress
// record whatever the path.
TEST(FirPaths, ApplyFIRIsTheSameOnEveryPath) {
    std::mt19937 random(99);
    std::uniform_int_distribution<int> byte(0, 255);
    // With 233 lines, pieces of 100 lines give three pieces: 100, 100 and 33.
    const int width = 151;
    const int height = 233;
    std::vector<Rgb> pixels(width * height);
    for (Rgb& p : pixels) {
        p = {static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
             static_cast<std::uint8_t>(byte(random))};
    }
    // Seven symmetric taps, so the filter reaches three samples on each side of the centre.
    const std::vector<double> taps = {0.1, -0.2, 0.35, 0.5, 0.35, -0.2, 0.1};
    struct Outcome {
        std::vector<float> planes[3];
        std::vector<Rgb> picture;
        std::vector<std::string> progress;
    };
    for (bool horizontal : {true, false}) {
        std::vector<Outcome> outcomes;
        const std::vector<KernelPath> paths = AllKernelPaths();
        for (const KernelPath& path : paths) {
            // Each path starts from a new picture built from the same pixels, with its own engine
            // and its own progress record.
            Bitmap picture = MakePicture(width, height, pixels);
            RecordingProgressFactory progress;
            FilterEngine engine;
            engine.SetProgressFactory(&progress);
            engine.Attach(picture);
            // YUV with all three channels on, so every plane is converted and filtered.
            engine.SelectYUV(1, 1, 1);
            WithKernelPath(path, [&] {
                // Both passes run inside WithKernelPath, so both use this path. The first runs in
                // one direction with weights 0.25 and 1, the second crosswise with 0 and 1.
                ASSERT_TRUE(engine.ApplyFIR(taps.data(), 7, horizontal, false, 0.25f, 1));
                ASSERT_TRUE(engine.ApplyFIR(taps.data(), 7, !horizontal, false, 0, 1));
            });
            Outcome outcome;
            for (int p = 0; p < 3; ++p) {
                // The planes are copied out of the engine after both passes, width * height
                // samples each.
                outcome.planes[p].assign(engine.GetPlane(p), engine.GetPlane(p) + width * height);
            }
            outcome.picture = AllPixels(picture);
            outcome.progress = progress.events;
            outcomes.push_back(std::move(outcome));
        }
        // The first path's outcome is the baseline, and every later path is compared against it.
        for (std::size_t i = 1; i < outcomes.size(); ++i) {
            for (int p = 0; p < 3; ++p) {
                EXPECT_TRUE(SameBits(outcomes[i].planes[p], outcomes[0].planes[p]))
                    << Describe(paths[i]) << ", plane " << p;
            }
            EXPECT_EQ(outcomes[i].picture, outcomes[0].picture) << Describe(paths[i]);
            EXPECT_EQ(outcomes[i].progress, outcomes[0].progress) << Describe(paths[i]);
        }
    }
}

}  // namespace

}  // namespace vellum
