// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "logic/app/dialog_view.h"

class EffectCommands;
class UserInterface;

// The modeless Coring dialog (template 132): three thresholds on vertical
// track bars whose position grows downwards, threshold = 255 - position.
class CCoringDlg : public DialogHandler {
  public:
    CCoringDlg(UserInterface& ui, EffectCommands& commands);
    ~CCoringDlg() override;

    void Create();
    void Show();

    void OnInitDialog(DialogView& view) override;
    void OnCommand(int id) override;
    void OnVScroll(int id) override;

    DialogView* GetView() const { return m_view.get(); }

  private:
    void OnApply();

    UserInterface& m_ui;
    EffectCommands& m_commands;
    int m_thresholdBV = 0;
    int m_thresholdGU = 0;
    int m_thresholdRY = 0;
    std::unique_ptr<DialogView> m_view;
};
