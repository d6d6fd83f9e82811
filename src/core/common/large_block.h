// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace vellum {

// Blocks for pictures, planes, snapshots and whole files: tens of megabytes
// each. On Linux the larger ones are mapped straight from the system, so a
// block that is freed goes back at once and a block reserved for a file
// costs nothing until it is written.

// A zero-filled block of `bytes` bytes, or nullptr when the memory is not
// there. Give it back with FreeLargeBlock and the same size.
void* AllocateLargeBlock(std::size_t bytes) noexcept;
void FreeLargeBlock(void* block, std::size_t bytes) noexcept;

struct LargeBlockFree {
    std::size_t bytes = 0;
    void operator()(void* block) const noexcept { FreeLargeBlock(block, bytes); }
};

// An array of trivial values (samples, bytes) in a large block.
template <typename T>
using LargeArray = std::unique_ptr<T[], LargeBlockFree>;

// `count` zeroed values, or an empty array when the memory is not there.
template <typename T>
LargeArray<T> MakeLargeArray(std::size_t count) noexcept {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
        return LargeArray<T>(nullptr, LargeBlockFree{0});
    }
    const std::size_t bytes = count * sizeof(T);
    return LargeArray<T>(static_cast<T*>(AllocateLargeBlock(bytes)), LargeBlockFree{bytes});
}

// An allocator for containers that can grow to tens of megabytes, such as a
// whole picture file. Growing a container leaves its new elements
// uninitialised (its blocks come zero-filled anyway), so a file can be read
// straight into it without writing every byte twice.
template <typename T>
struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        void* block = AllocateLargeBlock(count * sizeof(T));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t count) noexcept {
        FreeLargeBlock(block, count * sizeof(T));
    }

    template <typename U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};

// The bytes of a whole file, read or about to be written.
using FileBytes = std::vector<std::uint8_t, LargeBlockAllocator<std::uint8_t>>;

}  // namespace vellum
