// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QScrollBar>
#include <QWidget>
#include <memory>
#include <string>

#include "core/filter/preview.h"
#include "core/picture/bitmap.h"
#include "logic/app/frame_window.h"

class QAction;
class QLabel;
class QPainter;
class QTimer;

namespace vellum {

// A copy of a picture of any depth as 32-bit pixels.
QImage BitmapToImage(const Bitmap& bitmap);

class PictureViewport;
class PreviewRunner;
class SettingsStore;
struct PreviewPixels;

// The top-level picture window: a client area that the picture paints 1:1
// and two scroll bars whose every request goes to the window's events by its
// code; the events decide the scroll position and move the bars themselves.
class PictureWindow : public QWidget, public FrameWindow {
    Q_OBJECT

  public:
    PictureWindow(const QString& title, const WindowRect& outer,
                  std::unique_ptr<PictureWindowEvents> events);
    ~PictureWindow() override;

    QScrollBar* Bar(ScrollBar bar) const;
    QWidget* ClientArea() const;

    // FrameWindow
    void SetScrollRange(ScrollBar bar, int minimum, int maximum, bool redraw) override;
    void SetScrollPos(ScrollBar bar, int position, bool redraw) override;
    void Invalidate(bool erase) override;
    void Update() override;
    void RedrawNow() override;
    void Show() override;
    WindowRect GetWindowRect() const override;
    void Destroy() override;
    void SourceChanging() override;
    void SourceChanged() override;
    void PreviewSettingsChanged() override;
    void ShowPreview() override { SetPreview(true); }

    // Where the view's choices (pixel readout, device pixels) are kept.
    void SetSettings(SettingsStore* settings);

    // The view beyond the picture at 1:1 (keys, wheel with Ctrl and the
    // context menu reach all of it).
    void Zoom(ZoomCommand command, QPoint anchor);
    void Zoom(ZoomCommand command);
    void SetPreview(bool on);
    bool IsPreviewOn() const { return m_previewOn; }
    // True while a preview is shown and matches the controls' last state.
    bool IsPreviewCurrent() const;
    void SetShowBefore(bool on);
    void SetSplit(bool on);
    void SetSplitPosition(int clientX);
    void SetReadout(bool on);
    QLabel* StatusLine() const { return m_status; }
    // The words that say what the view shows besides the picture: one label
    // in a corner, or one for each half of the split view; empty texts when
    // it shows the picture itself.
    QString ViewLabelText() const;
    QString SplitLabelText() const;
    QAction* ViewAction(const char* name) const;

  signals:
    void Destroyed(PictureWindow* window);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class PictureViewport;
    // A mouse button or a key held on a bar, and whether it made a request
    // that is ended when it is let go.
    struct Held {
        bool button = false;
        bool key = false;
        bool requested = false;
    };
    static int Index(ScrollBar which) { return which == ScrollBar::kVertical ? 1 : 0; }
    void ConnectBar(QScrollBar* bar, ScrollBar which);
    // One request to the events, after which the bar shows where the picture is.
    void Request(ScrollBar which, int code, int position);
    void EndHeldRequest(ScrollBar which);
    void SendScroll(ScrollBar which, int code, int position);
    void ClientResized();
    void Wheel(int dx, int dy);
    void EndOfLife();

    // The view (picture_window_view.cpp).
    void BuildViewActions();
    void ShowContextMenu(QPoint at);
    bool PaintsLayers() const;
    // Paints the picture with its layers (before, preview, split) at a
    // scale; `drawn` receives the client rectangle the picture covers.
    void PaintLayers(QPainter& painter, const QRect& exposed, const Bitmap& bitmap, int x, int y,
                     ViewZoom zoom, QRect& drawn);
    void SchedulePreview();
    // Stops the preview and forgets what was asked of it.
    void StopViewWork();
    void RequestPreview();
    void PreviewReady(std::shared_ptr<PreviewPixels> preview);
    // The preview could not be made: it is turned off, and the window says why.
    void PreviewFailed(const std::string& why);
    const Bitmap* BeforePicture();
    void FlashZoom();
    // Sets the corner labels' texts and places them.
    void UpdateViewLabels();
    QString PreviewLabel() const;
    void MouseMoved(QPoint at);
    // The pixel the view shows at picture point (x, y) now (the preview's
    // where it has one); null outside the picture.
    const std::uint8_t* PixelShownAt(int x, int y) const;
    bool MousePressed(QMouseEvent* event);
    bool MouseReleased(QMouseEvent* event);
    // Client pixels per widget pixel: the device pixel ratio when one
    // picture pixel should be one device pixel, else 1.
    double DeviceScale() const;
    void WriteViewSetting(const char* name, bool on);

    // The view's state.
    SettingsStore* m_settings = nullptr;
    std::unique_ptr<PreviewRunner> m_runner;
    std::shared_ptr<PreviewPixels> m_preview;
    int m_previewGeneration = 0;
    int m_sourceGeneration = 0;
    int m_requestedSource = -1;
    PixelRect m_requestedRect;
    bool m_previewOn = false;
    bool m_previewScheduled = false;
    bool m_showBefore = false;
    bool m_split = false;
    int m_splitX = -1;
    bool m_draggingSplit = false;
    bool m_devicePixels = false;
    Bitmap m_before;
    bool m_beforeTaken = false;
    bool m_haveBefore = false;
    QImage m_placeholder;
    QLabel* m_zoomFlash = nullptr;
    QLabel* m_previewNote = nullptr;
    QTimer* m_zoomTimer = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_viewLabel = nullptr;   // bottom left: the whole view or the split's left half
    QLabel* m_splitLabel = nullptr;  // bottom right: the split's right half
    QPoint m_mouse{-1, -1};

    std::unique_ptr<PictureWindowEvents> m_events;
    PictureViewport* m_viewport = nullptr;
    QScrollBar* m_hbar = nullptr;
    QScrollBar* m_vbar = nullptr;
    bool m_shown = false;
    QSize m_reportedSize{-1, -1};
    Held m_held[2];
    int m_shownPosition[2] = {0, 0};  // the scroll positions the events last set
    int m_movingBars = 0;             // > 0 while the window itself moves a bar
    bool m_positionSet = false;
};

}  // namespace vellum
