// The cache of big decode buffers: what comes out, and how much it keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "payload/zeroed_blocks.h"

namespace kv {
namespace {

TEST(ZeroedBlocks, ComeOutZeroAndOfTheSizeAsked) {
    // A block of one size is not handed out for another, even when cached.
    { TZeroedBlock small = TakeZeroedBlock(4096); }
    for (std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{87368}, std::size_t{262160}}) {
        SCOPED_TRACE(size);
        TZeroedBlock block = TakeZeroedBlock(size);
        ASSERT_NE(block.get(), nullptr);
        EXPECT_EQ(block.get_deleter().Size, size);
        EXPECT_EQ(std::vector<std::uint8_t>(block.get(), block.get() + size), std::vector<std::uint8_t>(size, 0));
        std::memset(block.get(), 0, size);  // what a holder's wipe leaves
    }
    EXPECT_TRUE(CachedBlocksAreAllZero());
}

TEST(ZeroedBlocks, KeepNoMoreThanTheirShare) {
    std::vector<TZeroedBlock> held;
    for (int i = 0; i < 20; ++i) held.push_back(TakeZeroedBlock(262160));
    held.clear();  // 5 MiB released at once
    EXPECT_LE(CachedZeroedBytes(), kCachedBlockBytes);
    EXPECT_GT(CachedZeroedBytes(), 0u);
    // Kept blocks are handed out again before anything new is made.
    const std::size_t before = CachedZeroedBytes();
    TZeroedBlock again = TakeZeroedBlock(262160);
    EXPECT_EQ(CachedZeroedBytes(), before - 262160);
}

}  // namespace
}  // namespace kv
