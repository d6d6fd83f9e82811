// SPDX-License-Identifier: MIT
#pragma once

enum CurveKind { Magnitude = 0, Real = 1, Imaginary = 2, Phase = 3, UnwrappedPhase = 4, None = 5 };

// The curves of the frequency plot and their display parameters: the data of
// the plot window, kept apart from any window so the painting can be tested.
class CurveData {
  public:
    CurveData();
    virtual ~CurveData();

    void SetData(double* re, double* im, int count);  // pointers kept, not copied
    void SetParameters(int xUnitMode, double xScale, int kind1, int kind2, int logarithmicX,
                       int dB1, int dB2, int firstIndex, int lastIndex, double yMin1, double yMax1,
                       double yMin2, double yMax2);
    void ComputeCurves();
    // ... fields readable by the painting and the tests
};
