// SPDX-License-Identifier: MIT
#include "logic/effects/coring_dlg.h"

#include "core/common/c_format.h"
#include "logic/app/control_ids.h"
#include "logic/app/help.h"
#include "logic/app/user_interface.h"
#include "logic/effects/effect_commands.h"

namespace {
// Also the upper end of each bar's range, so thresholds stay within 0 to 255.
constexpr int kMaxThreshold = 255;
}

CCoringDlg::CCoringDlg(UserInterface& ui, EffectCommands& commands)
    : m_ui(ui), m_commands(commands) {}

CCoringDlg::~CCoringDlg() = default;

void CCoringDlg::Create() {
    m_view = m_ui.CreateModelessDialog(kCoringTemplate, *this);
}

void CCoringDlg::Show() {
    if (m_view) {
        m_view->Show();
    }
}

void CCoringDlg::OnInitDialog(DialogView& view) {
    m_thresholdBV = 0;
    m_thresholdGU = 0;
    m_thresholdRY = 0;
    // A vertical track bar grows downwards: every thumb starts at the bottom,
    // which is threshold 0.
    for (int id : {kIdCoringTrackRY, kIdCoringTrackGU, kIdCoringTrackBV}) {
        view.SetTrackRange(id, 0, kMaxThreshold);
        view.SetTrackPos(id, kMaxThreshold);
    }
}

void CCoringDlg::OnCommand(int id) {
    // While the main dialog runs a command this dialog starts nothing; it
    // can still be closed.
    if (id != kIdCancel && m_commands.IsCommandRunning()) {
        return;
    }
    // Only OK applies; the dialog is modeless, so Apply leaves it open, and Cancel ends it through
    // the view, which is null before Create.
    switch (id) {
        case kIdOk:
            OnApply();
            break;
        case kIdCancel:
            if (m_view) {
                m_view->EndDialog(kIdCancel);
            }
            break;
        case kIdHelp:
            OpenHelp(m_ui, kHelpCoring);
            break;
        default:
            break;
    }
}

void CCoringDlg::OnVScroll(int id) {
    if (!m_view) {
        return;
    }
    // threshold points at the member of the moved bar, so one formula serves all three; an unknown
    // id returns before it is used.
    int* threshold = nullptr;
    int labelId = 0;
    switch (id) {
        case kIdCoringTrackRY:
            threshold = &m_thresholdRY;
            labelId = kIdCoringLabelRY;
            break;
        case kIdCoringTrackGU:
            threshold = &m_thresholdGU;
            labelId = kIdCoringLabelGU;
            break;
        case kIdCoringTrackBV:
            threshold = &m_thresholdBV;
            labelId = kIdCoringLabelBV;
            break;
        default:
            return;
    }
    *threshold = kMaxThreshold - m_view->GetTrackPos(id);
    // A thumb at position 55 stores threshold 200 and shows "200"; the label shows the stored
    // threshold, not the position.
    m_view->SetLabelText(labelId, FormatInteger("%d", *threshold));
}

void CCoringDlg::OnApply() {
    // Thresholds go out in the order RY, GU, BV that ApplyCoring takes; each is whatever its bar
    // last reported, 0 until that bar moves.
    m_commands.ApplyCoring(m_thresholdRY, m_thresholdGU, m_thresholdBV);
}
