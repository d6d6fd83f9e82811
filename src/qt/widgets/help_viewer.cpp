// SPDX-License-Identifier: MIT
#include "qt/widgets/help_viewer.h"

#include <QFile>
#include <QUrl>

#include "qt/widgets/app_icon.h"

namespace vellum {

HelpViewer::HelpViewer(const QString& document) : QTextBrowser(nullptr), m_document(document) {
    InitVellumResources();
    setObjectName("help-viewer");
    setWindowTitle("Vellum Help");
    setOpenExternalLinks(false);
    resize(620, 560);
}

// The name of a topic's anchor in the help document; context 80, for example, gives "context-80".
// ShowTopic puts it in the URL fragment and also scrolls to it.
QString HelpViewer::AnchorFor(int context) {
    return QString("context-%1").arg(context);
}

bool HelpViewer::ShowTopic(int context) {
    if (!QFile::exists(m_document))
        return false;
    // A path that starts with ':' is a Qt resource and is reached through the qrc scheme, so
    // ":/help.html" becomes "qrc:/help.html". Any other path is read as a local file.
    QUrl url =
        m_document.startsWith(':') ? QUrl("qrc" + m_document) : QUrl::fromLocalFile(m_document);
    url.setFragment(AnchorFor(context));
    setSource(url);
    // If the source loads but comes out empty, the call returns false and the window is never
    // shown.
    if (document()->isEmpty())
        return false;
    scrollToAnchor(AnchorFor(context));
    show();
    raise();
    activateWindow();
    return true;
}

}  // namespace vellum
