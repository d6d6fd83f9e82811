// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

#include "core/filter/preview.h"
#include "core/picture/bitmap.h"

namespace vellum {

double Seconds(std::chrono::steady_clock::duration duration);

// The best of `runs` whole Apply Filters of `settings` (matrix, every
// channel on, taps, direction, weights), each from a fresh engine: planes
// built, filtered, composed. The picture is left filtered.
double BestApplySeconds(Bitmap& picture, const FilterSettings& settings, int runs = 3);

}  // namespace vellum
