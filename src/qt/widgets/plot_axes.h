// SPDX-License-Identifier: MIT
#pragma once

#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

// Tick values for an axis from `low` to `high`: steps of 1, 2 or 5 times a
// power of ten, about `count` of them.
std::vector<double> NiceTicks(double low, double high, int count);
// A tick's label without trailing zeros ("0.05", "-20", "1e-06").
QString TickLabel(double value, double step);

// Grid, tick labels and axis titles around `plot`, which maps x from xLow to
// xHigh and y from yLow (bottom) to yHigh (top), in the widget's font and
// palette.
void DrawAxes(QPainter& painter, const QRectF& plot, double xLow, double xHigh, double yLow,
              double yHigh, const QString& xTitle, const QString& yTitle, int xTicks = 10,
              int yTicks = 6);
