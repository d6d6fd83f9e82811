// SPDX-License-Identifier: MIT
#include "core/response/frequency_response.h"

#include <algorithm>

#include "core/response/curve_data.h"
#include "core/response/fourier_transform.h"

void ClearResponse(ResponseBuffers& buffers) {
    buffers.re.fill(0.0);
    buffers.im.fill(0.0);
}

void ComputeResponse(const double* coefficients, int count, ResponseBuffers& buffers,
                     MessageSink& messages) {
    ClearResponse(buffers);
    // Null coefficients copy nothing, and the count is clamped, so 3000 uses 2048 and −5 uses 0.
    const int used = coefficients ? std::clamp(count, 0, kResponseBufferSize) : 0;
    std::copy(coefficients, coefficients + used, buffers.re.begin());
    // A new transform per call, so the tables are rebuilt on every call.
    FourierTransform transform(messages);
    transform.Transform(buffers.re.data(), buffers.im.data(), kResponseBufferSize,
                        kResponseBufferLog2Size, 0);
}

void SetResponseParameters(CurveData& data) {
    // xUnitMode 0 with xScale 0.5 labels bin i as 0.5·i/1024. dB1 = 1 shows the magnitude in dB,
    // and ranges of 0 are automatic.
    data.SetParameters(0, 0.5, CurveKind::kMagnitude, CurveKind::kPhase, 0, 1, 0, 0,
                       kResponsePlotBins - 1, 0.0, 0.0, 0.0, 0.0);
}

void SetPlotCurves(ResponseBuffers& buffers, CurveData& curves) {
    // The curves point into `buffers`, which must outlive their use.
    curves.SetData(buffers.re.data(), buffers.im.data(), kResponsePlotBins);
    SetResponseParameters(curves);
    curves.ComputeCurves();
}
