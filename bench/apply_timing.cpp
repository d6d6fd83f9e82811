// SPDX-License-Identifier: MIT
#include "apply_timing.h"

#include <algorithm>
#include <limits>

#include "core/filter/filter_engine.h"

namespace vellum {

// Converts a steady-clock duration to seconds as a double, so fractions of a second are kept.
double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

double BestApplySeconds(Bitmap& picture, const FilterSettings& settings, int runs) {
    // Starting at infinity lets the first run's time always replace it; with runs of zero or less
    // the loop never runs and infinity is returned.
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        // The picture is never restored between runs, so each run after the first filters the
        // previous run's output.
        FilterEngine engine;
        engine.Attach(picture);
        if (settings.matrix == ColorMatrix::kYuv) {
            engine.SelectYUV(1, 1, 1);
        } else {
            engine.SelectRGB(1, 1, 1);
        }
        // The clock starts after Attach and the channel selection, so only ApplyFIR is timed.
        const auto start = std::chrono::steady_clock::now();
        engine.ApplyFIR(settings.coefficients.data(),
                        static_cast<int>(settings.coefficients.size()), settings.horizontal, false,
                        settings.originalWeight, settings.filteredWeight);
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
    }
    return best;
}

}  // namespace vellum
