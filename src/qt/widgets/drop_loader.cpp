// SPDX-License-Identifier: MIT
#include "qt/widgets/drop_loader.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <array>

namespace {

constexpr std::array<std::string_view, 11> kSettingKeys = {"CM", "CR", "CG", "CB", "CY", "CU",
                                                           "CV", "CE", "DH", "MO", "MF"};

bool StartsPicture(std::string_view head) {
    const auto starts = [&](std::string_view magic) {
        return head.substr(0, magic.size()) == magic;
    };
    return starts("\xFF\xD8") || starts("\x89PNG") || starts("BM") ||
           starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4)) ||
           (head.size() >= 3 && head[0] == '\x0A' && head[1] >= 0 && head[1] <= 5 && head[2] <= 1);
}

bool LooksLikeText(std::string_view head) {
    for (const char c : head) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x09 || (byte > 0x0D && byte < 0x20))
            return false;
    }
    return true;
}

bool IsSettingLine(std::string_view line) {
    if (line.size() < 5 || line[0] != ';' || line[3] != '=')
        return false;
    for (const std::string_view key : kSettingKeys) {
        if (line.substr(1, 2) == key)
            return true;
    }
    return false;
}

}  // namespace

DroppedKind ClassifyDroppedFile(std::string_view head) {
    if (StartsPicture(head) || !LooksLikeText(head))
        return DroppedKind::Picture;
    std::size_t start = 0;
    while (start < head.size()) {
        std::size_t end = head.find('\n', start);
        if (end == std::string_view::npos)
            end = head.size();
        if (IsSettingLine(head.substr(start, end - start)))
            return DroppedKind::Project;
        start = end + 1;
    }
    return DroppedKind::Filter;
}

DroppedKind ClassifyDroppedPath(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return DroppedKind::Picture;
    const QByteArray head = file.read(4096);
    return ClassifyDroppedFile(
        std::string_view(head.constData(), static_cast<std::size_t>(head.size())));
}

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
    auto* drag = static_cast<QDropEvent*>(event);
    const QString path = DraggedFile(*drag);
    if (path.isEmpty())
        return QObject::eventFilter(watched, event);
    if (!m_canLoad()) {
        drag->setDropAction(Qt::IgnoreAction);
        drag->ignore();
        return true;
    }
    drag->acceptProposedAction();
    if (type == QEvent::Drop)
        m_load(path.toStdString());
    return true;
}
