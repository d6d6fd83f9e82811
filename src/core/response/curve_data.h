// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

// What a curve shows. Other values of the underlying int compute nothing
// and are drawn as a curve of zeros.
enum class CurveKind : int {
    kMagnitude = 0,
    kReal = 1,
    kImaginary = 2,
    kPhase = 3,
    kUnwrappedPhase = 4,
    kNone = 5,
};

// What the plot shows and how: the values SetParameters stores. The painting
// writes automatic ranges and a widened index range back into them.
struct CurveParameters {
    int xUnitMode = 0;  // 0: xScale × index ÷ point count; 1: index ÷ xScale; other: the index
    double xScale = 0.0;
    // Until the first SetParameters both curves are hidden, so an early
    // paint shows only the background.
    CurveKind kind1 = CurveKind::kNone;
    CurveKind kind2 = CurveKind::kNone;
    int logarithmicX = 0;
    int dB1 = 0;
    int dB2 = 0;
    int firstIndex = 0;  // drawn range, both ends included; equal ends mean 0 .. point count
    int lastIndex = 0;
    double yMin1 = 0.0;  // fixed vertical ranges; both exactly 0 means automatic
    double yMax1 = 0.0;
    double yMin2 = 0.0;
    double yMax2 = 0.0;
};

// The curves of the frequency plot and their display parameters: the data of
// the plot window, kept apart from any window so the painting can be tested.
class CurveData {
  public:
    CurveData();
    virtual ~CurveData();

    // Keeps the pointers (not the values) and makes two zero-filled curves of
    // `count` points. A negative count counts as 0.
    void SetData(double* re, double* im, int count);
    void SetParameters(int xUnitMode, double xScale, CurveKind kind1, CurveKind kind2,
                       int logarithmicX, int dB1, int dB2, int firstIndex, int lastIndex,
                       double yMin1, double yMax1, double yMin2, double yMax2);
    // Fills both curves from the data and finds each curve's extremes.
    void ComputeCurves();

    CurveParameters& Parameters() { return m_parameters; }
    const CurveParameters& Parameters() const { return m_parameters; }
    int GetPointCount() const { return m_pointCount; }
    // Curve 1 or 2 (GetPointCount() values).
    const double* GetCurve(int which) const;
    double GetMinimum(int which) const { return which == 1 ? m_min1 : m_min2; }
    double GetMaximum(int which) const { return which == 1 ? m_max1 : m_max2; }

  private:
    void ComputeCurve(std::vector<double>& curve, CurveKind kind, int dB, double& minimum,
                      double& maximum) const;

    double* m_re = nullptr;
    double* m_im = nullptr;
    int m_pointCount = 0;
    std::vector<double> m_curve1;
    std::vector<double> m_curve2;
    CurveParameters m_parameters;
    double m_min1 = 0.0;
    double m_min2 = 0.0;
    double m_max1 = 0.0;
    double m_max2 = 0.0;
};
