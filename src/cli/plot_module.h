// SPDX-License-Identifier: MIT
#pragma once

// The runner's painting lives in a module of its own, loaded only when a plot
// is asked for: Qt's GUI libraries take milliseconds to load, and most runs
// never paint.

#include <cstdint>
#include <vector>

namespace vellum {

class PlotCanvas;

// Paints onto the canvas the module provides; `context` is the caller's.
using PlotPaintFunction = void (*)(void* context, PlotCanvas& canvas);

// Paints a white width x height picture with `paint` and encodes it as PNG;
// false when the picture cannot be made or encoded.
using RenderPlotPngFunction = bool (*)(int width, int height, PlotPaintFunction paint,
                                       void* context, std::vector<std::uint8_t>* png);
// Ends the painting the module set up (its GUI application).
using EndPlotPaintingFunction = void (*)();

inline constexpr const char* kRenderPlotPngSymbol = "VellumRenderPlotPng";
inline constexpr const char* kEndPlotPaintingSymbol = "VellumEndPlotPainting";

}  // namespace vellum
