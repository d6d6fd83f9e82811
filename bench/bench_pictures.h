// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/common/large_block.h"
#include "core/picture/bitmap.h"

namespace vellum {

// The benchmarks' picture: 4000 x 3000, like a 12-megapixel photo.
constexpr int kBenchWidth = 4000;
constexpr int kBenchHeight = 3000;

// The samples of one plane, in a block mapped from the system as the
// program's planes are: page-aligned, so a row of a width that is a multiple
// of 16 starts on a cache line and two threads on neighbouring chunks of
// columns never write the same line.
using PlaneSamples = std::vector<float, LargeBlockAllocator<float>>;

// Three planes of width x height samples with the values of picture bytes.
struct Planes {
    int width = 0;
    int height = 0;
    PlaneSamples plane[3];
};

Planes MakePlanes(int width, int height, std::uint32_t seed);
// A 32-bit picture of smooth colours with some noise, alpha 255.
Bitmap MakeBenchPicture(int width, int height, std::uint32_t seed);
// Taps of a smooth low-pass filter that sum to 1.
std::vector<double> MakeTaps(int count);

}  // namespace vellum
