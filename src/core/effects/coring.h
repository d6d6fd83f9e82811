// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace vellum {

// Sets to 0 every sample whose magnitude is not greater than its plane's
// threshold (so NaN becomes 0 too); every other sample stays exactly as it is.
void CoreSamples(float* plane0, float* plane1, float* plane2, std::size_t count, int threshold0,
                 int threshold1, int threshold2);

}  // namespace vellum
