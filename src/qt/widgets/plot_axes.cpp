// SPDX-License-Identifier: MIT
#include "qt/widgets/plot_axes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

// Returns nothing when the span is empty, reversed, not finite or count is below 1. The rough step
// is raised to 1, 2, 5 or 10 times a power of ten. For 0 to 7 with count 10, the rough step is
// 0.7, power 0.1, step 1.0, and the ticks run 0 to 7.
std::vector<double> NiceTicks(double low, double high, int count) {
    std::vector<double> ticks;
    if (!(high > low) || !std::isfinite(high - low) || count < 1) {
        return ticks;
    }
    const double rough = (high - low) / count;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= rough) {
            break;
        }
    }
    // The small tolerances let the end values land on ticks despite rounding. k is 0 when ceil
    // returns -0.0, and it is then written as exactly 0 so the label is not "-0".
    for (double k = std::ceil(low / step - 1e-9); k * step <= high + step * 1e-9; k += 1.0) {
        ticks.push_back(std::fabs(k) < 1e-12 ? 0.0 : k * step);
    }
    return ticks;
}

QString TickLabel(double value, double step) {
    // A step of 0.05 gives ceil(1.301) = 2 decimals, so "0.05". Steps needing more than 6 decimals
    // use 3 significant digits instead.
    const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    if (decimals > 6) {
        return QString::number(value, 'g', 3);
    }
    return QString::number(value, 'f', decimals);
}

void DrawAxes(QPainter& painter, const QRectF& plot, double xLow, double xHigh, double yLow,
              double yHigh, const QString& xTitle, const QString& yTitle, int xTicks, int yTicks) {
    const QFontMetricsF metrics(painter.font());
    const QColor grid(0, 0, 0, 40);
    const QColor text = painter.pen().color();
    // Pen, brush and transform are saved here and restored at the end, so the caller's painter
    // comes back unchanged.
    painter.save();
    const std::vector<double> xs = NiceTicks(xLow, xHigh, xTicks);
    // The label step is the gap between the first two ticks, or 1 when there is at most one tick.
    const double xStep = xs.size() > 1 ? xs[1] - xs[0] : 1.0;
    for (double value : xs) {
        const double x = plot.left() + (value - xLow) / (xHigh - xLow) * plot.width();
        painter.setPen(QPen(grid, 1.0));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(text);
        const QString label = TickLabel(value, xStep);
        painter.drawText(
            QPointF(x - metrics.horizontalAdvance(label) / 2, plot.bottom() + metrics.ascent() + 4),
            label);
    }
    const std::vector<double> ys = NiceTicks(yLow, yHigh, yTicks);
    const double yStep = ys.size() > 1 ? ys[1] - ys[0] : 1.0;
    for (double value : ys) {
        // y is flipped, so yLow sits at the bottom of the plot.
        const double y = plot.bottom() - (value - yLow) / (yHigh - yLow) * plot.height();
        painter.setPen(QPen(grid, 1.0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(text);
        const QString label = TickLabel(value, yStep);
        painter.drawText(QPointF(plot.left() - metrics.horizontalAdvance(label) - 5,
                                 y + metrics.ascent() / 2 - 1),
                         label);
    }
    painter.setPen(QPen(text, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    painter.drawText(QPointF(plot.center().x() - metrics.horizontalAdvance(xTitle) / 2,
                             plot.bottom() + 2 * metrics.height() + 4),
                     xTitle);
    // Moves to the left edge, lowered by half the title's width, so the text rotated -90 degrees
    // reads upward centred on the plot.
    painter.translate(metrics.ascent() + 2,
                      plot.center().y() + metrics.horizontalAdvance(yTitle) / 2);
    painter.rotate(-90);
    painter.drawText(QPointF(0, 0), yTitle);
    painter.restore();
}
