// SPDX-License-Identifier: MIT
#include "qt/widgets/frame_placement.h"

#include <QEvent>
#include <algorithm>

namespace {

// Watches a window until its frame is known, then fits the frame into the
// outer rectangle and goes. Under a window manager the frame comes with the
// reparenting after the first show, which reaches the window as a move or
// resize; without one (off screen) the frame stays empty and nothing changes.
class FrameFitter : public QObject {
  public:
    FrameFitter(QWidget& window, const WindowRect& outer)
        : QObject(&window), m_window(window), m_outer(outer) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && m_window.isVisible() &&
            (event->type() == QEvent::Show || event->type() == QEvent::Move ||
             event->type() == QEvent::Resize)) {
            Fit();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void Fit() {
        const QRect frame = m_window.frameGeometry();
        const QRect client = m_window.geometry();
        const int extraWidth = frame.width() - client.width();
        const int extraHeight = frame.height() - client.height();
        if (extraWidth <= 0 && extraHeight <= 0)
            return;
        m_window.removeEventFilter(this);
        m_window.resize(std::max(1, m_outer.right - m_outer.left - extraWidth),
                        std::max(1, m_outer.bottom - m_outer.top - extraHeight));
        m_window.move(m_outer.left, m_outer.top);
        deleteLater();
    }

    QWidget& m_window;
    WindowRect m_outer;
};

}  // namespace

void PlaceOuterRect(QWidget& window, const WindowRect& outer) {
    window.move(outer.left, outer.top);
    window.resize(std::max(1, outer.right - outer.left), std::max(1, outer.bottom - outer.top));
    new FrameFitter(window, outer);
}

WindowRect OuterRectOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    return WindowRect{frame.left(), frame.top(), frame.left() + frame.width(),
                      frame.top() + frame.height()};
}
