// TCipher_Blowfish: the known answers of tests/data/block/blowfish.vec, the
// self test, the common cipher rules and the key rules.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "crypto/blowfish.h"
#include "tests/crypto/block_cipher_checks.h"

namespace kv {
namespace {

std::vector<std::uint8_t> EncodeWithKey(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& data) {
    TCipher_Blowfish c;
    c.Init(key.data(), static_cast<int>(key.size()), nullptr);
    return test::EncodeBlocks(c, data);
}

TEST(Blowfish, KnownAnswers) { EXPECT_GE(test::CheckBlockVectorFile("block/blowfish.vec"), 37); }

TEST(Blowfish, SelfTest) {
    EXPECT_TRUE(TCipher_Blowfish::SelfTest());
    const std::uint8_t first[4] = {0x19, 0x71, 0xCA, 0xCD};
    EXPECT_EQ(std::memcmp(TCipher_Blowfish::TestVector(), first, 4), 0);
}

TEST(Blowfish, CommonRules) {
    test::CheckCommonCipherRules([] { return std::make_unique<TCipher_Blowfish>(); });
}

TEST(Blowfish, OneByteKeyRepeatsThroughTheWholeKey) {
    const auto data = test::PatternBytes(64, 1);
    const auto oneByte = EncodeWithKey({0x5A}, data);
    EXPECT_EQ(EncodeWithKey(std::vector<std::uint8_t>(4, 0x5A), data), oneByte);
    EXPECT_EQ(EncodeWithKey(std::vector<std::uint8_t>(56, 0x5A), data), oneByte);
    EXPECT_NE(EncodeWithKey({0x5B}, data), oneByte);
}

TEST(Blowfish, KeyBytesAreUsedCyclically) {
    // The key bytes are taken cyclically (also across word boundaries, 7 not
    // dividing 4): a 7-byte key equals itself repeated to 56 bytes.
    const auto data = test::PatternBytes(64, 2);
    const std::vector<std::uint8_t> key{1, 2, 3, 4, 5, 6, 7};
    std::vector<std::uint8_t> repeated;
    for (int i = 0; i < 8; ++i) repeated.insert(repeated.end(), key.begin(), key.end());
    ASSERT_EQ(repeated.size(), 56u);
    EXPECT_EQ(EncodeWithKey(repeated, data), EncodeWithKey(key, data));
}

TEST(Blowfish, EmptyKeyIsTheKeyOfZeroBytes) {
    const auto data = test::PatternBytes(64, 3);
    TCipher_Blowfish c;
    c.Init(nullptr, 0, nullptr);  // must not divide by zero
    EXPECT_TRUE(c.GetFlag(1));
    const auto empty = test::EncodeBlocks(c, data);
    EXPECT_EQ(empty, EncodeWithKey({0x00}, data));
    EXPECT_EQ(empty, EncodeWithKey(std::vector<std::uint8_t>(56, 0x00), data));
}

}  // namespace
}  // namespace kv
