// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "core/analysis/picture_spectrum.h"

namespace vellum {

// The spectrum as CSV: the header "frequency,R,G,B" (or Y,U,V), then one
// line a frequency k / N, k = 0 .. N / 2, each value in dB with "%.17g" (a
// power of 0 is "-inf"). Needs all three planes.
std::string SpectrumCsv(const PictureSpectrum& spectrum);

}  // namespace vellum
