// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellum {

class CurveData;

// The frequency plot for an outer window size of width x height as PNG bytes,
// painted by the painting module installed beside the runner. False with
// `why` when the module cannot be loaded or the picture cannot be made.
bool RenderFrequencyPlotPng(CurveData& curves, int width, int height,
                            std::vector<std::uint8_t>& png, std::string& why);

// Ends the painting module's work, if it was loaded; before main returns, so
// the GUI application ends while the toolkit is whole.
void EndPlotPainting();

}  // namespace vellum
