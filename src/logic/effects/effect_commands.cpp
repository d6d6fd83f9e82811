// SPDX-License-Identifier: MIT
// The main dialog's side of the effect dialogs' Apply buttons.
#include "logic/app/control_ids.h"
#include "logic/app/vellum_dlg.h"

namespace vellum {

void CVellumDlg::ApplyMedian(int length) {
    const CommandGate::Hold hold(m_gate);
    if (!hold.Held()) {
        return;
    }
    SourceChange change(*this);
    UpdateData();
    if (!m_pictureLoaded) {
        Message("No valid picture file loaded");
        return;
    }
    SelectMatrixFromControls();
    m_undo.KeepNewest();
    if (!m_engine->MedianFilter(length, m_view->GetCheck(kIdHorizontal) != 0)) {
        Message(kNoMemoryForPlanes);
        return;
    }
    m_undo.Push(m_picture);
    RedrawPicture();
}

void CVellumDlg::ApplySwap(SwapPair pair) {
    const CommandGate::Hold hold(m_gate);
    if (!hold.Held()) {
        return;
    }
    SourceChange change(*this);
    // The selection is checked before the picture; the swap reads no control.
    if (pair == SwapPair::kNone) {
        Message("Nothing selected");
        return;
    }
    if (!m_pictureLoaded) {
        Message("No valid picture file loaded");
        return;
    }
    // The picture holds the swap even when the planes could not be rebuilt
    // (the next plane command builds them), so it is pushed all the same.
    m_undo.KeepNewest();
    m_engine->SwapBands(pair);
    m_undo.Push(m_picture);
    RedrawPicture();
}

void CVellumDlg::ApplyCoring(int thresholdRY, int thresholdGU, int thresholdBV) {
    const CommandGate::Hold hold(m_gate);
    if (!hold.Held()) {
        return;
    }
    SourceChange change(*this);
    UpdateData();
    if (!m_pictureLoaded) {
        Message("No valid picture file loaded");
        return;
    }
    SelectMatrixFromControls();
    m_undo.KeepNewest();
    if (!m_engine->Coring(thresholdRY, thresholdGU, thresholdBV)) {
        Message(kNoMemoryForPlanes);
        return;
    }
    m_undo.Push(m_picture);
    RedrawPicture();
}

}  // namespace vellum
