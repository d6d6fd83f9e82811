// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTextBrowser>

namespace vellum {

// The help window: the program's own help document, opened at the topic of a
// help context number (1 the main dialog, 80 to 83 the effect dialogs).
class HelpViewer : public QTextBrowser {
  public:
    // `document` is a resource or file path of an HTML document.
    explicit HelpViewer(const QString& document);
    // False when the document cannot be shown.
    bool ShowTopic(int context);
    static QString AnchorFor(int context);

  private:
    QString m_document;
};

}  // namespace vellum
