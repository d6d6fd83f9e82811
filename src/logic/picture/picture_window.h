// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "logic/app/frame_window.h"

namespace vellum {

class Bitmap;
class UserInterface;

// The picture window: the dialog's picture at 1:1 with a scroll position. It
// paints straight from the Bitmap and never changes it. The front end owns the
// object once it is created and deletes it when the window is destroyed.
class CPicWnd : public PictureWindowEvents {
  public:
    // Creates the window (hidden), attaches the picture and `ownerSlot`, then
    // shows it. Returns the new object, which `ownerSlot` also receives.
    static CPicWnd* Open(UserInterface& ui, const std::string& title, Bitmap& bitmap,
                         CPicWnd** ownerSlot);
    // The outer rectangle of a window for a picture of that size.
    static WindowRect OuterRectFor(int pictureWidth, int pictureHeight);

    CPicWnd();
    ~CPicWnd() override;

    void Attach(Bitmap& bitmap, CPicWnd** ownerSlot);
    // Destroys the window; this object is gone when it returns.
    void DestroyWindow();
    // Invalidates, erases and repaints at once.
    void RedrawWindow();

    void OnPaint(PictureSurface& surface) override;
    void OnSize(int clientWidth, int clientHeight) override;
    void OnHScroll(int code, int thumbPosition) override;
    void OnVScroll(int code, int thumbPosition) override;
    void OnDestroy() override;
    void OnZoom(ZoomCommand command, int anchorX, int anchorY) override;
    PictureView GetView() const override;
    PictureViewSource* GetViewSource() const override { return m_viewSource; }

    // Sets the scale, keeping the picture point under the client point
    // (anchorX, anchorY) there as far as the scroll ranges allow.
    void SetZoom(ViewZoom zoom, int anchorX, int anchorY);
    ViewZoom GetZoom() const { return m_zoom; }
    void SetViewSource(PictureViewSource* source) { m_viewSource = source; }
    // Passed on to the window (see FrameWindow).
    void SourceChanging();
    void SourceChanged();
    void PreviewSettingsChanged();
    void ShowPreview();

    int GetScrollX() const { return m_scrollX; }
    int GetScrollY() const { return m_scrollY; }
    FrameWindow* GetWindow() const { return m_window; }

    // The code of the last vertical request handled, shared by all windows.
    static int s_lastVScrollCode;

  private:
    // The scaled picture's extent in screen pixels: what the scroll ranges
    // and positions measure.
    int ContentWidth() const;
    int ContentHeight() const;

    int m_pictureHeight = 0;
    int m_pictureWidth = 0;
    int m_clientHeight = 0;
    int m_clientWidth = 0;
    int m_scrollY = 0;
    int m_scrollX = 0;
    Bitmap* m_bitmap = nullptr;
    CPicWnd** m_ownerSlot = nullptr;
    FrameWindow* m_window = nullptr;
    ViewZoom m_zoom;
    PictureViewSource* m_viewSource = nullptr;
};

}  // namespace vellum
