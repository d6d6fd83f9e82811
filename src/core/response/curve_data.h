// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

enum CurveKind { Magnitude = 0, Real = 1, Imaginary = 2, Phase = 3, UnwrappedPhase = 4, None = 5 };

// What the plot shows and how: the values SetParameters stores. The painting
// writes automatic ranges and a widened index range back into them.
struct CurveParameters {
    int xUnitMode = 0;  // 0: xScale × index ÷ point count; 1: index ÷ xScale; other: the index
    double xScale = 0.0;
    // Until the first SetParameters both curves are hidden, so an early
    // paint shows only the background.
    int kind1 = None;
    int kind2 = None;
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
    void SetParameters(int xUnitMode, double xScale, int kind1, int kind2, int logarithmicX,
                       int dB1, int dB2, int firstIndex, int lastIndex, double yMin1, double yMax1,
                       double yMin2, double yMax2);
    // Fills both curves from the data and finds each curve's extremes.
    void ComputeCurves();

    CurveParameters& Parameters() { return m_parameters; }
    const CurveParameters& Parameters() const { return m_parameters; }
    int GetPointCount() const { return m_pointCount; }
    const double* GetRealData() const { return m_re; }
    const double* GetImaginaryData() const { return m_im; }
    // Curve 1 or 2 (GetPointCount() values).
    const double* GetCurve(int which) const;
    double GetMinimum(int which) const { return which == 1 ? m_min1 : m_min2; }
    double GetMaximum(int which) const { return which == 1 ? m_max1 : m_max2; }

  private:
    void ComputeCurve(std::vector<double>& curve, int kind, int dB, double& minimum,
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
