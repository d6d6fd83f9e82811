// SPDX-License-Identifier: MIT
#pragma once

class UserInterface;

// Opens the help at a context number; says "Failed to launch help." when the
// help cannot be shown.
void OpenHelp(UserInterface& ui, int context);
