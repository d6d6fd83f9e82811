// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/picture/bitmap.h"

namespace vellum {

// How far one picture is from another, channel by channel.
struct ChannelComparison {
    double mse = 0.0;   // mean squared difference of the bytes
    double psnr = 0.0;  // dB against a peak of 255; +inf when mse is 0
    // Wang et al.'s structural similarity with an 11 x 11 Gaussian window
    // (sigma 1.5), K1 0.01, K2 0.03, L 255 and population covariances,
    // averaged over the pixels at least 5 from every edge (so every window
    // lies inside the picture); NaN for a picture without such pixels.
    double ssim = 0.0;
};

struct PictureComparison {
    ChannelComparison channel[3];  // red, green, blue
};

// The window's radius: the pixels nearer an edge are left out of the SSIM.
constexpr int kSsimRadius = 5;

// 10 log10(255^2 / mse), +inf for 0.
double PsnrOfMse(double mse);

// Compares two pictures of width x height 32-bit pixels given as row
// tables, on the worker threads. False when `cancel` turned true or the
// memory for the work is not there.
bool CompareRows(const std::uint8_t* const* rowsA, const std::uint8_t* const* rowsB, int width,
                 int height, PictureComparison& comparison,
                 const std::atomic<bool>* cancel = nullptr);

// Why a picture of width x height cannot be compared with the other one,
// called `otherName`, of otherWidth x otherHeight.
std::string DifferentSizesReason(int width, int height, const std::string& otherName,
                                 int otherWidth, int otherHeight);

// The same for two 32-bit pictures of one size; false also when they are not.
bool ComparePictures(const Bitmap& a, const Bitmap& b, PictureComparison& comparison,
                     const std::atomic<bool>* cancel = nullptr);

}  // namespace vellum
