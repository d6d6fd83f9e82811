// SPDX-License-Identifier: MIT
#include "core/common/huge_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vellum {

namespace {

constexpr std::uintptr_t kPage = kHugePageBytes;

TEST(HugePagesTest, AdviceCoversTheWholeHugePagesInsideTheBlock) {
    struct Case {
        std::uintptr_t start;
        std::size_t bytes;
        std::uintptr_t insideStart;
        std::size_t insideBytes;
    };
    const Case cases[] = {
        // Aligned at both ends: the block itself.
        {16 * kPage, 4 * kPage, 16 * kPage, 4 * kPage},
        // A page-aligned block from the system: both partial ends left out.
        {16 * kPage + 4096, 48'000'040, 17 * kPage, 21 * kPage},
        // Aligned start, ragged end.
        {16 * kPage, 5 * kPage + 3, 16 * kPage, 5 * kPage},
        // The smallest block advised, misaligned: one whole page inside.
        {16 * kPage + 1, kHugePagesFrom, 17 * kPage, kPage},
        // Too small: left alone even where a whole page lies inside.
        {16 * kPage, kHugePagesFrom - 1, 0, 0},
        {16 * kPage, 4096, 0, 0},
        {16 * kPage, 0, 0, 0},
        // Blocks that would run past the end of the address space.
        {UINTPTR_MAX - kPage, kHugePagesFrom, 0, 0},
        {UINTPTR_MAX - 10 * kPage + 1, 10 * kPage - 1, UINTPTR_MAX - 10 * kPage + 1, 9 * kPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.start << " + " << c.bytes);
        const AddressRange inside = HugePagesInside(c.start, c.bytes);
        EXPECT_EQ(inside.start, c.insideStart);
        EXPECT_EQ(inside.bytes, c.insideBytes);
    }
}

TEST(HugePagesTest, AdvisedBlocksKeepTheirBytes) {
    for (std::size_t bytes : {std::size_t{100}, kHugePagesFrom, std::size_t{9} << 20}) {
        std::vector<std::uint8_t> block(bytes, 5);
        AdviseHugePages(block.data(), block.size());
        EXPECT_EQ(block.front(), 5);
        EXPECT_EQ(block.back(), 5);
    }
}

}  // namespace

}  // namespace vellum
