// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "core/response/frequency_response.h"

class CurveData;
class FilterSpec;
class MessageSink;

// The real and imaginary parts of the frequency response.
struct ResponseBuffers {
    std::array<double, kResponseBufferSize> re{};
    std::array<double, kResponseBufferSize> im{};
};

// Zero-fills both buffers.
void ClearResponse(ResponseBuffers& buffers);
// Copies the coefficients (the first 2048 of a longer list) into the real
// part and runs the forward 2048-point transform.
void TransformFilter(const FilterSpec& filter, ResponseBuffers& buffers, MessageSink& messages);
// Hands the first 1024 bins to the curves with the plot's parameters
// (magnitude in dB over phase, automatic ranges) and computes them.
void SetPlotCurves(ResponseBuffers& buffers, CurveData& curves);
