// SPDX-License-Identifier: MIT
#include "logic/response/frequency_view.h"

#include <algorithm>

#include "core/filter/filter_spec.h"
#include "core/response/curve_data.h"
#include "core/response/fourier_transform.h"

void ClearResponse(ResponseBuffers& buffers) {
    buffers.re.fill(0.0);
    buffers.im.fill(0.0);
}

void TransformFilter(const FilterSpec& filter, ResponseBuffers& buffers, MessageSink& messages) {
    // The transform holds 2048 points; a longer filter is cut to its first
    // 2048 coefficients rather than written past the buffer.
    const int count = std::min(filter.GetLength(), kResponseSize);
    const double* coefficients = filter.GetCoefficients();
    for (int n = 0; n < count; ++n) {
        buffers.re[n] = coefficients[n];
    }
    FourierTransform transform(messages);
    transform.Transform(buffers.re.data(), buffers.im.data(), kResponseSize, 11, 0);
}

void SetPlotCurves(ResponseBuffers& buffers, CurveData& curves) {
    curves.SetData(buffers.re.data(), buffers.im.data(), kResponseBins);
    curves.SetParameters(0, 0.5, Magnitude, Phase, 0, 1, 0, 0, kResponseBins - 1, 0, 0, 0, 0);
    curves.ComputeCurves();
}
