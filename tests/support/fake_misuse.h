// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// A misuse of a fake by the code that drives it (a click on a disabled
// control, a file dialog nobody answers, a window destroyed twice): a
// failure of the running test, or, in a fuzz target, where no test runs,
// the end of the run.
void FakeMisuse(const std::string& what);
