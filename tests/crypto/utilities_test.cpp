/*
 * Checks the small helpers that the ciphers and the key code build on against results worked out
 * by hand or by a second calculation: XOR, byte order, rotation, names, wiping and random numbers.
 * The tests share no state. Those for TRandom_LFSR seed a generator of their own, so their draws
 * repeat from run to run when the seed is fixed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "base/wipe_memory.h"
#include "crypto/byte_order.h"
#include "crypto/library_utils.h"
#include "crypto/random.h"

namespace kv {
namespace {

// The separate buffer is filled first, because the second call overwrites a. The first byte is
// 0x01 ^ 0xF0 = 0xF1.
TEST(LibraryUtils, XorInPlaceEqualsXorIntoSeparateBuffer) {
    std::uint8_t a[5] = {1, 2, 3, 4, 5}, b[5] = {0xF0, 0x0F, 0xFF, 0, 0x55}, d[5];
    XORBuffers(a, b, 5, d);
    XORBuffers(a, b, 5, a);
    EXPECT_EQ(0, std::memcmp(a, d, 5));
    EXPECT_EQ(d[0], 0xF1);
}

TEST(LibraryUtils, ShortClassNameAndSwaps) {
    EXPECT_EQ(GetShortClassName("THash_Tiger"), "Tiger");
    EXPECT_EQ(GetShortClassName("TCipher_3DES"), "3DES");
    EXPECT_EQ(GetShortClassName("Plain"), "Plain");
    EXPECT_EQ(SwapInteger(0x11223344u), 0x44332211u);
    std::uint8_t words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    SwapIntegerBuffer(words, words, 2);
    const std::uint8_t swapped[8] = {4, 3, 2, 1, 8, 7, 6, 5};
    EXPECT_EQ(0, std::memcmp(words, swapped, 8));
    // Both end bits are set, so a plain shift would lose one: rotating left gives 2 plus the
    // wrapped 1, which is 3.
    EXPECT_EQ(Rotl32(0x80000001u, 1), 0x00000003u);
    EXPECT_EQ(Rotr32(0x80000001u, 1), 0xC0000000u);
    EXPECT_NE(MemCompare("abc", "abd", 3), 0);
    EXPECT_EQ(MemCompare("abc", "abd", 2), 0);
}

TEST(WipeMemory, ZeroesTheBlockAndIgnoresNull) {
    std::vector<std::uint8_t> secret(300, 0x42);
    for (int passes : {0, 2, 25}) {
        WipeMemory(secret.data(), secret.size(), passes);
        for (auto b : secret) ASSERT_EQ(b, 0);
        // Refills the block, so that the next pass count cannot succeed on zeros left by the one
        // before.
        secret.assign(300, 0x42);
    }
    WipeMemory(nullptr, 10, 3);
}

TEST(Random, ScramblerFollowsItsRecurrence) {
    std::uint8_t buf[3] = {0x00, 0x10, 0xFF};
    std::uint32_t seed = 12345;
    std::uint32_t expected = seed;
    std::uint8_t out[3];
    // The expected bytes are worked out first, since the call below overwrites buf. The product
    // wraps at 32 bits, and each output byte is the top byte of the new state.
    for (int i = 0; i < 3; ++i) {
        expected = (expected ^ buf[i]) * 134775813u + 1u;
        out[i] = static_cast<std::uint8_t>(expected >> 24);
    }
    EXPECT_EQ(RndXORBuffer(seed, buf, 3), expected);
    EXPECT_EQ(0, std::memcmp(buf, out, 3));
}

TEST(Random, MyIntStaysInRangeAndSpreads) {
    TRandom_LFSR rnd;
    rnd.Seed(nullptr, -1);
    const int producedBefore = rnd.Produced;
    EXPECT_EQ(rnd.MyInt(0), 0);
    EXPECT_EQ(rnd.MyInt(-5), 0);
    EXPECT_EQ(rnd.Produced, producedBefore);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int v = rnd.MyInt(998000);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 998000);
        seen.insert(v);
    }
    // About 12 repeats are to be expected in 5000 draws from 998000 values, so the bound leaves
    // ample room.
    EXPECT_GT(seen.size(), 4900u);
}

TEST(Random, SameSeedSameSequenceDifferentSeedDifferentSequence) {
    auto draw = [](const char* seed) {
        TRandom_LFSR rnd;
        rnd.Seed(seed, static_cast<int>(std::strlen(seed)));
        std::vector<int> v;
        for (int i = 0; i < 8; ++i) v.push_back(rnd.MyInt(1 << 30));
        return v;
    };
    EXPECT_EQ(draw("alpha"), draw("alpha"));
    EXPECT_NE(draw("alpha"), draw("alphb"));
}

TEST(Random, RegisterNeverGetsStuck) {
    // A zero register would be a fixed point of the feedback; seeding always
    // scrambles, and the output keeps changing over a long run.
    TRandom_LFSR rnd;
    rnd.Seed(nullptr, 0);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(rnd.MyInt(1000000));
    EXPECT_GT(seen.size(), 1900u);
}

}  // namespace
}  // namespace kv
