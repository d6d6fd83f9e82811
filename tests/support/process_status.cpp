// SPDX-License-Identifier: MIT
#include "support/process_status.h"

#include <cstdlib>
#include <fstream>

namespace vellum {

std::uint64_t ProcessStatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = field + ":";
    std::string line;
    while (std::getline(status, line)) {
        // A starts-with test; the colon in prefix stops a field from matching a longer name that
        // begins with it.
        if (line.rfind(prefix, 0) == 0) {
            // The sizes are given in kB.
            return static_cast<std::uint64_t>(std::atoll(line.c_str() + prefix.size())) << 10;
        }
    }
    // 0 when the file cannot be read or no line has the field.
    return 0;
}

}  // namespace vellum
