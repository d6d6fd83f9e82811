// SPDX-License-Identifier: MIT
#include "qt/widgets/input_blocker.h"

#include <QCoreApplication>
#include <QEvent>

namespace vellum {

// Null entries are dropped. Each window is held through a QPointer, so a window destroyed while
// the blocker lives becomes null and no longer matches. The application-wide filter is installed
// only when there is something to block, and the destructor removes it under the same condition.
InputBlocker::InputBlocker(const std::vector<QWidget*>& windows) {
    for (QWidget* window : windows) {
        if (window)
            m_windows.emplace_back(window);
    }
    if (!m_windows.empty())
        QCoreApplication::instance()->installEventFilter(this);
}

InputBlocker::~InputBlocker() {
    if (!m_windows.empty())
        QCoreApplication::instance()->removeEventFilter(this);
}

// The target is mapped to its top-level window, so every widget inside a blocked window counts as
// blocked. Objects that are not widgets never are.
bool InputBlocker::IsBlocked(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    QWidget* window = widget->window();
    for (const QPointer<QWidget>& blocked : m_windows) {
        if (blocked == window)
            return true;
    }
    return false;
}

// Returning true swallows the event before its target sees it. Only the input events listed here
// are stopped; paint, resize and the rest pass, so blocked windows still redraw.
bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            return IsBlocked(watched);
        case QEvent::Close:
            // The user's close box; the program's own closing is not spontaneous.
            if (event->spontaneous() && IsBlocked(watched)) {
                // Ignoring the event marks the close as refused, and filtering it keeps it from
                // reaching the window at all.
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace vellum
