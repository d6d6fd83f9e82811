// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "logic/app/dialog_view.h"
#include "logic/effects/coring_dlg.h"
#include "logic/effects/median_dlg.h"

namespace vellum {

class EffectCommands;
class UserInterface;

// The modeless Effects dialog (template 129), a hub with one button per
// effect. It owns the Median Filter and Coring dialogs, which it creates with
// its own window; the Swap dialog is made anew for every click.
class CEffectsDlg : public DialogHandler {
  public:
    CEffectsDlg(UserInterface& ui, EffectCommands& commands);
    ~CEffectsDlg() override;

    // Creates this dialog and its two children, all hidden.
    void Create();
    void Show();

    void OnInitDialog(DialogView& view) override;
    void OnCommand(int id) override;

    CMedianDlg& GetMedianDlg() { return m_medianDlg; }
    CCoringDlg& GetCoringDlg() { return m_coringDlg; }
    DialogView* GetView() const { return m_view.get(); }

  private:
    void OnMedianFilter();
    void OnSwapBands();
    void OnCoring();

    UserInterface& m_ui;
    EffectCommands& m_commands;
    CMedianDlg m_medianDlg;
    CCoringDlg m_coringDlg;
    std::unique_ptr<DialogView> m_view;
};

}  // namespace vellum
