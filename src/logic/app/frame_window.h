// SPDX-License-Identifier: MIT
#pragma once

namespace vellum {

class Bitmap;
class PictureViewSource;
class PlotCanvas;

// A rectangle in screen pixels: left and top included, right and bottom not.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

enum class ScrollBar { kHorizontal, kVertical };

// Scroll request codes, as the scroll bars send them. Horizontally 0 and 1
// are line left and right, 2 and 3 page left and right, 6 and 7 the left and
// right end.
enum ScrollCode {
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,  // the thumb was released at the position given
    kScrollThumbTrack = 5,     // the thumb is being dragged, at the position given
    kScrollTop = 6,
    kScrollBottom = 7,
    kScrollEnd = 8,  // the request is over (mouse button or key released)
};

// A top-level frame window as the command logic drives it.
class FrameWindow {
  public:
    virtual ~FrameWindow() = default;
    virtual void SetScrollRange(ScrollBar bar, int minimum, int maximum, bool redraw) = 0;
    virtual void SetScrollPos(ScrollBar bar, int position, bool redraw) = 0;
    // Marks the whole client area for painting, with or without erasing the
    // background first.
    virtual void Invalidate(bool erase) = 0;
    // Paints pending invalid parts now, before returning.
    virtual void Update() = 0;
    // Invalidate, erase and paint before returning.
    virtual void RedrawNow() = 0;
    virtual void Show() = 0;
    // The outer rectangle, frame and caption included.
    virtual WindowRect GetWindowRect() const = 0;
    // The picture, the engine or the filter settings are about to change:
    // work that reads them must stop before this returns.
    virtual void SourceChanging() {}
    // They changed: what is derived from them is out of date.
    virtual void SourceChanged() {}
    // Only the filter settings a preview is made of changed (the engine and
    // the picture did not): a shown preview is out of date.
    virtual void PreviewSettingsChanged() {}
    // A picture window turns its preview on (nothing when it is on).
    virtual void ShowPreview() {}
    // Destroys the window now. The front end calls the window's events
    // object's OnDestroy and then deletes that object and this one before
    // returning; the caller touches neither afterwards.
    virtual void Destroy() = 0;
};

// A scale of the picture window: `magnify` screen pixels a picture pixel
// on each side, or one screen pixel for `reduce` picture pixels; one of the
// two is 1.
struct ViewZoom {
    int magnify = 1;
    int reduce = 1;
    bool operator==(const ViewZoom&) const = default;
};

enum class ZoomCommand { kIn, kOut, kActual, kFit };

// What the client area shows: the scale and the scroll position, in screen
// pixels of the scaled picture.
struct PictureView {
    ViewZoom zoom;
    int scrollX = 0;
    int scrollY = 0;
};

// Where the picture window paints.
class PictureSurface {
  public:
    virtual ~PictureSurface() = default;
    // Draws the whole picture at 1:1 with its top-left corner at (x, y) of
    // the client area (clipped to the area being painted). The picture may be
    // the 16 x 16 placeholder at 8 bits a pixel with its grey palette.
    virtual void DrawBitmap(const Bitmap& bitmap, int x, int y) = 0;
    // The same at a scale; (x, y) is where the scaled picture's corner goes.
    virtual void DrawBitmapZoomed(const Bitmap& bitmap, int x, int y, ViewZoom zoom) {
        (void)zoom;
        DrawBitmap(bitmap, x, y);
    }
};

// Notifications of the picture window. No notification comes before Show;
// every change of the client size (the first one at Show) comes as OnSize.
class PictureWindowEvents {
  public:
    virtual ~PictureWindowEvents() = default;
    virtual void OnPaint(PictureSurface& surface) = 0;
    virtual void OnSize(int clientWidth, int clientHeight) = 0;
    virtual void OnHScroll(int code, int thumbPosition) = 0;
    virtual void OnVScroll(int code, int thumbPosition) = 0;
    // The window is being destroyed, by the program or by the user.
    virtual void OnDestroy() = 0;
    // A change of scale about the client point (anchorX, anchorY), which
    // keeps the picture point under it where it can.
    virtual void OnZoom(ZoomCommand command, int anchorX, int anchorY) {
        (void)command;
        (void)anchorX;
        (void)anchorY;
    }
    virtual PictureView GetView() const { return {}; }
    // What the window may show besides the picture (a preview, the state
    // before); null when there is nothing else.
    virtual PictureViewSource* GetViewSource() const { return nullptr; }
};

// Notifications of the frequency plot window. The front end repaints the
// whole plot on every resize.
class PlotWindowEvents {
  public:
    virtual ~PlotWindowEvents() = default;
    // `canvas` draws in client coordinates with a one-pixel black pen, black
    // text on an opaque white ground; the background is already erased.
    virtual void OnPaint(PlotCanvas& canvas) = 0;
    virtual void OnDestroy() = 0;
};

}  // namespace vellum
