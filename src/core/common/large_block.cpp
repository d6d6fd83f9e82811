// SPDX-License-Identifier: MIT
#include "core/common/large_block.h"

#include <cstdint>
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

// The blocks are mapped from a 2 MiB boundary and rounded up to whole 2 MiB
// pages (at most 2 MiB more each), all advised for 2 MiB pages: first
// touching 96 MB, as the planes of a 4000 x 3000 picture are, took 14 ms with
// them against 75 ms with 4 KiB pages when the memory had been freed a moment
// before, as it is between the blocks of one command. Memory that the virtual
// machine's host has taken back, seconds after it was freed, costs about as
// much either way: commands run 3 s apart took 0.90 to 1.01 of their time
// with plain pages.
std::size_t MappedLength(std::size_t bytes) {
    return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
}

// Maps one page more than needed and trims the ends.
void* Map(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePageBytes) {
        return nullptr;
    }
    const std::size_t length = MappedLength(bytes);
    void* mapped = mmap(nullptr, length + kHugePageBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const auto raw = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (raw + kHugePageBytes - 1) & ~std::uintptr_t{kHugePageBytes - 1};
    const std::size_t head = start - raw;
    if (head > 0) {
        munmap(mapped, head);
    }
    munmap(reinterpret_cast<void*>(start + length), kHugePageBytes - head);
    AdviseHugePages(reinterpret_cast<void*>(start), length);
    return reinterpret_cast<void*>(start);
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
        munmap(block, MappedLength(bytes));
        return;
    }
#else
    (void)bytes;  // only mapped blocks need their size back
#endif
    std::free(block);
}

}  // namespace vellum
