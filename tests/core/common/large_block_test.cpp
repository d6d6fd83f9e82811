// SPDX-License-Identifier: MIT
#include "core/common/large_block.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vellum {

namespace {

// Sizes on both sides of the point where blocks leave the heap, and ones that
// end inside a 2 MiB page.
TEST(LargeBlockTest, BlocksOfEverySizeComeZeroedAndWritableToTheirLastByte) {
    for (std::size_t bytes :
         {std::size_t{0}, std::size_t{1}, std::size_t{4096}, (std::size_t{4} << 20) - 1,
          std::size_t{4} << 20, (std::size_t{5} << 20) + 3, std::size_t{48} << 20}) {
        SCOPED_TRACE(bytes);
        LargeArray<std::uint8_t> block = MakeLargeArray<std::uint8_t>(bytes);
        ASSERT_NE(block, nullptr);
        if (bytes > 0) {
            EXPECT_EQ(block[bytes - 1], 0);
            block[bytes - 1] = 7;
        }
        for (std::size_t i = 0; i + 1 < bytes; i += 4093) {
            ASSERT_EQ(block[i], 0);
            block[i] = 1;
        }
    }
}

TEST(LargeBlockTest, ImpossibleSizesGiveNoBlock) {
    EXPECT_EQ(MakeLargeArray<float>(static_cast<std::size_t>(-1) / 2), nullptr);
#ifndef VELLUM_SANITIZED  // the sanitizer's allocator stops the program instead
    EXPECT_EQ(MakeLargeArray<std::uint8_t>(static_cast<std::size_t>(-1) - 4096), nullptr);
#endif
}

}  // namespace

}  // namespace vellum
