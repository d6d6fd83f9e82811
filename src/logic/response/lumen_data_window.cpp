// SPDX-License-Identifier: MIT
#include "logic/response/lumen_data_window.h"

#include <memory>

#include "core/response/plot_painting.h"
#include "logic/app/user_interface.h"

namespace vellum {

CLumenDataWindow* CLumenDataWindow::Open(UserInterface& ui, CLumenDataWindow** ownerSlot) {
    auto owned = std::make_unique<CLumenDataWindow>();
    CLumenDataWindow* window = owned.get();
    window->m_ownerSlot = ownerSlot;
    *ownerSlot = window;
    window->m_window = &ui.CreatePlotWindow(kTitle, kInitialRect, std::move(owned));
    window->m_window->Show();
    return window;
}

CLumenDataWindow::~CLumenDataWindow() = default;

void CLumenDataWindow::DestroyWindow() {
    if (m_window) {
        m_window->Destroy();  // deletes this object
    }
}

void CLumenDataWindow::Repaint() {
    if (m_window) {
        m_window->Invalidate(true);
        m_window->Update();
    }
}

void CLumenDataWindow::OnPaint(PlotCanvas& canvas) {
    if (!m_window) {
        return;
    }
    // The layout is computed from the outer window rectangle, frame and
    // caption included, while drawing is in client coordinates.
    const WindowRect rect = m_window->GetWindowRect();
    PaintFrequencyPlot(m_data, rect.right - rect.left, rect.bottom - rect.top, canvas);
}

void CLumenDataWindow::OnDestroy() {
    // The dialog drops its pointer when the window goes, whoever closed it.
    if (m_ownerSlot && *m_ownerSlot == this) {
        *m_ownerSlot = nullptr;
    }
    m_window = nullptr;
}

}  // namespace vellum
