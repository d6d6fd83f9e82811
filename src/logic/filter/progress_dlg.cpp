// SPDX-License-Identifier: MIT
#include "logic/filter/progress_dlg.h"

#include <cstdint>

#include "logic/app/control_ids.h"
#include "logic/app/user_interface.h"

namespace vellum {

CProgressDlg::CProgressDlg(UserInterface& ui) {
    // The window is created here, but m_progress stays null until OnInitDialog, and SetRange and
    // SetPos do nothing until then.
    m_window = ui.CreateModelessDialog(kProgressTemplate, *this);
}

CProgressDlg::~CProgressDlg() {
    // m_progress is the view handed to OnInitDialog; it is cleared before the window is destroyed.
    m_progress = nullptr;
    m_window.reset();
}

void CProgressDlg::SetRange(int low, int high) {
    // The bar takes its range packed into one 32-bit value, two 16-bit halves.
    const std::uint32_t packed = (static_cast<std::uint32_t>(low) & 0xFFFFu) |
                                 ((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16);
    // Packing and unpacking keep only the low 16 bits of each bound: SetRange(0, 70000) reaches
    // the bar as 0 to 4464.
    if (m_progress) {
        m_progress->SetProgressRange(kIdProgressBar, static_cast<int>(packed & 0xFFFFu),
                                     static_cast<int>(packed >> 16));
    }
}

void CProgressDlg::Show() {
    if (m_window) {
        m_window->Show();
    }
}

void CProgressDlg::SetPos(int position) {
    if (m_progress) {
        m_progress->SetProgressPos(kIdProgressBar, position);
    }
}

std::unique_ptr<ProgressReceiver> ProgressDialogFactory::CreateProgress() {
    return std::make_unique<CProgressDlg>(m_ui);
}

}  // namespace vellum
