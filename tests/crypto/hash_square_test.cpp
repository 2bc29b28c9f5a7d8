// The buffering rules of the Square-cipher hash, checked against its
// compression function: which bytes are fed forward, and how many final
// blocks Done compresses. (The compression function itself is pinned by the
// known-answer vectors in hash/square.vec.)
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/byte_order.h"
#include "crypto/library_utils.h"
#include "crypto/square_hash.h"
#include "tests/support/vector_file.h"

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;
const std::uint8_t kZeros[16] = {};

// The chaining value, stepped by hand through the documented construction.
struct Chain {
    std::uint32_t w[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

    void Block(const std::uint8_t* block, const std::uint8_t* feedForward) {
        THash_Square::Compress(w, block, feedForward);
    }
    // Done with the `p` bytes at `tail` left over after `count` bytes in all.
    void Finish(const std::uint8_t* tail, std::size_t p, std::uint32_t count) {
        std::uint8_t last[16] = {};
        if (p > 0) std::memcpy(last, tail, p);  // `tail` may be null when nothing is left
        last[p] = 0x80;
        if (p >= 8) {  // the bit count no longer fits: it gets a block of its own
            Block(last, last);
            std::memset(last, 0, sizeof last);
        }
        StoreLE32(last + 8, count * 8);
        Block(last, last);
    }
    std::string Hex() const {
        std::uint8_t out[16];
        for (int j = 0; j < 4; ++j) StoreLE32(out + 4 * j, w[j]);
        return test::BytesToHex(out, sizeof out);
    }
};

std::string HashOf(const Bytes& data, const std::vector<int>& calls) {
    THash_Square h;
    h.Init();
    int at = 0;
    for (int size : calls) {
        h.Calc(data.data() + at, size);
        at += size;
    }
    h.Done();
    return test::BytesToHex(h.DigestKey(), 16);
}

Bytes Sample(std::size_t size) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = GetTestVector()[i % kTestVectorSize] ^ std::uint8_t(i / 32);
    return b;
}

// In one call the block is compressed from the caller's data with the
// still-zero Buffer fed forward; split 7 + 9 it is compressed from Buffer and
// its own first four bytes are fed forward.
TEST(HashSquare, SplitInsideABlockFeedsForwardTheBlockItself) {
    const Bytes data = Sample(16);
    Chain direct;
    direct.Block(data.data(), kZeros);
    direct.Finish(nullptr, 0, 16);
    Chain buffered;
    buffered.Block(data.data(), data.data());
    buffered.Finish(nullptr, 0, 16);

    EXPECT_EQ(HashOf(data, {16}), direct.Hex());
    EXPECT_EQ(HashOf(data, {7, 9}), buffered.Hex());
    EXPECT_NE(HashOf(data, {16}), HashOf(data, {7, 9}));
}

// A whole block taken from the caller's data feeds forward whatever Buffer
// still holds from earlier calls: here the first bytes of the block just
// compressed from Buffer.
TEST(HashSquare, DirectBlockFeedsForwardStaleBuffer) {
    const Bytes data = Sample(36);
    Chain expected;
    expected.Block(data.data(), data.data());
    expected.Block(data.data() + 16, data.data());
    expected.Finish(data.data() + 32, 4, 36);
    EXPECT_EQ(HashOf(data, {4, 32}), expected.Hex());
}

// 0 to 7 bytes left at Done: one final block; 8 to 15: two.
TEST(HashSquare, DoneCompressesTwoBlocksWhenEightOrMoreBytesAreLeft) {
    for (std::size_t size : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 23u, 24u, 31u, 40u}) {
        SCOPED_TRACE(size);
        const Bytes data = Sample(size);
        Chain expected;
        std::size_t at = 0;
        for (; at + 16 <= size; at += 16) expected.Block(data.data() + at, kZeros);
        expected.Finish(data.data() + at, size - at, static_cast<std::uint32_t>(size));
        EXPECT_EQ(HashOf(data, {static_cast<int>(size)}), expected.Hex());
    }
}

}  // namespace
}  // namespace kv
