// SPDX-License-Identifier: MIT
#include "qt/widgets/drop_loader.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

DropLoader::DropLoader(QWidget& target, std::function<void(const std::string&)> load)
    : QObject(&target), m_load(std::move(load)) {
    target.setAcceptDrops(true);
    target.installEventFilter(this);
}

bool DropLoader::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::DragEnter) {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        const QList<QUrl> urls = drag->mimeData()->urls();
        if (urls.size() == 1 && urls.first().isLocalFile()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drop->mimeData()->urls();
        if (urls.size() == 1 && urls.first().isLocalFile()) {
            drop->acceptProposedAction();
            m_load(urls.first().toLocalFile().toStdString());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
