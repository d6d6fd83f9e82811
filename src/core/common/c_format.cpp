// SPDX-License-Identifier: MIT
#include "core/common/c_format.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>

namespace vellum {

// snprintf returns the length the whole text would take, so a text longer than 511 characters is
// cut to what fits in the buffer, and a negative result gives an empty string.
std::string FormatNumber(const char* format, double value) {
    char text[512];
    const int length = std::snprintf(text, sizeof text, format, value);
    const std::string printed(text,
                              length < 0 ? 0 : std::min<std::size_t>(length, sizeof text - 1));
    // Put back the point where the locale wrote its own decimal separator.
    const char* point = std::localeconv()->decimal_point;
    if (!point || !*point || std::strcmp(point, ".") == 0) {
        return printed;
    }
    // Only the first separator is replaced, and a separator of several bytes is removed whole:
    // under a comma locale "1,000000" becomes "1.000000".
    const std::size_t at = printed.find(point);
    if (at == std::string::npos) {
        return printed;
    }
    return printed.substr(0, at) + "." + printed.substr(at + std::strlen(point));
}

std::string FormatInteger(const char* format, int value) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, format, value);
    // Cut at 63 characters by the same rule as in FormatNumber.
    return std::string(text, length < 0 ? 0 : std::min<std::size_t>(length, sizeof text - 1));
}

}  // namespace vellum
