// SPDX-License-Identifier: MIT
#include "core/common/huge_pages.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace vellum {

AddressRange HugePagesInside(std::uintptr_t start, std::size_t bytes) {
    constexpr std::uintptr_t kMask = kHugePageBytes - 1;
    if (bytes < kHugePagesFrom || start > UINTPTR_MAX - bytes) {
        return {};
    }
    const std::uintptr_t first = (start + kMask) & ~kMask;
    const std::uintptr_t end = (start + bytes) & ~kMask;
    if (end <= first) {
        return {};
    }
    return {first, static_cast<std::size_t>(end - first)};
}

void AdviseHugePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const AddressRange inside = HugePagesInside(reinterpret_cast<std::uintptr_t>(data), bytes);
    if (inside.bytes > 0) {
        // Without 2 MiB pages the block works all the same, so a refusal is no error.
        madvise(reinterpret_cast<void*>(inside.start), inside.bytes, MADV_HUGEPAGE);
    }
#endif
}

}  // namespace vellum
