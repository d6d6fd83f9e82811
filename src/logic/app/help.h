// SPDX-License-Identifier: MIT
#pragma once

namespace vellum {

class UserInterface;

// Opens the help at a context number; says "Failed to launch help." when the
// help cannot be shown.
void OpenHelp(UserInterface& ui, int context);

}  // namespace vellum
