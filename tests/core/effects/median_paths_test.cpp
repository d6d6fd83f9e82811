// SPDX-License-Identifier: MIT
// Every median path (scalar, each instruction set, 1 to 3 threads) gives
// the exchange sort's bits, NaN and -0 included.
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/effects/median.h"
#include "core/effects/median_network.h"
#include "support/kernel_paths_cases.h"
#include "support/reference_kernels.h"

namespace vellum {

namespace {

// Compares bit patterns, so a NaN matches the same NaN and -0 does not match +0.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Draws whole numbers from 0 to 4, so most windows hold repeated values.
std::vector<float> FewValues(std::mt19937& random, std::size_t count) {
    // Many ties: windows hold equal values in every arrangement.
    std::uniform_int_distribution<int> value(0, 4);
    std::vector<float> samples(count);
    for (float& s : samples) {
        s = static_cast<float>(value(random));
    }
    return samples;
}

// The fixed seed makes every run draw the same inputs. The sizes include planes one pixel wide or
// high, and the windows include 1 and the even 4. Every kernel path must match the reference's
// bits for every size, window, direction and kind of data.
TEST(MedianPaths, EveryPathGivesTheExchangeSortBits) {
    std::mt19937 random(2718);
    const int sizes[][2] = {{1, 1},   {1, 8},   {8, 1},   {131, 5},
                            {5, 131}, {203, 2}, {2, 150}, {97, 41}};
    const int windows[] = {1, 3, 4, 5, 9, 17, 33, 41};
    enum Data { kRandom, kTies, kSpecial };
    const std::vector<KernelPath> paths = AllKernelPaths();
    for (const auto& size : sizes) {
        const int width = size[0];
        const int height = size[1];
        const std::size_t count = static_cast<std::size_t>(width) * height;
        for (int window : windows) {
            for (bool horizontal : {true, false}) {
                for (Data data : {kRandom, kTies, kSpecial}) {
                    const std::vector<float> input =
                        data == kTies ? FewValues(random, count)
                                      : RandomSamples(random, count, data == kSpecial, 29);
                    std::vector<float> reference = input;
                    // The reference is computed once per input, and each path filters its own
                    // fresh copy of that input.
                    ReferenceMedianPlane(reference, width, height, horizontal, window);
                    for (const KernelPath& path : paths) {
                        std::vector<float> plane = input;
                        WithKernelPath(path, [&] {
                            LineBuffers buffers;
                            // The line length is the width for rows and the height for columns.
                            // The other two sizes are derived from the window.
                            ASSERT_TRUE(buffers.Allocate(horizontal ? width : height, window / 2,
                                                         2 * static_cast<std::size_t>(window)));
                            if (horizontal) {
                                // Rows 0 to height and the full width cover the whole plane, just
                                // as the column call covers columns 0 to width.
                                MedianRows(plane.data(), width, 0, height, window, buffers);
                            } else {
                                MedianColumns(plane.data(), width, height, 0, width, window,
                                              buffers);
                            }
                        });
                        ASSERT_TRUE(SameBits(plane, reference))
                            << Describe(path) << ": " << width << " x " << height << ", window "
                            << window << (horizontal ? ", rows" : ", columns") << ", data " << data;
                    }
                }
            }
        }
    }
}

// The networks select the middle value of every arrangement of 0/1 values,
// which by the 0-1 principle means of every arrangement of any values.
TEST(MedianNetwork, SelectsTheMiddleOfEveryZeroOneInput) {
    // Tries all 2^window arrangements of zeros and ones for each window from 1 to 21. Each step is
    // a compare-exchange that leaves the smaller value in the low slot.
    for (int window = 1; window <= 21; ++window) {
        const MedianNetwork* network = MedianNetworkFor(window);
        ASSERT_NE(network, nullptr);
        for (std::uint32_t bits = 0; bits < (1u << window); ++bits) {
            std::vector<int> slots(static_cast<std::size_t>(window));
            int ones = 0;
            for (int k = 0; k < window; ++k) {
                slots[k] = (bits >> k) & 1;
                ones += slots[k];
            }
            for (const MedianNetwork::Step& step : network->steps) {
                const int low = std::min(slots[step.low], slots[step.high]);
                const int high = std::max(slots[step.low], slots[step.high]);
                slots[step.low] = low;
                slots[step.high] = high;
            }
            // Sorted ascending, element window / 2 is 1 exactly when it is not
            // among the window - ones zeros.
            const int expected = window / 2 >= window - ones ? 1 : 0;
            ASSERT_EQ(slots[network->result], expected) << window << " values, bits " << bits;
        }
    }
    // No network exists for an empty window or for one above `kMaxNetworkWindow`.
    EXPECT_EQ(MedianNetworkFor(0), nullptr);
    EXPECT_EQ(MedianNetworkFor(kMaxNetworkWindow + 1), nullptr);
}

}  // namespace

}  // namespace vellum
