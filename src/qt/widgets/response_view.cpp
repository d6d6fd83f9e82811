// SPDX-License-Identifier: MIT
#include "qt/widgets/response_view.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "qt/widgets/plot_axes.h"

namespace vellum {

namespace {

constexpr double kPi = std::numbers::pi;
// The lowest value shown in dB. It stands in for zero and negative magnitudes, whose logarithm
// would be infinite or undefined.
constexpr double kFloorDb = -300.0;

double Decibels(double magnitude) {
    // For example, 0.5 gives -6.02 dB, 1e-20 gives -400 dB, which is clamped to -300, and 0 gives
    // -300 directly.
    return magnitude > 0.0 ? std::max(20.0 * std::log10(magnitude), kFloorDb) : kFloorDb;
}

}  // namespace

ResponseView::ResponseView(QWidget* parent) : QWidget(parent) {
    setObjectName("response-view");
    setMouseTracking(true);
    // The widget marks itself opaque because paintEvent fills its whole rectangle with the base
    // colour first, so Qt need not erase behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ResponseView::SetResponse(FilterResponse response, NominalBands bands) {
    m_response = std::move(response);
    m_bands = std::move(bands);
    // The vertical range depends on the curve for the current mode, so it is worked out again for
    // each new response. A new ideal response, by contrast, does not change the range.
    UpdateRange();
    update();
}

void ResponseView::SetIdealResponse(FilterResponse ideal) {
    m_ideal = std::move(ideal);
    update();
}

void ResponseView::SetSpectrumCurves(std::vector<SpectrumCurve> curves) {
    m_spectra = std::move(curves);
    UpdateRange();
    update();
}

void ResponseView::PaintSpectra(QPainter& painter, const QRectF& plot) const {
    // Frequency runs from 0 at the left edge of the plot to 0.5 cycles/sample at the right edge.
    // The value runs from `m_bottom` at the bottom edge to `m_top` at the top edge.
    auto xOf = [&plot](double f) { return plot.left() + f / 0.5 * plot.width(); };
    auto yOf = [&plot, this](double value) {
        return plot.bottom() - (value - m_bottom) / (m_top - m_bottom) * plot.height();
    };
    painter.save();
    painter.setClipRect(plot);
    for (const SpectrumCurve& curve : m_spectra) {
        const std::size_t bins = curve.decibels.size();
        // A spectrum needs two bins or more; with fewer, the bin spacing below would divide by
        // zero.
        if (bins < 2) {
            continue;
        }
        QPainterPath path;
        bool drawing = false;
        for (std::size_t k = 0; k < bins; ++k) {
            const double value = curve.decibels[k];
            // A value that is not finite breaks the line, and the next finite bin starts a new
            // piece of the path.
            if (!std::isfinite(value)) {
                drawing = false;
                continue;
            }
            // Bin k of n is spread evenly over 0 to 0.5. For example, bin 2 of 5 gives 0.25, the
            // middle of the plot.
            const QPointF point(xOf(0.5 * static_cast<double>(k) / static_cast<double>(bins - 1)),
                                std::clamp(yOf(value), plot.top() - 10.0, plot.bottom() + 10.0));
            if (drawing) {
                path.lineTo(point);
            } else {
                path.moveTo(point);
                drawing = true;
            }
        }
        painter.setPen(QPen(curve.colour, 1.3, curve.style));
        painter.drawPath(path);
    }
    painter.restore();
}

void ResponseView::SetMode(Mode mode) {
    m_mode = mode;
    UpdateRange();
    update();
}

const std::vector<double>& ResponseView::CurveOf(const FilterResponse& response) const {
    switch (m_mode) {
        case Mode::kPhaseWrapped:
            return response.phase;
        case Mode::kPhaseUnwrapped:
            return response.unwrappedPhase;
        case Mode::kGroupDelay:
            return response.groupDelay;
        // Both magnitude modes use the same magnitude samples; ValueOf converts them to dB for the
        // dB mode.
        default:
            return response.magnitude;
    }
}

const std::vector<double>& ResponseView::Curve() const {
    return CurveOf(m_response);
}

double ResponseView::ValueOf(const FilterResponse& response, std::size_t index) const {
    const double value = CurveOf(response)[index];
    return m_mode == Mode::kMagnitudeDb ? Decibels(value) : value;
}

double ResponseView::Value(std::size_t index) const {
    return ValueOf(m_response, index);
}

void ResponseView::UpdateRange() {
    double low = INFINITY;
    double high = -INFINITY;
    for (std::size_t i = 0; i < Curve().size(); ++i) {
        const double value = Value(i);
        if (std::isfinite(value)) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    // A curve with no finite value at all gets the range 0 to 1, so the scale below stays usable.
    if (!std::isfinite(low)) {
        low = 0.0;
        high = 1.0;
    }
    // The picture's spectra reach lower than most responses: room for them
    // too, within the 140 dB the view shows at most.
    if (m_mode == Mode::kMagnitudeDb) {
        for (const SpectrumCurve& curve : m_spectra) {
            for (double value : curve.decibels) {
                if (std::isfinite(value)) {
                    low = std::min(low, value);
                }
            }
        }
    }
    switch (m_mode) {
        case Mode::kMagnitudeDb:
            // Whole tens of dB; at least 40 dB shown, at most 140.
            m_top = 10.0 * std::ceil((high + 0.5) / 10.0);
            // The lowest value is floored to tens and then held between 140 and 40 dB below the
            // top. For example, with a top of 0, a low of -87 gives -90, and a low of -200 gives
            // -140.
            m_bottom = std::clamp(10.0 * std::floor(low / 10.0), m_top - 140.0, m_top - 40.0);
            break;
        case Mode::kMagnitudeLinear:
            m_bottom = 0.0;
            // For example, a peak gain of 1.0 gives max(1.1, 1.08), so the top is 1.1.
            m_top = std::max(1.1, high * 1.08);
            break;
        case Mode::kPhaseWrapped:
            m_bottom = -kPi - 0.2;
            m_top = kPi + 0.2;
            break;
        default: {
            // For example, values from -2 to 5 get a margin of 0.56, giving a range of -2.56 to
            // 5.56. A flat curve still gets 0.5 above and below, so the range never has zero
            // height.
            const double margin = std::max((high - low) * 0.08, 0.5);
            m_bottom = low - margin;
            m_top = high + margin;
            break;
        }
    }
}

QRectF ResponseView::PlotRect() const {
    const QFontMetricsF metrics(font());
    // The left margin leaves room for a tick label as wide as "-300.00", one line of text and 10
    // pixels.
    const double left = metrics.height() + metrics.horizontalAdvance("-300.00") + 10;
    const double top = metrics.height() * 0.75;
    const double bottom = 2.5 * metrics.height() + 8;
    // Each side is at least 10 pixels, so the divisions by the plot's width and height elsewhere
    // never divide by zero or by a negative number.
    return QRectF(left, top, std::max(10.0, width() - left - metrics.height()),
                  std::max(10.0, height() - top - bottom));
}

std::size_t ResponseView::IndexAt(double f) const {
    const std::size_t count = m_response.frequency.size();
    if (count < 2) {
        return 0;
    }
    // The nearest sample is chosen, and frequencies outside 0 to 0.5 are clamped to the ends. For
    // example, with 257 samples, f = 0.25 gives index 128, and f = 0.7 gives 256.
    const double position = std::clamp(f / 0.5, 0.0, 1.0) * static_cast<double>(count - 1);
    return static_cast<std::size_t>(std::lround(position));
}

QString ResponseView::ReadoutAt(double f) const {
    if (m_response.frequency.empty()) {
        return {};
    }
    const std::size_t i = IndexAt(f);
    // This reads the magnitude, phase and group-delay arrays at the same index, so it relies on
    // them being as long as `frequency`.
    const double magnitude = m_response.magnitude[i];
    QString text = QString("f %1 cycles/sample    gain %2 dB (%3)    phase %4 rad")
                       .arg(m_response.frequency[i], 0, 'f', 4)
                       .arg(Decibels(magnitude), 0, 'f', 2)
                       .arg(magnitude, 0, 'g', 6)
                       .arg(m_mode == Mode::kPhaseUnwrapped ? m_response.unwrappedPhase[i]
                                                            : m_response.phase[i],
                            0, 'f', 4);
    const double delay = m_response.groupDelay[i];
    if (std::isfinite(delay)) {
        text += QString("    delay %1 samples").arg(delay, 0, 'f', 3);
    }
    return text;
}

QPainterPath ResponseView::CurvePath(const FilterResponse& response, const QRectF& plot) const {
    auto xOf = [&plot](double f) { return plot.left() + f / 0.5 * plot.width(); };
    auto yOf = [&plot, this](double value) {
        return plot.bottom() - (value - m_bottom) / (m_top - m_bottom) * plot.height();
    };
    QPainterPath path;
    // The curve counts as crowded when it has more than two samples per pixel of plot width. For
    // example, 1025 samples on a plot 400 pixels wide is crowded.
    const bool crowded = static_cast<double>(CurveOf(response).size()) > 2.0 * plot.width();
    bool drawing = false;
    int column = INT_MIN;
    double low = 0.0;
    double high = 0.0;
    double last = 0.0;
    auto flushColumn = [&] {
        if (column == INT_MIN) {
            return;
        }
        const double x = column + 0.5;
        // Visit the column's extremes nearest to the previous point first.
        const bool downFirst = std::fabs(last - high) < std::fabs(last - low);
        const double first = downFirst ? high : low;
        const double second = downFirst ? low : high;
        if (drawing) {
            path.lineTo(x, first);
        } else {
            path.moveTo(x, first);
            drawing = true;
        }
        // A column whose samples all fall on one pixel row adds a single point, not a segment of
        // zero length.
        if (second != first) {
            path.lineTo(x, second);
        }
        last = second;
        column = INT_MIN;
    };
    for (std::size_t i = 0; i < CurveOf(response).size(); ++i) {
        const double value = ValueOf(response, i);
        if (!std::isfinite(value)) {
            // A gap first closes the pending column, so its samples are drawn before the line is
            // broken.
            flushColumn();
            drawing = false;
            continue;
        }
        const double y = std::clamp(yOf(value), plot.top() - 10.0, plot.bottom() + 10.0);
        const double x = xOf(response.frequency[i]);
        if (!crowded) {
            if (drawing) {
                path.lineTo(x, y);
            } else {
                path.moveTo(x, y);
                drawing = true;
            }
            continue;
        }
        const int here = static_cast<int>(std::floor(x));
        // Samples are gathered while they fall in the same pixel column. Entering a new column
        // flushes the old one as a vertical span from its lowest to its highest y.
        if (here != column) {
            flushColumn();
            column = here;
            low = high = y;
        } else {
            low = std::min(low, y);
            high = std::max(high, y);
        }
    }
    // The last column is still pending when the loop ends, so it is flushed here.
    flushColumn();
    return path;
}

void ResponseView::paintEvent(QPaintEvent*) {
    ++m_paints;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().text().color());
    const QRectF plot = PlotRect();
    auto xOf = [&plot](double f) { return plot.left() + f / 0.5 * plot.width(); };
    auto yOf = [&plot, this](double value) {
        return plot.bottom() - (value - m_bottom) / (m_top - m_bottom) * plot.height();
    };

    // Pass bands green, stop bands red, under everything else.
    const bool magnitude = m_mode == Mode::kMagnitudeDb || m_mode == Mode::kMagnitudeLinear;
    for (const NominalBand& band : m_bands.bands) {
        // A band whose gain magnitude is at least 0.5 counts as a pass band: for example, a gain
        // of 1 is a pass band and a gain of 0 is a stop band.
        const bool pass = std::fabs(band.gain) >= 0.5;
        const QRectF area(QPointF(xOf(band.low), plot.top()),
                          QPointF(xOf(band.high), plot.bottom()));
        painter.fillRect(area, pass ? QColor(40, 170, 60, 34) : QColor(220, 50, 40, 26));
        if (magnitude) {
            const double level = m_mode == Mode::kMagnitudeDb ? Decibels(std::fabs(band.gain))
                                                              : std::fabs(band.gain);
            // The band's level is drawn only when it lies strictly inside the shown range.
            if (level > m_bottom && level < m_top) {
                painter.setPen(
                    QPen(pass ? QColor(30, 130, 50) : QColor(190, 40, 30), 1.0, Qt::DashLine));
                painter.drawLine(QPointF(xOf(band.low), yOf(level)),
                                 QPointF(xOf(band.high), yOf(level)));
            }
        }
    }
    painter.setPen(palette().text().color());
    static const char* const kTitles[] = {"Gain (dB)", "Gain", "Phase (rad)",
                                          "Unwrapped phase (rad)", "Group delay (samples)"};
    // The titles are indexed by the mode's numeric value, so their order must match the order of
    // Mode's values.
    DrawAxes(painter, plot, 0.0, 0.5, m_bottom, m_top, "Frequency (cycles/sample)",
             kTitles[static_cast<int>(m_mode)]);
    painter.setPen(QPen(QColor(120, 120, 120), 1.0, Qt::DashLine));
    for (double cutoff : m_bands.cutoffs) {
        painter.drawLine(QPointF(xOf(cutoff), plot.top()), QPointF(xOf(cutoff), plot.bottom()));
    }

    if (m_mode == Mode::kMagnitudeDb) {
        PaintSpectra(painter, plot);
    }

    // The curve, broken where it has no value (group delay at zeros). Where
    // points crowd more than two to a pixel column, each column is drawn as
    // the span of its values, which looks the same and strokes far fewer
    // segments.
    painter.setClipRect(plot.adjusted(0, -1, 0, 1));
    if (!m_ideal.frequency.empty()) {
        // The ideal design, dashed, under the quantized one.
        painter.setPen(QPen(QColor(120, 120, 120), 1.3, Qt::DashLine));
        painter.drawPath(CurvePath(m_ideal, plot));
    }
    const QPainterPath path = CurvePath(m_response, plot);
    painter.setPen(QPen(QColor(20, 70, 170), 1.6));
    painter.drawPath(path);

    // The index is checked against the current curve because a hover index from an earlier
    // response may lie past the end of a shorter new one.
    if (m_hover >= 0 && static_cast<std::size_t>(m_hover) < Curve().size()) {
        const auto i = static_cast<std::size_t>(m_hover);
        const double x = xOf(m_response.frequency[i]);
        painter.setPen(QPen(QColor(0, 0, 0, 90), 1.0));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        // The vertical hover line is always drawn; the dot is drawn only where the curve has a
        // value.
        if (std::isfinite(Value(i))) {
            painter.setBrush(QColor(20, 70, 170));
            painter.drawEllipse(QPointF(x, yOf(Value(i))), 3.5, 3.5);
        }
    }

    // The legend, top right, when spectra are drawn.
    if (m_mode != Mode::kMagnitudeDb || m_spectra.empty()) {
        return;
    }
    painter.setClipping(false);
    const QFontMetricsF metrics(font());
    const double line = metrics.height();
    double textWidth = metrics.horizontalAdvance("Response");
    for (const SpectrumCurve& curve : m_spectra) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(curve.name));
    }
    // The legend has one row per spectrum plus one row for the response.
    const double rows = static_cast<double>(m_spectra.size()) + 1.0;
    // The box holds a 22-pixel pen sample starting 5 pixels in, then the text starting 32 pixels
    // in, with padding. It is 4 pixels below the top of the plot and ends 4 pixels short of its
    // right edge.
    const QRectF box(plot.right() - textWidth - 42, plot.top() + 4, textWidth + 38,
                     rows * line + 6);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1.0));
    painter.setBrush(QColor(255, 255, 255, 215));
    painter.drawRect(box);
    auto entry = [&](int row, const QString& name, const QPen& pen) {
        // Row r is centred at half a line below the top of its own line, offset 3 pixels from the
        // top of the box.
        const double y = box.top() + 3 + (row + 0.5) * line;
        painter.setPen(pen);
        painter.drawLine(QPointF(box.left() + 5, y), QPointF(box.left() + 27, y));
        painter.setPen(palette().text().color());
        painter.drawText(QRectF(box.left() + 32, y - line / 2, textWidth + 4, line),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
    };
    entry(0, "Response", QPen(QColor(20, 70, 170), 1.6));
    for (std::size_t i = 0; i < m_spectra.size(); ++i) {
        const SpectrumCurve& curve = m_spectra[i];
        entry(static_cast<int>(i) + 1, curve.name, QPen(curve.colour, 1.3, curve.style));
    }
}

void ResponseView::mouseMoveEvent(QMouseEvent* event) {
    const QRectF plot = PlotRect();
    const QPointF at = event->position();
    if (!plot.contains(at) || m_response.frequency.empty()) {
        // Leaving the plot area clears the hover exactly as leaving the widget does.
        leaveEvent(event);
        return;
    }
    // The frequency is the inverse of the x mapping. For example, a pointer halfway across the
    // plot gives 0.25 cycles/sample.
    const double f = (at.x() - plot.left()) / plot.width() * 0.5;
    m_hover = static_cast<int>(IndexAt(f));
    emit Readout(ReadoutAt(f));
    update();
}

void ResponseView::leaveEvent(QEvent*) {
    // Only a hover that is actually set is cleared, so repeated moves outside the plot do not send
    // the readout signal or repaint each time.
    if (m_hover >= 0) {
        m_hover = -1;
        emit Readout(QString());
        update();
    }
}

}  // namespace vellum
