// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "logic/app/frame_window.h"

// Puts a top-level window so that its outer rectangle, frame and caption
// included, is `outer` in screen pixels. The window manager's frame is only
// known once the window is on the screen, so the size is corrected once
// after the first show.
void PlaceOuterRect(QWidget& window, const WindowRect& outer);
// Called from the window's showEvent: corrects the size for the frame.
void CorrectForFrame(QWidget& window, const WindowRect& outer);
// The outer rectangle of a top-level window.
WindowRect OuterRectOf(const QWidget& window);
