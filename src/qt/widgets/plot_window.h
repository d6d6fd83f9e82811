// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <memory>

#include "logic/app/frame_window.h"

class PlotArea;

// The top-level frequency plot window: a caption without close, minimise or
// maximise buttons (where the window manager honours it), a sunken client
// edge, and a client area that the plot's painting fills, all of it on every
// resize.
class PlotWindow : public QWidget, public FrameWindow {
    Q_OBJECT

  public:
    PlotWindow(const QString& title, const WindowRect& outer,
               std::unique_ptr<PlotWindowEvents> events);
    ~PlotWindow() override;

    QWidget* ClientArea() const;
    // The client area as last painted, for checks and screenshots.
    QImage Render() const;

    // FrameWindow (the plot has no scroll bars)
    void SetScrollRange(ScrollBar bar, int minimum, int maximum, bool redraw) override;
    void SetScrollPos(ScrollBar bar, int position, bool redraw) override;
    void Invalidate(bool erase) override;
    void Update() override;
    void RedrawNow() override;
    void Show() override;
    WindowRect GetWindowRect() const override;
    void Destroy() override;

  signals:
    void Destroyed(PlotWindow* window);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    friend class PlotArea;
    void EndOfLife();

    std::unique_ptr<PlotWindowEvents> m_events;
    PlotArea* m_area = nullptr;
};
