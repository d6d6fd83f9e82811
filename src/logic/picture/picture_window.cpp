// SPDX-License-Identifier: MIT
#include "logic/picture/picture_window.h"

#include <cmath>
#include <memory>

#include "core/picture/bitmap.h"
#include "logic/app/user_interface.h"
#include "logic/picture/zoom_steps.h"

namespace vellum {

// Starting at kScrollLineUp, an end request that comes before any other vertical request moves the
// view up one pixel, which the clamp then keeps at 0.
int CPicWnd::s_lastVScrollCode = kScrollLineUp;

namespace {

// Keeps a scroll position inside 0 .. picture size - client size.
int ClampScroll(int position, int pictureSize, int clientSize) {
    // A picture no larger than the client area has no range, so its position is 0. With picture
    // 800 and client 600 the range is 200: 250 becomes 200 and -3 becomes 0.
    const int range = pictureSize - clientSize;
    if (range <= 0 || position < 0) {
        return 0;
    }
    return position > range ? range : position;
}

}  // namespace

CPicWnd* CPicWnd::Open(UserInterface& ui, const std::string& title, Bitmap& bitmap,
                       CPicWnd** ownerSlot) {
    auto owned = std::make_unique<CPicWnd>();
    // The raw pointer stays valid after `owned` is moved, because the front end then holds the
    // same object.
    CPicWnd* window = owned.get();
    *ownerSlot = window;
    const WindowRect outer = OuterRectFor(bitmap.GetWidth(), bitmap.GetHeight());
    window->m_window = &ui.CreatePictureWindow(title, outer, std::move(owned));
    // The size is attached before the window is first shown, so the first
    // size change already computes the scroll ranges from it.
    window->Attach(bitmap, ownerSlot);
    window->m_window->Show();
    return window;
}

WindowRect CPicWnd::OuterRectFor(int pictureWidth, int pictureHeight) {
    // The top-left corner is fixed; the other two edges grow with the picture by fixed margins. A
    // 640 x 480 picture gives {10, 10, 663, 521}.
    return {10, 10, pictureWidth + 23, pictureHeight + 41};
}

CPicWnd::CPicWnd() = default;

CPicWnd::~CPicWnd() = default;

// The Bitmap is kept by pointer, so each paint draws whatever it holds at that moment. Its size is
// cached for the scroll and fit arithmetic. Both ranges are reset to 0..0 until the next OnSize
// sets them from the client size.
void CPicWnd::Attach(Bitmap& bitmap, CPicWnd** ownerSlot) {
    m_bitmap = &bitmap;
    m_ownerSlot = ownerSlot;
    m_pictureWidth = bitmap.GetWidth();
    m_pictureHeight = bitmap.GetHeight();
    if (m_window) {
        m_window->SetScrollRange(ScrollBar::kHorizontal, 0, 0, true);
        m_window->SetScrollRange(ScrollBar::kVertical, 0, 0, true);
    }
}

void CPicWnd::DestroyWindow() {
    if (m_window) {
        m_window->Destroy();  // deletes this object
    }
}

void CPicWnd::RedrawWindow() {
    if (m_window) {
        m_window->RedrawNow();
    }
}

// The picture is drawn with its top-left corner shifted by the scroll offsets, so a horizontal
// scroll of 30 draws it at x = -30.
void CPicWnd::OnPaint(PictureSurface& surface) {
    if (!m_bitmap) {
        return;
    }
    // ViewZoom{} is the scale that kActual sets, so 1:1 takes the plain draw instead of the scaled
    // one.
    if (m_zoom == ViewZoom{}) {
        surface.DrawBitmap(*m_bitmap, -m_scrollX, -m_scrollY);
    } else {
        surface.DrawBitmapZoomed(*m_bitmap, -m_scrollX, -m_scrollY, m_zoom);
    }
}

int CPicWnd::ContentWidth() const {
    // Measured at the current zoom, so every scroll range and clamp works in screen pixels, not
    // picture pixels.
    return ScaledLength(m_pictureWidth, m_zoom);
}

int CPicWnd::ContentHeight() const {
    return ScaledLength(m_pictureHeight, m_zoom);
}

// The client size is stored even without a window, because the clamps and Fit read it later.
void CPicWnd::OnSize(int clientWidth, int clientHeight) {
    m_clientHeight = clientHeight;
    m_clientWidth = clientWidth;
    if (!m_window) {
        return;
    }
    const int rangeX = ContentWidth() - m_clientWidth;
    m_window->SetScrollRange(ScrollBar::kHorizontal, 0, rangeX, true);
    // Only a position beyond the new range is pulled back; when the content fits the client area,
    // the stored position becomes 0.
    if (m_scrollX > rangeX) {
        m_scrollX = rangeX > 0 ? rangeX : 0;
        m_window->SetScrollPos(ScrollBar::kHorizontal, rangeX, false);
    }
    const int rangeY = ContentHeight() - m_clientHeight;
    m_window->SetScrollRange(ScrollBar::kVertical, 0, rangeY, true);
    if (m_scrollY > rangeY) {
        m_scrollY = rangeY > 0 ? rangeY : 0;
        m_window->SetScrollPos(ScrollBar::kVertical, rangeY, false);
    }
    // Invalidated without erase: the whole client area is repainted from the picture.
    m_window->Invalidate(false);
}

void CPicWnd::OnHScroll(int code, int thumbPosition) {
    switch (code) {
        // Pages and the far ends move by one pixel, like a line.
        case kScrollLineUp:
        case kScrollPageUp:
        case kScrollTop:
            m_scrollX -= 1;
            break;
        case kScrollLineDown:
        case kScrollPageDown:
        case kScrollBottom:
            m_scrollX += 1;
            break;
        case kScrollThumbPosition:
        case kScrollThumbTrack:
            m_scrollX = thumbPosition;
            break;
        default:
            break;
    }
    // Each code is clamped afterwards, so a thumb position or a step past either end lands on 0 or
    // the range.
    m_scrollX = ClampScroll(m_scrollX, ContentWidth(), m_clientWidth);
    if (m_window) {
        m_window->SetScrollPos(ScrollBar::kHorizontal, m_scrollX, true);
        m_window->Invalidate(false);
    }
}

// Line requests only record their code here; the move happens when kScrollEnd arrives, one pixel
// in the direction of the code that came before it.
void CPicWnd::OnVScroll(int code, int thumbPosition) {
    switch (code) {
        case kScrollThumbPosition:
        case kScrollThumbTrack:
            m_scrollY = thumbPosition;
            break;
        case kScrollEnd:
            // An arrow moves the view by one pixel when its click ends,
            // however long it was held.
            if (s_lastVScrollCode == kScrollLineUp) {
                m_scrollY -= 1;
            } else if (s_lastVScrollCode == kScrollLineDown) {
                m_scrollY += 1;
            }
            break;
        default:
            break;
    }
    m_scrollY = ClampScroll(m_scrollY, ContentHeight(), m_clientHeight);
    if (m_window) {
        m_window->SetScrollPos(ScrollBar::kVertical, m_scrollY, true);
        m_window->Invalidate(false);
    }
    // The code is recorded after it is handled, so at kScrollEnd the comparison sees the previous
    // code; the end code itself then becomes the last one.
    s_lastVScrollCode = code;
}

// Nulling the owner's slot lets the dialog see that the window is gone, however it was closed,
// before this object is deleted.
void CPicWnd::OnDestroy() {
    if (m_ownerSlot) {
        *m_ownerSlot = nullptr;
    }
    m_window = nullptr;
}

void CPicWnd::OnZoom(ZoomCommand command, int anchorX, int anchorY) {
    switch (command) {
        case ZoomCommand::kIn:
            SetZoom(ZoomIn(m_zoom), anchorX, anchorY);
            break;
        case ZoomCommand::kOut:
            SetZoom(ZoomOut(m_zoom), anchorX, anchorY);
            break;
        case ZoomCommand::kActual:
            SetZoom(ViewZoom{}, anchorX, anchorY);
            break;
        case ZoomCommand::kFit:
            // Fit anchors at the client's top-left; when the fitted picture lies within the client
            // area, the clamp brings both positions to 0.
            SetZoom(ZoomToFit(m_pictureWidth, m_pictureHeight, m_clientWidth, m_clientHeight), 0,
                    0);
            break;
    }
}

// Example, going from 1:1 to 2:1 with scroll 100 and anchor 50: pointX = 150.5 and wantX =
// floor(301 - 50) = 251, and 251 + 50 = 301 is that same point at 2:1. The +0.5 takes the pixel
// centre, so the anchored pixel does not drift after a round trip.
void CPicWnd::SetZoom(ViewZoom zoom, int anchorX, int anchorY) {
    const double before = static_cast<double>(m_zoom.magnify) / m_zoom.reduce;
    const double after = static_cast<double>(zoom.magnify) / zoom.reduce;
    // The picture point under the anchor, in picture pixels.
    const double pointX = (m_scrollX + anchorX + 0.5) / before;
    const double pointY = (m_scrollY + anchorY + 0.5) / before;
    m_zoom = zoom;
    // The nearest scroll position that puts it back under the anchor.
    const double wantX = std::floor(pointX * after - anchorX);
    const double wantY = std::floor(pointY * after - anchorY);
    // The double is bounded before the cast, because converting an out-of-range double to int is
    // undefined. 2^29 is above the 2^28 length cap, so the clamp still sees a position past any
    // range.
    constexpr double kFar = 1 << 29;
    m_scrollX = ClampScroll(static_cast<int>(std::fmin(std::fmax(wantX, -kFar), kFar)),
                            ContentWidth(), m_clientWidth);
    m_scrollY = ClampScroll(static_cast<int>(std::fmin(std::fmax(wantY, -kFar), kFar)),
                            ContentHeight(), m_clientHeight);
    if (m_window) {
        // The ranges are set first and the positions after them, so each position is set against
        // the range of the new scale.
        m_window->SetScrollRange(ScrollBar::kHorizontal, 0, ContentWidth() - m_clientWidth, true);
        m_window->SetScrollRange(ScrollBar::kVertical, 0, ContentHeight() - m_clientHeight, true);
        m_window->SetScrollPos(ScrollBar::kHorizontal, m_scrollX, true);
        m_window->SetScrollPos(ScrollBar::kVertical, m_scrollY, true);
        m_window->Invalidate(false);
    }
}

PictureView CPicWnd::GetView() const {
    return {m_zoom, m_scrollX, m_scrollY};
}

void CPicWnd::SourceChanging() {
    // The four forwarders do nothing once OnDestroy has cleared m_window.
    if (m_window) {
        m_window->SourceChanging();
    }
}

void CPicWnd::SourceChanged() {
    if (m_window) {
        m_window->SourceChanged();
    }
}

void CPicWnd::PreviewSettingsChanged() {
    if (m_window) {
        m_window->PreviewSettingsChanged();
    }
}

void CPicWnd::ShowPreview() {
    if (m_window) {
        m_window->ShowPreview();
    }
}

}  // namespace vellum
