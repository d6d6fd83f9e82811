// SPDX-License-Identifier: MIT
#pragma once

namespace vellum {

// Vector forms of the median for the best instruction set of the machine.
// They return false, having written nothing, when there is none and for
// windows longer than kMaxNetworkWindow; the scalar form serves then.

// As MedianLine; `extended` and `out` need LineBuffers::kLinePadding spare
// samples past their ends. False as well for lines holding NaN or -0.
bool MedianLineVector(const float* extended, float* out, int length, int window);

// Medians down columns firstColumn .. firstColumn + columns - 1 of a plane,
// in place, as MedianLine gives them for each column. Outputs whose window
// holds NaN or -0 take the exchange sort itself.
bool MedianColumnsVector(float* plane, int width, int height, int firstColumn, int columns,
                         int window);

}  // namespace vellum
