// SPDX-License-Identifier: MIT
#include "core/response/frequency_response.h"

#include <algorithm>

#include "core/response/curve_data.h"
#include "core/response/fourier_transform.h"

void ClearResponseBuffers(double* re, double* im) {
    std::fill(re, re + kResponseBufferSize, 0.0);
    std::fill(im, im + kResponseBufferSize, 0.0);
}

void ComputeResponse(const double* coefficients, int count, double* re, double* im,
                     MessageSink& messages) {
    ClearResponseBuffers(re, im);
    const int used = coefficients ? std::clamp(count, 0, kResponseBufferSize) : 0;
    std::copy(coefficients, coefficients + used, re);
    FourierTransform transform(messages);
    transform.Transform(re, im, kResponseBufferSize, kResponseBufferLog2Size, 0);
}

void SetResponseParameters(CurveData& data) {
    data.SetParameters(0, 0.5, Magnitude, Phase, 0, 1, 0, 0, kResponsePlotBins - 1, 0.0, 0.0, 0.0,
                       0.0);
}
