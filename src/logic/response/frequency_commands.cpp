// SPDX-License-Identifier: MIT
// The frequency plot window's opening, closing and updates.
#include "logic/app/vellum_dlg.h"
#include "logic/response/lumen_data_window.h"

void CVellumDlg::OpenFrequencyWindow() {
    if (m_frequencyWnd != nullptr) {
        return;
    }
    // Open fills m_frequencyWnd, so later updates reuse this window instead of opening another.
    CLumenDataWindow::Open(m_ui, &m_frequencyWnd);
}

void CVellumDlg::CloseFrequencyWindow() {
    if (m_frequencyWnd != nullptr) {
        m_frequencyWnd->DestroyWindow();
    }
    m_frequencyWnd = nullptr;
}

void CVellumDlg::UpdateFrequencyView() {
    if (!m_response) {
        return;  // after Quit
    }
    // The buffers are zeroed first, so values from a longer earlier filter never reach the plot.
    ClearResponse(*m_response);
    // A display setting of 0 closes the window; the buffers are left zeroed.
    if (m_displayFilter == 0) {
        CloseFrequencyWindow();
        return;
    }
    OpenFrequencyWindow();
    ComputeResponse(m_filterSpec.GetCoefficients(), m_filterSpec.GetLength(), *m_response, *this);
    // The slot is read again here instead of being trusted, because the window's OnDestroy nulls
    // it.
    if (m_frequencyWnd == nullptr) {
        return;
    }
    SetPlotCurves(*m_response, m_frequencyWnd->GetData());
    m_frequencyWnd->Repaint();
}
