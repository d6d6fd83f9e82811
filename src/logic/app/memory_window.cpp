// SPDX-License-Identifier: MIT
#include "logic/app/memory_window.h"

// Takes ownership of both events objects; either may be null, and every method below checks for
// null before forwarding to one.
MemoryWindow::MemoryWindow(std::string title, const WindowRect& outer,
                           std::unique_ptr<PictureWindowEvents> picture,
                           std::unique_ptr<PlotWindowEvents> plot)
    : m_title(std::move(title)),
      m_outer(outer),
      m_picture(std::move(picture)),
      m_plot(std::move(plot)) {}

MemoryWindow::~MemoryWindow() = default;

void MemoryWindow::Show() {
    // The first size change comes when the window is shown.
    if (m_picture) {
        // The client size is the outer size less the frame allowance: an outer rectangle from (0,
        // 0) to (413, 331) gives a 400 x 300 client area.
        m_picture->OnSize(m_outer.right - m_outer.left - kFrameWidth,
                          m_outer.bottom - m_outer.top - kFrameHeight);
    }
}

// Each events object gets OnDestroy before it is deleted, and the reset makes a second Destroy do
// nothing.
void MemoryWindow::Destroy() {
    if (m_picture) {
        m_picture->OnDestroy();
        m_picture.reset();
    }
    if (m_plot) {
        m_plot->OnDestroy();
        m_plot.reset();
    }
}

void MemoryWindow::Resize(int clientWidth, int clientHeight) {
    // This is the inverse of the sizing in Show: the outer rectangle grows by the frame allowance,
    // so GetWindowRect stays consistent with the client size sent.
    m_outer.right = m_outer.left + clientWidth + kFrameWidth;
    m_outer.bottom = m_outer.top + clientHeight + kFrameHeight;
    if (m_picture) {
        m_picture->OnSize(clientWidth, clientHeight);
    }
}

void MemoryWindow::ScrollH(int code, int thumb) {
    if (m_picture) {
        m_picture->OnHScroll(code, thumb);
    }
}

void MemoryWindow::ScrollV(int code, int thumb) {
    if (m_picture) {
        m_picture->OnVScroll(code, thumb);
    }
}

void MemoryWindow::PaintWith(PictureSurface& surface, PlotCanvas& canvas) {
    if (m_picture) {
        m_picture->OnPaint(surface);
    }
    if (m_plot) {
        m_plot->OnPaint(canvas);
    }
}
