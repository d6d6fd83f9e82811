// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vellum {

// A message box's text on one line, for front ends without boxes (the
// runner's standard error, the Python module's exceptions): "\r\n" and "\n"
// inside become blanks, and blanks at the end are dropped.
std::string MessageOnOneLine(const std::string& text);

}  // namespace vellum
