// SPDX-License-Identifier: MIT
// Apply Filter and the radio buttons of the colour matrix and the direction.
#include "logic/app/control_ids.h"
#include "logic/app/user_interface.h"
#include "logic/app/vellum_dlg.h"

namespace vellum {

void CVellumDlg::OnApplyFilter() {
    UpdateData();
    if (!m_pictureLoaded) {
        Message("No valid picture file loaded");
        return;
    }
    SelectMatrixFromControls();
    m_undo.KeepNewest();
    if (!m_engine->ApplyFIR(m_filterSpec.GetCoefficients(), m_filterSpec.GetLength(),
                            m_view->GetCheck(kIdHorizontal) != 0, m_eraseUnchecked != 0,
                            m_originalWeight, m_filteredWeight)) {
        Message(kNoMemoryForPlanes);
        return;
    }
    m_undo.Push(m_picture);
    RedrawPicture();
}

// Each radio button starts a group of its own, so the handlers set both
// buttons of a pair.
void CVellumDlg::SetMatrixControls(bool rgb) {
    m_view->SetCheck(kIdRgb, rgb ? 1 : 0);
    m_view->SetCheck(kIdYuv, rgb ? 0 : 1);
    for (int id : {kIdChannelR, kIdChannelG, kIdChannelB}) {
        m_view->EnableControl(id, rgb);
    }
    for (int id : {kIdChannelY, kIdChannelU, kIdChannelV}) {
        m_view->EnableControl(id, !rgb);
    }
}

void CVellumDlg::SetDirectionControls(bool horizontal) {
    m_view->SetCheck(kIdHorizontal, horizontal ? 1 : 0);
    m_view->SetCheck(kIdVertical, horizontal ? 0 : 1);
}

void CVellumDlg::OnRgb() {
    SetMatrixControls(true);
}

void CVellumDlg::OnYuv() {
    SetMatrixControls(false);
}

void CVellumDlg::OnHorizontal() {
    SetDirectionControls(true);
}

void CVellumDlg::OnVertical() {
    SetDirectionControls(false);
}

}  // namespace vellum
