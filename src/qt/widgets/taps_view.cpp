// SPDX-License-Identifier: MIT
#include "qt/widgets/taps_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "qt/widgets/plot_axes.h"

TapsView::TapsView(QWidget* parent) : QWidget(parent) {
    setObjectName("taps-view");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TapsView::SetTaps(std::vector<double> taps) {
    m_taps = std::move(taps);
    update();
}

void TapsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().text().color());
    const QFontMetricsF metrics(font());
    // The left margin holds one line height plus the width of a "-0.000" label and a 10-pixel gap.
    const double left = metrics.height() + metrics.horizontalAdvance("-0.000") + 10;
    // Width and height are held to at least 10 pixels, so a very small widget still gets a
    // non-empty plot.
    const QRectF plot(left, metrics.height() * 0.75,
                      std::max(10.0, width() - left - metrics.height()),
                      std::max(10.0, height() - metrics.height() * 3.25 - 8));
    // Both ends start at zero, so the zero line is always inside the range.
    double low = 0.0;
    double high = 0.0;
    for (double tap : m_taps) {
        low = std::min(low, tap);
        high = std::max(high, tap);
    }
    // Taps 0.5 and -0.1 give a span of 0.6 and a margin of 0.06, so the range is -0.16 to 0.56.
    // The 1e-3 floor keeps yOf from dividing by zero when there are no taps or all are zero.
    const double margin = std::max((high - low) * 0.1, 1e-3);
    // The bottom is padded only when a tap is negative, so taps that are all non-negative leave
    // zero on the bottom edge.
    low -= low < 0.0 ? margin : 0.0;
    high += margin;
    // A count of at least one keeps xOf from dividing by zero when there are no taps.
    const double count = static_cast<double>(std::max<std::size_t>(m_taps.size(), 1));
    // Index n sits at the middle of its slot; the axis counts from the centre tap.
    const double centre = (count - 1.0) / 2.0;
    DrawAxes(painter, plot, -centre - 0.5, centre + 0.5, low, high, "Tap (from the centre)",
             "Value", 10, 4);
    // With 5 taps the axis runs from -2.5 to 2.5, and tap n sits at the middle of slot n, over the
    // tick n - 2.
    auto xOf = [&](std::size_t n) { return plot.left() + (n + 0.5) / count * plot.width(); };
    auto yOf = [&](double v) { return plot.bottom() - (v - low) / (high - low) * plot.height(); };
    painter.setClipRect(plot);
    painter.setPen(QPen(QColor(0, 0, 0, 110), 1.0));
    painter.drawLine(QPointF(plot.left(), yOf(0.0)), QPointF(plot.right(), yOf(0.0)));
    // The dot radius is 30% of a slot's width, held between 1 and 3.5 pixels.
    const double radius = std::clamp(plot.width() / count * 0.3, 1.0, 3.5);
    for (std::size_t n = 0; n < m_taps.size(); ++n) {
        // The marked tap is the one at size / 2, which for an even count is the later of the two
        // middle taps.
        const bool middle = n == m_taps.size() / 2;
        const QColor colour = middle ? QColor(200, 90, 20) : QColor(20, 70, 170);
        painter.setPen(QPen(colour, 1.2));
        painter.drawLine(QPointF(xOf(n), yOf(0.0)), QPointF(xOf(n), yOf(m_taps[n])));
        // Above 301 taps only the stems are drawn.
        if (m_taps.size() <= 301) {
            painter.setBrush(colour);
            painter.drawEllipse(QPointF(xOf(n), yOf(m_taps[n])), radius, radius);
        }
    }
}
