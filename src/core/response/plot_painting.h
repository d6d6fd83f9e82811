// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vellum {

class CurveData;

// The few drawing operations the frequency plot uses, in client pixels.
class PlotCanvas {
  public:
    virtual ~PlotCanvas() = default;
    // One segment as its own closed path: both end points are painted.
    virtual void DrawSegment(int x1, int y1, int x2, int y2) = 0;
    // Selects a font of the given cell height and average width in pixels;
    // the previous font comes back with RestoreFont.
    virtual void SelectFont(int height, int width, const std::string& face) = 0;
    virtual void RestoreFont() = 0;
    // Text with its top-left corner at (x, y), black on an opaque white ground.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
};

// Paints the plot for an outer window size of width x height. Automatic
// ranges are written back into `data`, and equal first and last indices
// become 0 and the point count.
void PaintFrequencyPlot(CurveData& data, int windowWidth, int windowHeight, PlotCanvas& canvas);

// A tick label: "% 8.2f" for 0 and for magnitudes strictly between 0.1 and
// 9999.99, "% 8.2g" for everything else. The point never follows the locale.
std::string FormatPlotValue(double value);

}  // namespace vellum
