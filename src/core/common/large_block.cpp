// SPDX-License-Identifier: MIT
#include "core/common/large_block.h"

#include <cstdlib>

// Sanitized builds keep every block on the heap, where the sanitizer guards
// its edges.
#if defined(__linux__) && !defined(VELLUM_SANITIZED)
#define VELLUM_MAPPED_BLOCKS 1
#include <sys/mman.h>

#include "core/common/huge_pages.h"
#endif

namespace vellum {

namespace {

#ifdef VELLUM_MAPPED_BLOCKS
// Smaller blocks come from the heap; larger ones are mapped straight from the
// system, and go back to it when freed.
constexpr std::size_t kMappedFrom = std::size_t{4} << 20;

bool IsMapped(std::size_t bytes) {
    return bytes >= kMappedFrom;
}

// The inside of each block is advised for 2 MiB pages: first touching
// 96 MB, as the planes of a 4000 x 3000 picture are, took 14 ms with them
// against 75 ms with 4 KiB pages when the memory had been freed a moment
// before, as it is between the blocks of one command. Memory that the
// virtual machine's host has taken back, seconds after it was freed, costs
// about the same either way (90 to 130 ms).
void* Map(std::size_t bytes) {
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    AdviseHugePages(mapped, bytes);
    return mapped;
}
#endif

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) noexcept {
#ifdef VELLUM_MAPPED_BLOCKS
    if (IsMapped(bytes)) {
        return Map(bytes);  // fresh mappings read as zeros
    }
#endif
    return std::calloc(bytes > 0 ? bytes : 1, 1);
}

void FreeLargeBlock(void* block, [[maybe_unused]] std::size_t bytes) noexcept {
    if (block == nullptr) {
        return;
    }
#ifdef VELLUM_MAPPED_BLOCKS
    if (IsMapped(bytes)) {
        munmap(block, bytes);
        return;
    }
#else
    (void)bytes;  // only mapped blocks need their size back
#endif
    std::free(block);
}

}  // namespace vellum
