// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "logic/app/frame_window.h"

// Puts a top-level window so that its outer rectangle, frame and caption
// included, is `outer` in screen pixels. A window manager frames the window
// only some time after it is shown, so the window is placed by its client
// size first and shrunk by the frame once the frame is known (once: later
// resizes are the user's).
void PlaceOuterRect(QWidget& window, const WindowRect& outer);
// The outer rectangle of a top-level window.
WindowRect OuterRectOf(const QWidget& window);
