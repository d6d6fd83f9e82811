// SPDX-License-Identifier: MIT
#include "bench_pictures.h"

#include <cmath>
#include <random>

namespace vellum {

// All three planes draw from one generator in turn, so a given seed always yields the same
// samples; the size is computed in std::size_t before multiplying by height.
Planes MakePlanes(int width, int height, std::uint32_t seed) {
    Planes planes;
    planes.width = width;
    planes.height = height;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    for (auto& plane : planes.plane) {
        plane.resize(static_cast<std::size_t>(width) * height);
        for (float& sample : plane) {
            sample = static_cast<float>(byte(random));
        }
    }
    return planes;
}

Bitmap MakeBenchPicture(int width, int height, std::uint32_t seed) {
    Bitmap picture;
    picture.Create(width, height, 32, true);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(0, 31);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* pixel = picture.GetRowTable()[y];
        for (int x = 0; x < width; ++x, pixel += 4) {
            // x * 200 / width stays within 0..199 and the noise adds at most 31, so the value is
            // at most 230 and never wraps in the cast; blue's term stays below 100, so it is at
            // most 130.
            pixel[0] = static_cast<std::uint8_t>((x * 200 / width) + noise(random));
            pixel[1] = static_cast<std::uint8_t>((y * 200 / height) + noise(random));
            pixel[2] =
                static_cast<std::uint8_t>(((x + y) * 100 / (width + height)) + noise(random));
            pixel[3] = 255;
        }
    }
    return picture;
}

std::vector<double> MakeTaps(int count) {
    std::vector<double> taps(static_cast<std::size_t>(count));
    double sum = 0;
    for (int t = 0; t < count; ++t) {
        // x is the tap's distance from the centre, scaled by count / 4 + 1; for count 3 the centre
        // is 1 and the scale 1.75, giving x = -0.571, 0, 0.571 and taps of about 0.721, 1, 0.721
        // before normalising.
        const double x = (t - (count - 1) / 2.0) / (count / 4.0 + 1);
        taps[t] = std::exp(-x * x);
        sum += taps[t];
    }
    // Dividing by the sum makes the taps total 1, so the count-3 example becomes about 0.295,
    // 0.409, 0.295 and a flat region keeps its value.
    for (double& tap : taps) {
        tap /= sum;
    }
    return taps;
}

}  // namespace vellum
