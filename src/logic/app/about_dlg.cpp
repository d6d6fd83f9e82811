// SPDX-License-Identifier: MIT
#include "logic/app/about_dlg.h"

#include "logic/app/control_ids.h"
#include "logic/app/user_interface.h"

namespace vellum {

// Runs template 100 through the user interface; the value returned is whatever the UI's modal loop
// returns, normally the id given to EndDialog.
int CAboutDlg::DoModal() {
    return m_ui.RunModalDialog(kAboutTemplate, *this);
}

// Only OK and Cancel close the box, and only once OnInitDialog has stored a view; other commands
// do nothing.
void CAboutDlg::OnCommand(int id) {
    if ((id == kIdOk || id == kIdCancel) && m_view != nullptr) {
        m_view->EndDialog(id);
    }
}

}  // namespace vellum
