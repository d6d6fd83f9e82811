// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "core/common/message_sink.h"

class CurveData;

// The response buffers hold this many points; the plot uses the first half,
// bins 0 .. 1023 standing for 0 <= f < 0.5 cycles per sample.
inline constexpr int kResponseBufferSize = 2048;
inline constexpr int kResponseBufferLog2Size = 11;
inline constexpr int kResponsePlotBins = 1024;

// The real and imaginary parts of the frequency response.
struct ResponseBuffers {
    std::array<double, kResponseBufferSize> re{};
    std::array<double, kResponseBufferSize> im{};
};

// Zero-fills both buffers.
void ClearResponse(ResponseBuffers& buffers);

// Fills the buffers with the filter's frequency response: both are cleared,
// the coefficients are copied into `re` (coefficient n at index n, no
// centring, window or normalisation) and transformed forward in place. A
// filter longer than the buffers contributes its first kResponseBufferSize
// coefficients. When the transform's tables cannot be made, the message goes
// to `messages` and the buffers keep the untransformed coefficients.
void ComputeResponse(const double* coefficients, int count, ResponseBuffers& buffers,
                     MessageSink& messages);

// The plot's settings for a filter response: curve 1 the magnitude in dB,
// curve 2 the phase, x labels from 0 to 0.5, bins 0 .. 1023, automatic ranges.
void SetResponseParameters(CurveData& data);

// Hands the first 1024 bins to the curves with the plot's parameters and
// computes them. The curves keep pointers into the buffers.
void SetPlotCurves(ResponseBuffers& buffers, CurveData& curves);
