// SPDX-License-Identifier: MIT
#include "logic/picture/zoom_steps.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

// The steps are in rising order of scale; ZoomIn, ZoomOut and ZoomToFit rely on that order.
constexpr ViewZoom kSteps[] = {
    {1, 16}, {1, 12}, {1, 8}, {1, 6}, {1, 4},  {1, 3},  {1, 2},  {1, 1},  {2, 1},
    {3, 1},  {4, 1},  {6, 1}, {8, 1}, {12, 1}, {16, 1}, {24, 1}, {32, 1},
};
constexpr int kStepCount = static_cast<int>(std::size(kSteps));
constexpr std::int64_t kLargestLength = 1 << 28;

double ScaleOf(ViewZoom zoom) {
    return static_cast<double>(zoom.magnify) / zoom.reduce;
}

}  // namespace

// Takes the first step strictly above the scale, so an off-table 5:1 goes to 6:1, and 32:1 stays
// at 32:1.
ViewZoom ZoomIn(ViewZoom zoom) {
    for (const ViewZoom& step : kSteps) {
        if (ScaleOf(step) > ScaleOf(zoom)) {
            return step;
        }
    }
    return kSteps[kStepCount - 1];
}

// The mirror image of ZoomIn: 5:1 goes to 4:1, and 1/16 stays at 1/16.
ViewZoom ZoomOut(ViewZoom zoom) {
    for (int i = kStepCount - 1; i >= 0; --i) {
        if (ScaleOf(kSteps[i]) < ScaleOf(zoom)) {
            return kSteps[i];
        }
    }
    return kSteps[0];
}

// Keeps the last step that fits, which is the largest one. When nothing fits, the result is 1/16.
// A 100 x 100 picture in an 800 x 800 client area gives 8:1.
ViewZoom ZoomToFit(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight) {
    ViewZoom best = kSteps[0];
    for (const ViewZoom& step : kSteps) {
        if (ScaledLength(pictureWidth, step) <= clientWidth &&
            ScaledLength(pictureHeight, step) <= clientHeight) {
            best = step;
        }
    }
    return best;
}

int ScaledLength(int length, ViewZoom zoom) {
    if (length <= 0) {
        return 0;
    }
    // Rounds up in 64 bits: 100 pixels at 1/16 gives (100 + 15) / 16 = 7. The product cannot
    // overflow before the cap.
    const std::int64_t scaled =
        (static_cast<std::int64_t>(length) * zoom.magnify + zoom.reduce - 1) / zoom.reduce;
    return static_cast<int>(scaled < kLargestLength ? scaled : kLargestLength);
}

std::string ZoomText(ViewZoom zoom) {
    const double percent = 100.0 * ScaleOf(zoom);
    char text[32];
    // Scales of 100% and above print as whole numbers; smaller ones get three significant digits:
    // 1/16 gives "6.25%".
    std::snprintf(text, sizeof text, percent >= 100.0 ? "%.0f%%" : "%.3g%%", percent);
    return text;
}
