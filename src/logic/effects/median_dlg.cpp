// SPDX-License-Identifier: MIT
#include "logic/effects/median_dlg.h"

#include "core/common/c_format.h"
#include "logic/app/control_ids.h"
#include "logic/app/help.h"
#include "logic/app/user_interface.h"
#include "logic/effects/effect_commands.h"

CMedianDlg::CMedianDlg(UserInterface& ui, EffectCommands& commands)
    : m_ui(ui), m_commands(commands) {}

CMedianDlg::~CMedianDlg() = default;

void CMedianDlg::Create() {
    m_view = m_ui.CreateModelessDialog(kMedianTemplate, *this);
}

void CMedianDlg::Show() {
    if (m_view) {
        m_view->Show();
    }
}

// The thumb at 1 and m_length 3 agree with the 2 x position + 1 mapping, so an Apply before any
// scrolling uses length 3.
void CMedianDlg::OnInitDialog(DialogView& view) {
    view.SetTrackRange(kIdMedianTrack, 1, 16);
    view.SetTrackPos(kIdMedianTrack, 1);
    m_length = 3;
}

void CMedianDlg::OnCommand(int id) {
    // While the main dialog runs a command this dialog starts nothing; it
    // can still be closed.
    if (id != kIdCancel && m_commands.IsCommandRunning()) {
        return;
    }
    // Only OK applies; Cancel ends the modeless window, and other ids are ignored.
    switch (id) {
        case kIdOk:
            OnOK();
            break;
        case kIdCancel:
            if (m_view) {
                m_view->EndDialog(kIdCancel);
            }
            break;
        case kIdHelp:
            OpenHelp(m_ui, kHelpMedian);
            break;
        default:
            break;
    }
}

void CMedianDlg::OnHScroll(int id) {
    // Messages from other controls, or before Create, are ignored.
    if (id != kIdMedianTrack || !m_view) {
        return;
    }
    // Positions 1 to 16 give the odd lengths 3 to 33.
    m_length = 2 * m_view->GetTrackPos(kIdMedianTrack) + 1;
    // Position 4 gives length 9, and the label shows 9.
    m_view->SetLabelText(kIdMedianLabel, FormatInteger("%d", m_length));
}

void CMedianDlg::OnOK() {
    // Sends the length from the last scroll, or 3 if the bar never moved; the window stays open.
    m_commands.ApplyMedian(m_length);
}
