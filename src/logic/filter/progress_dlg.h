// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "core/lines/progress.h"
#include "logic/app/dialog_view.h"

class UserInterface;

// The modeless "Progress" dialog (template 134) with its one progress bar,
// alive for one pass.
class CProgressDlg : public ProgressReceiver, public DialogHandler {
  public:
    explicit CProgressDlg(UserInterface& ui);
    ~CProgressDlg() override;  // destroys the window

    // Range as two 16-bit halves, low in the low half.
    void SetRange(int low, int high) override;
    void Show() override;
    void SetPos(int position) override;

    void OnInitDialog(DialogView& view) override { m_progress = &view; }
    void OnCommand(int id) override { (void)id; }

  private:
    DialogView* m_progress = nullptr;
    std::unique_ptr<DialogView> m_window;
};

// Makes a progress dialog for every pass that shows progress.
class ProgressDialogFactory : public ProgressFactory {
  public:
    explicit ProgressDialogFactory(UserInterface& ui) : m_ui(ui) {}
    std::unique_ptr<ProgressReceiver> CreateProgress() override;

  private:
    UserInterface& m_ui;
};
