// SPDX-License-Identifier: MIT
// What the system says of this process's memory, for tests that cap it.
#pragma once

#include <cstdint>
#include <string>

namespace vellum {

// A size line of /proc/self/status ("VmSize", "VmData") in bytes; 0 when
// there is none.
std::uint64_t ProcessStatusBytes(const std::string& field);

}  // namespace vellum
