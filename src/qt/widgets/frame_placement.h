// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "logic/app/frame_window.h"

namespace vellum {

// Puts a top-level window so that its outer rectangle, frame and caption
// included, is `outer` in screen pixels. A window manager frames the window
// only some time after it is shown, so the window is placed by its client
// size first and shrunk by the frame once the frame is known (once: later
// resizes are the user's).
void PlaceOuterRect(QWidget& window, const WindowRect& outer);
// The outer rectangle of a top-level window.
WindowRect OuterRectOf(const QWidget& window);

// Where a window of outer size `wanted` goes beside the window `owner` (an
// outer rectangle) on the screen area `available`, `gap` pixels apart: right
// of the owner where it fits, else left of it. Where neither side has room,
// the roomier side, the window as narrow as that side (down to `narrowest`)
// and as tall as the screen, against the screen's edge: it then covers as
// little of the owner as it can. The top follows the owner's, inside the
// screen.
QRect PlaceBeside(const QRect& owner, const QSize& wanted, int narrowest, const QRect& available,
                  int gap);
// Puts `window` beside `owner` on the owner's screen, before it is first
// shown; true when it had to be narrower than its size.
bool PlaceBesideOwner(QWidget& window, const QWidget& owner, int narrowest);

}  // namespace vellum
