// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>

#include "logic/app/frame_window.h"

// A block of 32-bit pixels (blue, green, red, byte 3) that covers the
// picture's rectangle `area`: rows[j] points at the pixel (area.left(),
// area.top() + j).
struct PixelBlock {
    const std::uint8_t* const* rows = nullptr;
    QRect area;
};

// The block's area in screen pixels of the picture scaled by `zoom` (a
// reduced block takes only the screen pixels whose whole square of picture
// pixels it holds, or that the picture's edge cuts).
QRect ScaledArea(const PixelBlock& block, ViewZoom zoom, QSize pictureSize);

// The pixels of `target` (in screen pixels of the scaled picture, inside
// ScaledArea): at 1:1 and above every picture pixel a sharp square of
// zoom.magnify screen pixels; below 1:1 every screen pixel the rounded mean
// of its zoom.reduce x zoom.reduce picture pixels, fewer at the picture's
// edges.
QImage ScaledImage(const PixelBlock& block, ViewZoom zoom, QSize pictureSize, const QRect& target);
