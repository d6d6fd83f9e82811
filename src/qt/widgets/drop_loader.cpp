// SPDX-License-Identifier: MIT
#include "qt/widgets/drop_loader.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

// Parented to the target, the loader is deleted with that window; turning drops on and installing
// the filter lets it see the target's drag events before the target does.
DropLoader::DropLoader(QWidget& target, std::function<void(const std::string&)> load,
                       std::function<bool()> canLoad)
    : QObject(&target), m_load(std::move(load)), m_canLoad(std::move(canLoad)) {
    target.setAcceptDrops(true);
    target.installEventFilter(this);
}

namespace {

// The one local file a drag carries, or an empty path.
QString DraggedFile(const QDropEvent& event) {
    const QList<QUrl> urls = event.mimeData()->urls();
    return urls.size() == 1 && urls.first().isLocalFile() ? urls.first().toLocalFile() : QString();
}

}  // namespace

bool DropLoader::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    // DragEnter, DragMove and Drop events are all QDropEvent objects, so the cast holds; a drag of
    // no file, of several files or of a non-local URL passes on untouched.
    auto* drag = static_cast<QDropEvent*>(event);
    const QString path = DraggedFile(*drag);
    if (path.isEmpty())
        return QObject::eventFilter(watched, event);
    // Refusing on enter and again on every move keeps the no-drop cursor, and returning true keeps
    // the target from handling the event itself.
    if (!m_canLoad()) {
        drag->setDropAction(Qt::IgnoreAction);
        drag->ignore();
        return true;
    }
    drag->acceptProposedAction();
    // Enter and move only accept; the path is handed on just once, on the drop.
    if (type == QEvent::Drop)
        m_load(path.toStdString());
    return true;
}
