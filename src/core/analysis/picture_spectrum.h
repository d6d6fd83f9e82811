// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <string>

#include "core/analysis/welch_spectrum.h"
#include "core/filter/filter_engine.h"
#include "core/picture/bitmap.h"

namespace vellum {

// The spectra of a picture's planes along one direction: red, green, blue
// or Y, U, V as the engine reads them from the pixels (single precision,
// 0..255 scale).
struct PictureSpectrum {
    ColorMatrix matrix = ColorMatrix::kRgb;
    bool horizontal = true;
    int segmentLength = 0;  // 0: no line long enough
    bool planeDone[3] = {false, false, false};
    std::vector<double> power[3];  // segmentLength / 2 + 1 bins, where done

    bool IsEmpty() const { return segmentLength == 0; }
};

// The spectra of the planes asked for (`planes[p]`) of a 32-bit picture, on
// the worker threads, reading the picture a band of lines at a time. False
// when the picture is not a 32-bit one, the memory for the work is not there
// or `cancel` turned true.
bool ComputePictureSpectrum(const Bitmap& picture, ColorMatrix matrix, bool horizontal,
                            const bool planes[3], PictureSpectrum& spectrum,
                            const std::atomic<bool>* cancel = nullptr);

// The same over rows given as a row table of 32-bit pixels.
bool ComputeRowsSpectrum(const std::uint8_t* const* rows, int width, int height, ColorMatrix matrix,
                         bool horizontal, const bool planes[3], PictureSpectrum& spectrum,
                         const std::atomic<bool>* cancel = nullptr);

// Why a picture whose lines along that direction are all too short has no
// spectrum.
std::string NoSpectrumReason(bool horizontal);

// The mean of the planes' power asked for (`planes[p]`, among those done),
// bin by bin; empty when none is.
std::vector<double> MeanPower(const PictureSpectrum& spectrum, const bool planes[3]);

}  // namespace vellum
