// The wipes of secret material: what is left in the buffer afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/wipe_memory.h"

namespace kv {
namespace {

TEST(WipeMemory, EndsWithZerosAndLeavesNullAlone) {
    std::vector<unsigned char> block(64, 0x42);
    WipeMemory(block.data(), block.size(), 3);
    EXPECT_EQ(block, std::vector<unsigned char>(64, 0));
    WipeMemory(nullptr, 64, 3);  // no crash
}

// Exactly the bytes asked for, at any alignment and length, and no more.
TEST(SecureFill, FillsExactlyTheBytesAsked) {
    for (std::size_t offset : {0, 1, 7}) {
        for (std::size_t size : {0, 1, 15, 16, 33, 4096, 70001}) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << " size " << size);
            std::vector<unsigned char> block(size + 16, 0x42);
            SecureFill(block.data() + offset, 0xA5, size);
            for (std::size_t i = 0; i < block.size(); ++i) {
                const bool inside = i >= offset && i < offset + size;
                ASSERT_EQ(block[i], inside ? 0xA5 : 0x42) << "byte " << i;
            }
        }
    }
}

// The whole buffer is overwritten, also the bytes past a shorter text that
// replaced a longer one.
TEST(WipeString, OverwritesTheWholeBufferAndKeepsIt) {
    std::string text = "an old passphrase, long enough to live on the heap";
    const std::size_t capacity = text.capacity();
    text = "short";
    const char* buffer = text.data();
    WipeString(text);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(text.data(), buffer);
    EXPECT_EQ(text.capacity(), capacity);
    const std::string left(buffer, capacity);
    EXPECT_EQ(left.find("short"), std::string::npos);
    EXPECT_EQ(left.find("passphrase"), std::string::npos);
}

}  // namespace
}  // namespace kv
