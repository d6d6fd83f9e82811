// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "logic/app/frame_window.h"

namespace vellum {

// A frame window that exists only as its state, for a user interface without
// a screen (the runner's, the tests'). It owns its events object: it sends
// the first size when shown and the end when destroyed, and paints through
// it only when a subclass gives it somewhere to paint.
class MemoryWindow : public FrameWindow {
  public:
    // What the frame and the caption take from the outer size.
    static constexpr int kFrameWidth = 13;
    static constexpr int kFrameHeight = 31;

    MemoryWindow(std::string title, const WindowRect& outer,
                 std::unique_ptr<PictureWindowEvents> picture,
                 std::unique_ptr<PlotWindowEvents> plot);
    ~MemoryWindow() override;

    void SetScrollRange(ScrollBar, int, int, bool) override {}
    void SetScrollPos(ScrollBar, int, bool) override {}
    void Invalidate(bool) override {}
    void Update() override { Paint(); }
    void RedrawNow() override { Paint(); }
    void Show() override;
    WindowRect GetWindowRect() const override { return m_outer; }
    void Destroy() override;

    const std::string& Title() const { return m_title; }
    // Null once the window is destroyed.
    PictureWindowEvents* PictureEvents() const { return m_picture.get(); }

    // The user's side: moves or sizes the frame without a size message (a
    // plot window gets none), resizes the client area, scrolls.
    void SetWindowRect(const WindowRect& outer) { m_outer = outer; }
    void Resize(int clientWidth, int clientHeight);
    void ScrollH(int code, int thumb = 0);
    void ScrollV(int code, int thumb = 0);

  protected:
    // Called by Update and RedrawNow; a window nobody looks at paints nothing.
    virtual void Paint() {}
    // Hands the events object the surface or the canvas, whichever it paints on.
    void PaintWith(PictureSurface& surface, PlotCanvas& canvas);

  private:
    std::string m_title;
    WindowRect m_outer;
    std::unique_ptr<PictureWindowEvents> m_picture;
    std::unique_ptr<PlotWindowEvents> m_plot;
};

}  // namespace vellum
