// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vellum {

// printf-style formatting of one number with a decimal point, whatever the
// process locale says (a desktop toolkit may switch the C locale to the
// user's, which would print 1,000000 under a German locale).
// Examples: FormatNumber("%f", 1.0) == "1.000000", FormatNumber("%.2f", 0.35).
std::string FormatNumber(const char* format, double value);
// The same for one integer, e.g. FormatInteger("%i", 3).
std::string FormatInteger(const char* format, int value);

}  // namespace vellum
