// SPDX-License-Identifier: MIT
#include "logic/effects/swap_dlg.h"

#include "logic/app/control_ids.h"
#include "logic/app/help.h"
#include "logic/app/user_interface.h"
#include "logic/effects/effect_commands.h"

CSwapDlg::CSwapDlg(UserInterface& ui, EffectCommands& commands) : m_ui(ui), m_commands(commands) {}

int CSwapDlg::DoModal() {
    // Blocks until the dialog ends; OnInitDialog stores the view during the run, and it is cleared
    // afterwards so no pointer to the finished view remains.
    const int result = m_ui.RunModalDialog(kSwapTemplate, *this);
    m_view = nullptr;
    return result;
}

void CSwapDlg::OnInitDialog(DialogView& view) {
    m_view = &view;
    m_swapPair = SwapPair::kNone;
}

void CSwapDlg::OnCommand(int id) {
    // The three swap buttons only record a pair; nothing changes until OK, which applies without
    // closing, so more swaps can follow in one opening.
    switch (id) {
        case kIdSwapRB:
            m_swapPair = SwapPair::kRedBlue;
            break;
        case kIdSwapRG:
            m_swapPair = SwapPair::kRedGreen;
            break;
        case kIdSwapGB:
            m_swapPair = SwapPair::kGreenBlue;
            break;
        case kIdOk:
            OnOK();
            break;
        case kIdCancel:
            if (m_view) {
                m_view->EndDialog(kIdCancel);
            }
            break;
        case kIdHelp:
            OpenHelp(m_ui, kHelpSwap);
            break;
        default:
            break;
    }
}

void CSwapDlg::OnOK() {
    // With no button pressed the pair is kNone, which ApplySwap answers with "Nothing selected".
    m_commands.ApplySwap(m_swapPair);
}
