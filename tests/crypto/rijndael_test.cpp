// TCipher_Rijndael: the known answers of tests/data/block/rijndael.vec (with
// the AES instructions where the CPU has them, and with the portable code),
// the self test, the common cipher rules and the key rules.
#include <gtest/gtest.h>

#include <vector>

#include "crypto/rijndael.h"
#include "tests/crypto/block_cipher_checks.h"

namespace kv {
namespace {

void UsePortable(TCipher& c) { static_cast<TCipher_Rijndael&>(c).ForcePortable(true); }

std::vector<std::uint8_t> EncodeWithKey(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& data) {
    TCipher_Rijndael c;
    c.Init(key.data(), static_cast<int>(key.size()), nullptr);
    return test::EncodeBlocks(c, data);
}

TEST(Rijndael, KnownAnswers) { EXPECT_GE(test::CheckBlockVectorFile("block/rijndael.vec"), 9); }

TEST(Rijndael, KnownAnswersPortable) { EXPECT_GE(test::CheckBlockVectorFile("block/rijndael.vec", UsePortable), 9); }

TEST(Rijndael, SelfTest) {
    EXPECT_TRUE(TCipher_Rijndael::SelfTest());
    // The self test of the portable code: the same procedure by hand.
    TCipher_Rijndael c;
    c.ForcePortable(true);
    EXPECT_FALSE(c.UsesHardware());
    EXPECT_TRUE(RunCipherSelfTest(c, TCipher_Rijndael::TestVector()));
}

TEST(Rijndael, CommonRules) {
    test::CheckCommonCipherRules([] { return std::make_unique<TCipher_Rijndael>(); });
    test::CheckCommonCipherRules([] {
        auto c = std::make_unique<TCipher_Rijndael>();
        c->ForcePortable(true);
        return c;
    });
}

TEST(Rijndael, RoundsFollowTheKeySize) {
    const auto key = test::PatternBytes(32, 20);
    for (int n = 0; n <= 32; ++n) {
        TCipher_Rijndael c;
        c.Init(key.data(), n, nullptr);
        EXPECT_EQ(c.Rounds, n <= 16 ? 10 : n <= 24 ? 12 : 14) << n << " key bytes";
    }
}

TEST(Rijndael, ShortKeysAreZeroExtendedWithinTheirRoundClass) {
    const auto data = test::PatternBytes(160, 21);
    for (std::size_t n : {0u, 1u, 15u, 17u, 20u, 23u, 25u, 31u}) {
        auto key = test::PatternBytes(n, 22);
        const auto shortKey = EncodeWithKey(key, data);
        key.resize(n <= 16 ? 16 : n <= 24 ? 24 : 32, 0);
        EXPECT_EQ(shortKey, EncodeWithKey(key, data)) << n << " key bytes";
    }
    // A 20-byte key is AES-192 (12 rounds) with four zero bytes, not AES-256.
    auto key20 = test::PatternBytes(20, 23);
    const auto twenty = EncodeWithKey(key20, data);
    key20.resize(32, 0);
    EXPECT_NE(twenty, EncodeWithKey(key20, data));
}

}  // namespace
}  // namespace kv
