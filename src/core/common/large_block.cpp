// SPDX-License-Identifier: MIT
#include "core/common/large_block.h"

#include <cstdlib>

// Sanitized builds keep every block on the heap, where the sanitizer guards
// its edges.
#if defined(__linux__) && !defined(VELLUM_SANITIZED)
#define VELLUM_MAPPED_BLOCKS 1
#include <sys/mman.h>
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

// Plain 4 KiB pages on purpose. In a virtual machine whose host takes back
// the guest's free memory a few seconds after it is freed, a fresh 2 MiB page
// must be backed anew by the host: first touching 96 MB of them took 1.1 s
// after a 3 s pause, 14 ms right after another run. 4 KiB pages took 35 to
// 90 ms either way, and a user's commands come seconds apart.
void* Map(std::size_t bytes) {
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return mapped == MAP_FAILED ? nullptr : mapped;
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
