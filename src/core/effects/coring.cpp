// SPDX-License-Identifier: MIT
#include "core/effects/coring.h"

#include <cmath>

namespace vellum {

namespace {

inline void Core(float& sample, double threshold) {
    // "Not greater" rather than "at most": NaN fails every comparison.
    if (!(std::fabs(static_cast<double>(sample)) > threshold)) {
        sample = 0.0f;
    }
}

}  // namespace

void CoreSamples(float* plane0, float* plane1, float* plane2, std::size_t count, int threshold0,
                 int threshold1, int threshold2) {
    const double t0 = threshold0;
    const double t1 = threshold1;
    const double t2 = threshold2;
    for (std::size_t i = 0; i < count; ++i) {
        Core(plane0[i], t0);
        Core(plane1[i], t1);
        Core(plane2[i], t2);
    }
}

}  // namespace vellum
