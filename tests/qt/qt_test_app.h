// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/app/memory_settings_store.h"
#include "qt/widgets/file_dialogs.h"

class QWidget;

// The one QApplication of a test program, made on first use.
void EnsureQtApp();

// As a fixture's first member: the application exists before the others.
struct QtAppGuard {
    QtAppGuard() { EnsureQtApp(); }
};

// Answers file dialogs from a queue and records message boxes and requests.
class ScriptedPrompter : public Prompter {
  public:
    std::optional<std::string> AskFileName(const FileDialogRequest& request,
                                           QWidget* owner) override;
    void ShowMessageBox(const QString& text, QWidget* owner) override;

    std::deque<std::optional<std::string>> answers;
    std::vector<FileDialogRequest> requests;
    std::vector<std::string> messages;
};
