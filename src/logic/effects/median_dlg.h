// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "logic/app/dialog_view.h"

namespace vellum {

class EffectCommands;
class UserInterface;

// The modeless Median Filter dialog (template 130): the window length and Apply.
class CMedianDlg : public DialogHandler {
  public:
    CMedianDlg(UserInterface& ui, EffectCommands& commands);
    ~CMedianDlg() override;

    // Creates the window, hidden.
    void Create();
    void Show();

    void OnInitDialog(DialogView& view) override;
    void OnCommand(int id) override;
    void OnHScroll(int id) override;

    int GetLength() const { return m_length; }
    DialogView* GetView() const { return m_view.get(); }

  private:
    void OnOK();  // Apply

    UserInterface& m_ui;
    EffectCommands& m_commands;
    int m_length = 3;
    std::unique_ptr<DialogView> m_view;
};

}  // namespace vellum
