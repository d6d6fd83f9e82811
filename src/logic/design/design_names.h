// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "core/design/design_params.h"

namespace vellum {

// A file name for a design, made of its type and its values in the order of
// the text form: "lowpass-31-0.03-hamming.txt". Lists keep their numbers
// apart with "_" ("equiripple-41-0_0.1_0.2_0.5-1_0-1_1.txt").
std::string DesignFileName(const DesignParams& params);

// A design in a few words for the picture window: the type's short title and
// the number of taps ("Low-pass 31 taps").
std::string DesignShortTitle(DesignType type, int taps);

}  // namespace vellum
