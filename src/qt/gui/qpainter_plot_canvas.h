// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include <QFont>

#include "core/response/plot_painting.h"

class QPainter;

namespace vellum {

// The plot's drawing operations over a QPainter: a one-pixel black pen,
// "Times New Roman" (or a metric-compatible substitute) at the requested cell
// height and average width, black text on an opaque white ground.
class QPainterPlotCanvas : public PlotCanvas {
  public:
    explicit QPainterPlotCanvas(QPainter& painter);

    void DrawSegment(int x1, int y1, int x2, int y2) override;
    void SelectFont(int height, int width, const std::string& face) override;
    void RestoreFont() override;
    void TextOut(int x, int y, const std::string& text) override;

    // A font whose cell height (ascent + descent) and average character
    // width come as close as the font allows to the pixels asked for.
    static QFont MakeFont(int height, int width, const std::string& face);

  private:
    QPainter& m_painter;
    std::vector<QFont> m_savedFonts;
};

}  // namespace vellum
