// SPDX-License-Identifier: MIT
#include "qt/widgets/frame_placement.h"

#include <QEvent>
#include <QScreen>
#include <algorithm>

namespace vellum {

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

QRect PlaceBeside(const QRect& owner, const QSize& wanted, int narrowest, const QRect& available,
                  int gap) {
    const int rightRoom = available.right() - owner.right() - gap;
    const int leftRoom = owner.left() - gap - available.left();
    int width = std::min(wanted.width(), available.width());
    int height = std::min(wanted.height(), available.height());
    int x = 0;
    if (rightRoom >= width) {
        x = owner.right() + 1 + gap;
    } else if (leftRoom >= width) {
        x = owner.left() - gap - width;
    } else {
        const bool right = rightRoom >= leftRoom;
        width = std::clamp(std::max(rightRoom, leftRoom), std::min(narrowest, width), width);
        height = available.height();
        x = right ? available.right() + 1 - width : available.left();
    }
    const int y = std::clamp(owner.top(), available.top(), available.bottom() + 1 - height);
    return QRect(x, y, width, height);
}

bool PlaceBesideOwner(QWidget& window, const QWidget& owner, int narrowest) {
    const QScreen* screen = owner.screen();
    if (screen == nullptr) {
        return false;
    }
    // The window has no frame before it is shown: take the owner's.
    const QSize frame = owner.frameGeometry().size() - owner.geometry().size();
    const QSize wanted = window.size() + frame;
    const QRect place = PlaceBeside(owner.frameGeometry(), wanted, narrowest + frame.width(),
                                    screen->availableGeometry(), 8);
    window.resize(place.size() - frame);
    window.move(place.topLeft());
    return place.width() < wanted.width();
}

}  // namespace vellum
