// SPDX-License-Identifier: MIT
#include "logic/filter/filter_name.h"

std::string ShortenFilterName(const std::string& name) {
    constexpr std::size_t kShown = 60;
    constexpr std::size_t kShortestTail = 20;
    const std::size_t length = name.size();
    if (length <= kShown) {
        return name;
    }
    const std::size_t start = length - kShown;
    std::size_t separator = name.find_first_of("/\\", start);
    if (separator == std::string::npos) {
        separator = length;
    }
    if (length - separator >= kShortestTail) {
        return "..." + name.substr(separator);
    }
    return "..." + name.substr(start);
}
