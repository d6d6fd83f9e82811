// SPDX-License-Identifier: MIT
#include "core/common/large_block.h"

#include <cstdint>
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
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Smaller blocks come from the heap: their faults are few, and a mapping of
// its own would round each of them up to a whole 2 MiB page.
constexpr std::size_t kMappedFrom = std::size_t{4} << 20;

bool IsMapped(std::size_t bytes) {
    return bytes >= kMappedFrom;
}

std::size_t MappedLength(std::size_t bytes) {
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// Maps one page more than needed and trims the ends, so the block starts on a
// 2 MiB boundary where the kernel can back it with large pages.
void* MapAligned(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePage) {
        return nullptr;
    }
    const std::size_t length = MappedLength(bytes);
    void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const auto raw = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (raw + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
    const std::size_t head = start - raw;
    if (head > 0) {
        munmap(mapped, head);
    }
    if (kHugePage - head > 0) {
        munmap(reinterpret_cast<void*>(start + length), kHugePage - head);
    }
    // Only a hint: without large pages the block still works.
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}
#endif

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) noexcept {
#ifdef VELLUM_MAPPED_BLOCKS
    if (IsMapped(bytes)) {
        return MapAligned(bytes);  // fresh mappings read as zeros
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
