// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QWidget>
#include <vector>

#include "core/design/design_filter.h"
#include "core/design/filter_response.h"

class QPainter;

namespace vellum {

// The designer's live response plot, painted with QPainter: magnitude in dB
// or linear, wrapped or unwrapped phase, or group delay over 0 to 0.5
// cycles/sample, with the design's pass and stop bands shaded and its
// cutoffs marked. The frequency, gain and phase under the mouse are offered
// as a line of text.
// A curve drawn under the response in the dB view: a picture's spectrum,
// already in dB, at frequencies k / (2 (size - 1)).
struct SpectrumCurve {
    QString name;  // for the legend
    QColor colour;
    Qt::PenStyle style = Qt::SolidLine;
    std::vector<double> decibels;
};

class ResponseView : public QWidget {
    Q_OBJECT

  public:
    enum class Mode { kMagnitudeDb, kMagnitudeLinear, kPhaseWrapped, kPhaseUnwrapped, kGroupDelay };

    explicit ResponseView(QWidget* parent = nullptr);

    void SetResponse(FilterResponse response, NominalBands bands);
    // A response drawn dashed under the main one (the ideal taps of a
    // quantized design); an empty one draws nothing.
    void SetIdealResponse(FilterResponse ideal);
    const FilterResponse& IdealResponse() const { return m_ideal; }
    void SetMode(Mode mode);
    // Curves drawn under the response while the view is in dB, with a legend.
    void SetSpectrumCurves(std::vector<SpectrumCurve> curves);
    const std::vector<SpectrumCurve>& SpectrumCurves() const { return m_spectra; }
    Mode GetMode() const { return m_mode; }
    const FilterResponse& Response() const { return m_response; }
    // How often the plot has been painted, for tests.
    int PaintCount() const { return m_paints; }
    // The readout for the point nearest to frequency f.
    QString ReadoutAt(double f) const;

    QSize sizeHint() const override { return {640, 360}; }
    QSize minimumSizeHint() const override { return {320, 200}; }

  signals:
    void Readout(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    const std::vector<double>& CurveOf(const FilterResponse& response) const;
    const std::vector<double>& Curve() const;
    double ValueOf(const FilterResponse& response, std::size_t index) const;
    double Value(std::size_t index) const;  // in the units of the mode
    QPainterPath CurvePath(const FilterResponse& response, const QRectF& plot) const;
    void UpdateRange();
    QRectF PlotRect() const;
    std::size_t IndexAt(double f) const;
    void PaintSpectra(QPainter& painter, const QRectF& plot) const;

    FilterResponse m_response;
    FilterResponse m_ideal;
    NominalBands m_bands;
    std::vector<SpectrumCurve> m_spectra;
    Mode m_mode = Mode::kMagnitudeDb;
    double m_bottom = -100.0;
    double m_top = 10.0;
    int m_hover = -1;
    int m_paints = 0;
};

}  // namespace vellum
