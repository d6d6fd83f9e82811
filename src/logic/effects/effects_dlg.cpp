// SPDX-License-Identifier: MIT
#include "logic/effects/effects_dlg.h"

#include "logic/app/control_ids.h"
#include "logic/app/help.h"
#include "logic/app/user_interface.h"
#include "logic/effects/effect_commands.h"
#include "logic/effects/swap_dlg.h"

// Both children are built here with the same UI and commands, but get no window until this
// dialog's own window is initialized.
CEffectsDlg::CEffectsDlg(UserInterface& ui, EffectCommands& commands)
    : m_ui(ui), m_commands(commands), m_medianDlg(ui, commands), m_coringDlg(ui, commands) {}

CEffectsDlg::~CEffectsDlg() = default;

void CEffectsDlg::Create() {
    m_view = m_ui.CreateModelessDialog(kEffectsTemplate, *this);
}

void CEffectsDlg::Show() {
    if (m_view) {
        m_view->Show();
    }
}

void CEffectsDlg::OnInitDialog(DialogView& view) {
    (void)view;
    // The children's windows are made when this window initializes, so Create on this dialog
    // creates all three; before that, Show on a child does nothing.
    m_medianDlg.Create();
    m_coringDlg.Create();
}

void CEffectsDlg::OnCommand(int id) {
    // While the main dialog runs a command this dialog starts nothing; it
    // can still be closed.
    if (id != kIdCancel && m_commands.IsCommandRunning()) {
        return;
    }
    switch (id) {
        case kIdMedianFilter:
            OnMedianFilter();
            break;
        case kIdSwapBands:
            OnSwapBands();
            break;
        case kIdCoring:
            OnCoring();
            break;
        case kIdHelp:
            OpenHelp(m_ui, kHelpEffects);
            break;
        case kIdOk:
        case kIdCancel:
            // Ending a modeless dialog only hides it; the children stay.
            if (m_view) {
                m_view->EndDialog(id);
            }
            break;
        default:
            break;
    }
}

void CEffectsDlg::OnMedianFilter() {
    m_medianDlg.Show();
}

void CEffectsDlg::OnSwapBands() {
    // Runs modally as a local object, so this handler returns only after the Swap dialog is
    // closed.
    CSwapDlg swapDlg(m_ui, m_commands);
    swapDlg.DoModal();
}

void CEffectsDlg::OnCoring() {
    // Shows the existing Coring window, which keeps the thresholds it last had.
    m_coringDlg.Show();
}
