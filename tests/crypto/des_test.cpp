// TCipher_1DES and TCipher_3DES: the known answers of
// tests/data/block/des.vec, the self tests, the common cipher rules and the
// key rules.
#include <gtest/gtest.h>

#include <vector>

#include "crypto/des.h"
#include "tests/crypto/block_cipher_checks.h"

namespace kv {
namespace {

// Each call builds a new cipher, so no state from one encoding reaches the next. The key length is
// taken from the vector, which lets a test pass Init fewer bytes than KeySize.
template <class C>
std::vector<std::uint8_t> EncodeWithKey(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& data) {
    C c;
    c.Init(key.data(), static_cast<int>(key.size()), nullptr);
    return test::EncodeBlocks(c, data);
}

std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Des, KnownAnswers) { EXPECT_GE(test::CheckBlockVectorFile("block/des.vec"), 8); }

TEST(Des, SelfTests) {
    EXPECT_TRUE(TCipher_1DES::SelfTest());
    EXPECT_TRUE(TCipher_3DES::SelfTest());
}

TEST(Des, CommonRules) {
    test::CheckCommonCipherRules([] { return std::make_unique<TCipher_1DES>(); });
    test::CheckCommonCipherRules([] { return std::make_unique<TCipher_3DES>(); });
}

TEST(Des, TripleDesIsNamedAndSizedAsItself) {
    TCipher_3DES c;
    EXPECT_STREQ(c.ClassName(), "TCipher_3DES");
    EXPECT_EQ(c.BlockSize(), 8);
    EXPECT_EQ(c.KeySize(), 24);
    // 768 is three times the 256 bytes of single DES, just as 24 key bytes are three times 8.
    EXPECT_EQ(c.UserSize(), 768);
    TCipher_1DES d;
    EXPECT_EQ(d.KeySize(), 8);
    EXPECT_EQ(d.UserSize(), 256);
}

TEST(Des, SixteenByteKeyGivesZeroThirdKeyNotTheFirst) {
    const auto data = test::PatternBytes(64, 4);
    const auto k1 = test::PatternBytes(8, 5);
    const auto k2 = test::PatternBytes(8, 6);
    const std::vector<std::uint8_t> zero(8, 0);
    // The 16 bytes fill the first two 8-byte keys and the third stays zero. Two-key triple DES
    // would repeat k1 as the third key; the last check rules that out.
    const auto sixteen = EncodeWithKey<TCipher_3DES>(Concat({k1, k2}), data);
    EXPECT_EQ(sixteen, EncodeWithKey<TCipher_3DES>(Concat({k1, k2, zero}), data));
    EXPECT_NE(sixteen, EncodeWithKey<TCipher_3DES>(Concat({k1, k2, k1}), data));
}

TEST(Des, ParityBitsAreIgnored) {
    const auto data = test::PatternBytes(64, 7);
    auto key = test::PatternBytes(24, 8);
    auto flipped = key;
    // DES ignores the lowest bit of each key byte. The XOR flips only that bit, for example 0x31
    // to 0x30.
    for (auto& byte : flipped) byte ^= 0x01;
    EXPECT_EQ(EncodeWithKey<TCipher_3DES>(key, data), EncodeWithKey<TCipher_3DES>(flipped, data));
    key.resize(8);
    flipped.resize(8);
    EXPECT_EQ(EncodeWithKey<TCipher_1DES>(key, data), EncodeWithKey<TCipher_1DES>(flipped, data));
}

TEST(Des, EqualThirdsMakeTripleDesSingleDes) {
    const auto data = test::PatternBytes(64, 9);
    const auto k = test::PatternBytes(8, 10);
    // Triple DES encrypts, decrypts and encrypts again. With equal keys the first two passes
    // cancel, leaving one single DES encryption.
    EXPECT_EQ(EncodeWithKey<TCipher_3DES>(Concat({k, k, k}), data), EncodeWithKey<TCipher_1DES>(k, data));
}

TEST(Des, ShortKeysAreZeroFilled) {
    const auto data = test::PatternBytes(64, 11);
    const std::vector<std::uint8_t> key{0x31, 0x32, 0x33};
    // Three key bytes need 5 zeros to reach 8, and 21 to reach 24, so in triple DES the second and
    // third keys are entirely zero.
    EXPECT_EQ(EncodeWithKey<TCipher_1DES>(key, data), EncodeWithKey<TCipher_1DES>(Concat({key, std::vector<std::uint8_t>(5, 0)}), data));
    EXPECT_EQ(EncodeWithKey<TCipher_3DES>(key, data), EncodeWithKey<TCipher_3DES>(Concat({key, std::vector<std::uint8_t>(21, 0)}), data));
}

}  // namespace
}  // namespace kv
