// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellum {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// Smaller blocks are left to the system's ordinary pages.
inline constexpr std::size_t kHugePagesFrom = std::size_t{4} << 20;

struct AddressRange {
    std::uintptr_t start = 0;
    std::size_t bytes = 0;
};

// The whole 2 MiB pages inside the block of `bytes` bytes at `start`: empty
// for a block under kHugePagesFrom or one that holds no whole 2 MiB page.
AddressRange HugePagesInside(std::uintptr_t start, std::size_t bytes);

// Asks the system to back the whole 2 MiB pages inside the block with 2 MiB
// pages when they are first touched, so a fresh block of tens of megabytes
// costs one fault every 2 MiB instead of every 4 KiB. Call it before the
// first touch. Only a hint: does nothing for small blocks, where the system
// has no such advice, or when the system declines.
void AdviseHugePages(void* data, std::size_t bytes) noexcept;

}  // namespace vellum
