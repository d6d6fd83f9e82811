// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "logic/app/frame_window.h"

// The picture window's scales, from 1/16 to 32 x: 1:1 and whole multiples
// above it, so every picture pixel is a square of whole screen pixels, and
// whole fractions below it, so every screen pixel averages a square block.

// The next scale up or down from `zoom` (itself at either end).
ViewZoom ZoomIn(ViewZoom zoom);
ViewZoom ZoomOut(ViewZoom zoom);
// The largest scale at which a picture of that size fits the client area,
// at most 1:1 ... unless the picture is smaller, when it grows to fill it.
ViewZoom ZoomToFit(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight);

// Screen pixels the scaled picture covers along a side of `length` picture
// pixels (a partial block below 1:1 still takes a pixel), capped so that
// scroll arithmetic never overflows.
int ScaledLength(int length, ViewZoom zoom);
// "200%", "6.25%", "33.3%".
std::string ZoomText(ViewZoom zoom);
