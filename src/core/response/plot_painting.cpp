// SPDX-License-Identifier: MIT
#include "core/response/plot_painting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/common/c_format.h"
#include "core/response/curve_data.h"

namespace {

// Far beyond any window, yet small enough that sums of a few coordinates
// cannot overflow an int.
constexpr double kCoordinateLimit = 1 << 24;

// Truncation toward zero that stays defined for huge, infinite and NaN
// values: those end at the coordinate limit (NaN at 0).
int Trunc(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

// One curve's vertical range, area and scale.
struct CurveArea {
    CurveKind kind;
    double* yMin;
    double* yMax;
    const double* values;
    int top = 0;
    int bottom = 0;
    double scale = 0.0;
    int baseline = 0;

    bool Shown() const { return kind != CurveKind::kNone; }
};

void DrawValue(PlotCanvas& canvas, int x, int y, double value) {
    canvas.TextOut(x, y, FormatPlotValue(value));
}

void DrawAxes(PlotCanvas& canvas, const CurveArea& area, int left, int right) {
    canvas.DrawSegment(left, area.top, left, area.bottom);
    canvas.DrawSegment(left, area.baseline, right, area.baseline);
}

// A fixed range of exactly 0 .. 0 takes the curve's extremes, and a range
// narrower than 0.2 is widened by 0.1 on each side.
void SetAutomaticRange(double& yMin, double& yMax, double minimum, double maximum) {
    if (yMin == 0.0 && yMax == 0.0) {
        yMin = minimum;
        yMax = maximum;
    }
    if (yMax - yMin < 0.2) {
        yMax += 0.1;
        yMin -= 0.1;
    }
}

// The row of value 0, or the edge nearest to it when 0 is outside the range.
int BaselineRow(const CurveArea& area) {
    const double yMin = *area.yMin;
    const double yMax = *area.yMax;
    if (yMax > 0 && yMin < 0) {
        return area.top + Trunc(yMax / (yMax - yMin) * (area.bottom - area.top));
    }
    if (yMax >= 0 && yMin >= 0) {
        return area.bottom;
    }
    return area.top;
}

// The horizontal mapping from curve indices to columns.
struct IndexAxis {
    int left = 0;
    int right = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool logarithmic = false;
    double xs = 0.0;  // columns per index, or per decade on the logarithmic scale
};

// Two curves share the height, one above the other; a lone curve takes all of it.
void PlaceAreas(CurveArea (&areas)[2], int P, int T) {
    if (areas[0].Shown() && areas[1].Shown()) {
        areas[0].top = T;
        areas[0].bottom = P / 2 - T;
        areas[1].top = T + P / 2;
        areas[1].bottom = P / 2 - T + P / 2;
    } else {
        for (CurveArea& area : areas) {
            area.top = T;
            area.bottom = P - T;
        }
    }
}

// Scales each shown curve to its area and draws its axes. False when an
// inverted fixed range ends the painting; what is drawn stays.
bool ScaleAreas(CurveArea (&areas)[2], int left, int right, PlotCanvas& canvas) {
    for (CurveArea& area : areas) {
        if (!area.Shown()) {
            continue;
        }
        if (*area.yMax < *area.yMin) {
            return false;
        }
        area.scale = (area.bottom - area.top) / (*area.yMax - *area.yMin);
        area.baseline = BaselineRow(area);
        DrawAxes(canvas, area, left, right);
    }
    return true;
}

IndexAxis MakeIndexAxis(int left, int right, int first, int last, bool logarithmic) {
    IndexAxis axis{left, right, first, last, logarithmic, 0.0};
    // Index differences in 64 bits: the range is the caller's and may span
    // the whole int range.
    const std::int64_t span = axis.last - axis.first;
    if (logarithmic) {
        axis.xs = (right - left - 1) / std::log10(static_cast<double>(span));
    } else {
        axis.xs = span > 1 ? static_cast<double>(right - left) / static_cast<double>(span)
                           : static_cast<double>(right - left);
    }
    return axis;
}

int ColumnOf(const IndexAxis& axis, std::int64_t i) {
    const double offset = static_cast<double>(i - axis.first);
    if (!axis.logarithmic) {
        return axis.left + Trunc(offset * axis.xs);
    }
    if (i == axis.first) {
        return axis.left;
    }
    return axis.left + Trunc(std::log10(offset) * axis.xs + 1);
}

// The curve as one polyline over the index range; indices outside the curve
// are drawn at 0.
void DrawCurve(const CurveArea& area, const IndexAxis& axis, int pointCount, PlotCanvas& canvas) {
    const double yMin = *area.yMin;
    const double yMax = *area.yMax;
    int previousX = 0;
    int previousY = 0;
    for (std::int64_t i = axis.first; i <= axis.last; ++i) {
        double v = 0.0;
        if (0 <= i && i < pointCount) {
            v = area.values[i];
            if (v < yMin) {
                v = yMin;
            }
            if (v > yMax) {
                v = yMax;
            }
            if (yMin >= 0) {
                v = v - yMin;
            }
            if (yMax <= 0) {
                v = v - yMax;
            }
        }
        const int x = ColumnOf(axis, i);
        const int y = area.baseline - Trunc(v * area.scale);
        if (i == axis.first) {
            previousX = x;
            previousY = y;
        }
        canvas.DrawSegment(previousX, previousY, x, y);
        previousX = x;
        previousY = y;
    }
}

// Ticks, grid lines and value labels down the left edge of one area.
void DrawValueGrid(const CurveArea& area, int left, int right, int h, PlotCanvas& canvas) {
    int n = (area.bottom - area.top) / 12;
    if (n % 2 != 0) {
        n -= 1;
    }
    if (n <= 0) {
        return;  // with no step between ticks there is nothing to divide
    }
    for (int k = 0; k <= n; ++k) {
        const int y = area.top + (k * (area.bottom - area.top)) / n;
        double value = (area.baseline - y) / area.scale;
        if (*area.yMin >= 0) {
            value += *area.yMin;
        }
        if (*area.yMax <= 0) {
            value += *area.yMax;
        }
        canvas.DrawSegment(left - 2, y, left + 2, y);
        canvas.DrawSegment(left + 2, y, right, y);
        // The top label moves down by half a font height, the bottom one not at all.
        const double shift = static_cast<double>(n - k) / n * (h / 2);
        DrawValue(canvas, left / 20, y + Trunc(shift), value);
    }
}

// Nine columns with ticks on each baseline, grid lines through each area and
// the x labels in the chosen unit under the lower area.
void DrawIndexGrid(const CurveArea (&areas)[2], const IndexAxis& axis,
                   const CurveParameters& parameters, int pointCount, int h, PlotCanvas& canvas) {
    const int left = axis.left;
    const int labelRow = (areas[0].Shown() ? areas[0].bottom : areas[1].bottom) + h - 3;
    for (int k = 0; k <= 8; ++k) {
        const int x = left + (k * (axis.right - left)) / 8;
        double value;
        if (!axis.logarithmic) {
            value = (x - left) / axis.xs + static_cast<int>(axis.first);
        } else {
            value = std::pow(10.0, (x - left - 1) / axis.xs) + static_cast<int>(axis.first) + 1e-12;
        }
        if (parameters.xUnitMode == 0) {
            value = value * parameters.xScale / pointCount;
        } else if (parameters.xUnitMode == 1) {
            value = value / parameters.xScale;
        }
        for (const CurveArea& area : areas) {
            if (!area.Shown()) {
                continue;
            }
            canvas.DrawSegment(x, area.baseline - 1, x, area.baseline + 1);
            canvas.DrawSegment(x, area.bottom, x, area.top);
        }
        // Later labels move further left so the last one stays inside the window.
        DrawValue(canvas, x - Trunc((k + 1) * 0.4 * h), labelRow, value);
    }
}

}  // namespace

std::string FormatPlotValue(double value) {
    const bool fixed =
        (-9999.99 < value && value < -0.1) || (0.1 < value && value < 9999.99) || value == 0;
    if (fixed) {
        return FormatNumber("% 8.2f", value);
    }
    // The program's labels carry three exponent digits (1e+004), as its
    // project files do; the C library here prints two.
    std::string text = FormatNumber("% .2g", value);
    const std::size_t e = text.find('e');
    if (e != std::string::npos && text.size() - e == 4) {
        text = text.substr(0, e + 2) + '0' + text.substr(e + 2);
    }
    return text.size() < 8 ? std::string(8 - text.size(), ' ') + text : text;
}

void PaintFrequencyPlot(CurveData& data, int windowWidth, int windowHeight, PlotCanvas& canvas) {
    CurveParameters& parameters = data.Parameters();
    const int W = windowWidth;
    const int H = windowHeight;
    if (W < 100 || H - 30 < 120 ||
        (parameters.kind1 == CurveKind::kNone && parameters.kind2 == CurveKind::kNone)) {
        return;
    }
    const int pointCount = data.GetPointCount();
    if (parameters.firstIndex == parameters.lastIndex) {
        parameters.firstIndex = 0;
        parameters.lastIndex = pointCount;
    }

    CurveArea areas[2] = {
        {parameters.kind1, &parameters.yMin1, &parameters.yMax1, data.GetCurve(1)},
        {parameters.kind2, &parameters.yMin2, &parameters.yMax2, data.GetCurve(2)},
    };
    SetAutomaticRange(parameters.yMin1, parameters.yMax1, data.GetMinimum(1), data.GetMaximum(1));
    SetAutomaticRange(parameters.yMin2, parameters.yMax2, data.GetMinimum(2), data.GetMaximum(2));

    const int left = std::min(W / 8, 70);
    const int right = W - left;
    const int P = H - 40;
    const int T = std::min(P / 16, 20);
    PlaceAreas(areas, P, T);
    if (!ScaleAreas(areas, left, right, canvas)) {
        return;
    }

    const IndexAxis axis = MakeIndexAxis(left, right, parameters.firstIndex, parameters.lastIndex,
                                         parameters.logarithmicX != 0);
    for (const CurveArea& area : areas) {
        if (area.Shown()) {
            DrawCurve(area, axis, pointCount, canvas);
        }
    }

    const int h = left / 8;
    canvas.SelectFont(h, left / 10, "Times New Roman");
    for (const CurveArea& area : areas) {
        if (area.Shown()) {
            DrawValueGrid(area, left, right, h, canvas);
        }
    }
    DrawIndexGrid(areas, axis, parameters, pointCount, h, canvas);
    canvas.RestoreFont();

    for (const CurveArea& area : areas) {
        if (area.Shown()) {
            DrawAxes(canvas, area, left, right);
        }
    }
}
