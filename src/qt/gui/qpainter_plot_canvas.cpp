// SPDX-License-Identifier: MIT
#include "qt/gui/qpainter_plot_canvas.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace vellum {

namespace {

// Makes "Times New Roman" find a metric-compatible face where it is missing.
void AddSubstitutes() {
    static const bool added = [] {
        QFont::insertSubstitutions(
            QStringLiteral("Times New Roman"),
            {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("Times")});
        return true;
    }();
    (void)added;
}

}  // namespace

QPainterPlotCanvas::QPainterPlotCanvas(QPainter& painter) : m_painter(painter) {
    AddSubstitutes();
    QPen pen(Qt::black);
    pen.setWidth(1);
    pen.setCapStyle(Qt::SquareCap);
    m_painter.setPen(pen);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.setBackgroundMode(Qt::OpaqueMode);
    m_painter.setBackground(QBrush(Qt::white));
}

void QPainterPlotCanvas::DrawSegment(int x1, int y1, int x2, int y2) {
    // The closed one-segment path paints both of its end points.
    m_painter.drawLine(x1, y1, x2, y2);
    m_painter.drawPoint(x1, y1);
    m_painter.drawPoint(x2, y2);
}

QFont QPainterPlotCanvas::MakeFont(int height, int width, const std::string& face) {
    AddSubstitutes();
    QFont font(QString::fromStdString(face));
    font.setStyleStrategy(QFont::PreferMatch);
    // The cell height asked for includes the internal leading, while a
    // pixel size is the em height: scale by the face's own proportions.
    constexpr int kProbeSize = 200;
    font.setPixelSize(kProbeSize);
    const QFontMetricsF probe(font);
    const double cell = probe.ascent() + probe.descent();
    const double emPerCell = cell > 0 ? kProbeSize / cell : 1.0;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(height * emPerCell)));
    font.setPixelSize(pixelSize);
    if (width > 0) {
        const double average = QFontMetricsF(font).averageCharWidth();
        if (average > 0) {
            const int stretch = static_cast<int>(std::lround(100.0 * width / average));
            font.setStretch(std::clamp(stretch, 1, 4000));
        }
    }
    return font;
}

void QPainterPlotCanvas::SelectFont(int height, int width, const std::string& face) {
    m_savedFonts.push_back(m_painter.font());
    m_painter.setFont(MakeFont(height, width, face));
}

void QPainterPlotCanvas::RestoreFont() {
    if (!m_savedFonts.empty()) {
        m_painter.setFont(m_savedFonts.back());
        m_savedFonts.pop_back();
    }
}

void QPainterPlotCanvas::TextOut(int x, int y, const std::string& text) {
    // (x, y) is the top-left corner of the text cell.
    const QFontMetricsF metrics(m_painter.font());
    const QString line = QString::fromStdString(text);
    const QRectF cell(x, y, metrics.horizontalAdvance(line), metrics.ascent() + metrics.descent());
    m_painter.fillRect(cell, Qt::white);
    m_painter.drawText(QPointF(x, y + metrics.ascent()), line);
}

}  // namespace vellum
