// SPDX-License-Identifier: MIT
#include "qt/widgets/frame_placement.h"

#include <algorithm>

void PlaceOuterRect(QWidget& window, const WindowRect& outer) {
    window.move(outer.left, outer.top);
    window.resize(std::max(1, outer.right - outer.left), std::max(1, outer.bottom - outer.top));
}

void CorrectForFrame(QWidget& window, const WindowRect& outer) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    const int extraWidth = frame.width() - client.width();
    const int extraHeight = frame.height() - client.height();
    if (extraWidth <= 0 && extraHeight <= 0)
        return;
    window.resize(std::max(1, outer.right - outer.left - extraWidth),
                  std::max(1, outer.bottom - outer.top - extraHeight));
    window.move(outer.left, outer.top);
}

WindowRect OuterRectOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    return WindowRect{frame.left(), frame.top(), frame.left() + frame.width(),
                      frame.top() + frame.height()};
}
