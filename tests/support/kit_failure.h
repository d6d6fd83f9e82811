// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// A fault the kit finds in how it is used (a click on a disabled control, a
// file dialog nobody answers, a window destroyed twice) or in the machine (no
// pseudo-terminal): a failure of the running test, or, in a fuzz target,
// where no test runs, the end of the run.
void KitFailure(const std::string& what);
