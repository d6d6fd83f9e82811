// SPDX-License-Identifier: MIT
#pragma once

#include "core/response/curve_data.h"
#include "logic/app/frame_window.h"

namespace vellum {

class UserInterface;

// The frequency plot window. It owns its curve data; the front end owns the
// object once it is created and deletes it when the window is destroyed.
class CLumenDataWindow : public PlotWindowEvents {
  public:
    static constexpr const char* kTitle = "Lumen Data - Filter Frequency";
    static constexpr WindowRect kInitialRect = {50, 50, 400, 300};

    // Creates the window at its initial rectangle and shows it; `ownerSlot`
    // receives the new object and is set to null when the window goes.
    static CLumenDataWindow* Open(UserInterface& ui, CLumenDataWindow** ownerSlot);

    CLumenDataWindow() = default;
    ~CLumenDataWindow() override;

    CurveData& GetData() { return m_data; }
    FrameWindow* GetWindow() const { return m_window; }
    // Destroys the window; this object is gone when it returns.
    void DestroyWindow();
    // Invalidates the whole client area with erase and paints it at once.
    void Repaint();

    void OnPaint(PlotCanvas& canvas) override;
    void OnDestroy() override;

  private:
    CurveData m_data;
    FrameWindow* m_window = nullptr;
    CLumenDataWindow** m_ownerSlot = nullptr;
};

}  // namespace vellum
