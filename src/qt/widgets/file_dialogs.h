// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "logic/app/user_interface.h"

class QWidget;

namespace vellum {

// Turns a filter string of description and pattern pairs separated by "|"
// ("PNG (.png)|*.png|All Files (*.*)|*.*||") into the name filters of a file
// dialog ("PNG (.png) (*.png)", "All Files (*.*) (*)"). Patterns separated by
// ";" become blank-separated, and "*.*" matches every name.
QStringList NameFiltersFrom(const std::string& filter);

// Asks the user the questions that need a modal answer. Replaceable, so that
// tests and the drop handler can answer them.
class Prompter {
  public:
    virtual ~Prompter() = default;
    virtual std::optional<std::string> AskFileName(const FileDialogRequest& request,
                                                   QWidget* owner) = 0;
    virtual void ShowMessageBox(const QString& text, QWidget* owner) = 0;
    // The message with why it happened as the box's detail text.
    virtual void ShowMessageBoxWithDetail(const QString& text, const QString& detail,
                                          QWidget* owner) {
        (void)detail;
        ShowMessageBox(text, owner);
    }
};

// The real thing: a file dialog and a message box with an OK button.
class WidgetPrompter : public Prompter {
  public:
    std::optional<std::string> AskFileName(const FileDialogRequest& request,
                                           QWidget* owner) override;
    void ShowMessageBox(const QString& text, QWidget* owner) override;
    void ShowMessageBoxWithDetail(const QString& text, const QString& detail,
                                  QWidget* owner) override;
};

}  // namespace vellum
