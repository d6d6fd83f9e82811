// SPDX-License-Identifier: MIT
#pragma once

#include "core/effects/band_swap.h"
#include "logic/app/dialog_view.h"

class EffectCommands;
class UserInterface;

// The modal Swap dialog (template 131), made anew for every opening so it
// always starts with nothing selected.
class CSwapDlg : public DialogHandler {
  public:
    CSwapDlg(UserInterface& ui, EffectCommands& commands);

    // Runs the dialog modally until it is closed.
    int DoModal();

    void OnInitDialog(DialogView& view) override;
    void OnCommand(int id) override;

  private:
    void OnOK();  // Apply

    UserInterface& m_ui;
    EffectCommands& m_commands;
    SwapPair m_swapPair = SwapPair::kNone;
    DialogView* m_view = nullptr;
};
