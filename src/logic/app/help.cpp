// SPDX-License-Identifier: MIT
#include "logic/app/help.h"

#include "logic/app/user_interface.h"

namespace vellum {

// Falls back to a plain message box when the interface reports that the help could not be shown.
void OpenHelp(UserInterface& ui, int context) {
    if (!ui.ShowHelp(context)) {
        ui.ShowMessageBox("Failed to launch help.");
    }
}

}  // namespace vellum
