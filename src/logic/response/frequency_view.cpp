// SPDX-License-Identifier: MIT
#include "logic/response/frequency_view.h"

#include "core/filter/filter_spec.h"
#include "core/response/curve_data.h"

void ClearResponse(ResponseBuffers& buffers) {
    ClearResponseBuffers(buffers.re.data(), buffers.im.data());
}

void TransformFilter(const FilterSpec& filter, ResponseBuffers& buffers, MessageSink& messages) {
    ComputeResponse(filter.GetCoefficients(), filter.GetLength(), buffers.re.data(),
                    buffers.im.data(), messages);
}

void SetPlotCurves(ResponseBuffers& buffers, CurveData& curves) {
    // Only kResponsePlotBins bins are handed over; the rest of each buffer is not read.
    curves.SetData(buffers.re.data(), buffers.im.data(), kResponsePlotBins);
    // The parameters are set before ComputeCurves, which computes the curves with them.
    SetResponseParameters(curves);
    curves.ComputeCurves();
}
