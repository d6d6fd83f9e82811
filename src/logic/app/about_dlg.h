// SPDX-License-Identifier: MIT
#pragma once

#include "logic/app/dialog_view.h"

namespace vellum {

class UserInterface;

// The modal About box (template 100).
class CAboutDlg : public DialogHandler {
  public:
    explicit CAboutDlg(UserInterface& ui) : m_ui(ui) {}
    int DoModal();

    void OnInitDialog(DialogView& view) override { m_view = &view; }
    void OnCommand(int id) override;

  private:
    UserInterface& m_ui;
    DialogView* m_view = nullptr;
};

}  // namespace vellum
