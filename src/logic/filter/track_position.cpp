// SPDX-License-Identifier: MIT
#include "logic/filter/track_position.h"

#include <cmath>

namespace vellum {

int TrackPositionFor(float weight) {
    constexpr double kLimit = 1.0e9;  // far beyond any range, well inside int
    const double position = static_cast<double>(weight) * static_cast<double>(20.0f);
    if (std::isnan(position)) {
        return 0;
    }
    if (position > kLimit) {
        return static_cast<int>(kLimit);
    }
    if (position < -kLimit) {
        return static_cast<int>(-kLimit);
    }
    return static_cast<int>(position);  // truncation toward zero
}

}  // namespace vellum
