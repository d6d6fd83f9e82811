// SPDX-License-Identifier: MIT
#pragma once

#include <QScrollBar>
#include <QWidget>
#include <memory>

#include "logic/app/frame_window.h"

class PictureViewport;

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
    PictureWindowEvents* Events() const { return m_events.get(); }

    // FrameWindow
    void SetScrollRange(ScrollBar bar, int minimum, int maximum, bool redraw) override;
    void SetScrollPos(ScrollBar bar, int position, bool redraw) override;
    void Invalidate(bool erase) override;
    void Update() override;
    void RedrawNow() override;
    void Show() override;
    WindowRect GetWindowRect() const override;
    void Destroy() override;

  signals:
    void Destroyed(PictureWindow* window);

  protected:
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
    static int Index(ScrollBar which) { return which == ScrollBar::Vertical ? 1 : 0; }
    void ConnectBar(QScrollBar* bar, ScrollBar which);
    // One request to the events, after which the bar shows where the picture is.
    void Request(ScrollBar which, int code, int position);
    void EndHeldRequest(ScrollBar which);
    void SendScroll(ScrollBar which, int code, int position);
    void ClientResized();
    void Wheel(int dx, int dy);
    void EndOfLife();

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
