// TCipher_Gost: the known answers of tests/data/block/gost.vec, the self
// test, the common cipher rules and the key rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/gost.h"
#include "tests/crypto/block_cipher_checks.h"
#include "tests/support/vector_file.h"

namespace kv {
namespace {

// A new cipher per call keeps the compared encodings independent. For an empty vector Init
// receives length 0 and a pointer that may be null.
std::vector<std::uint8_t> EncodeWithKey(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& data) {
    TCipher_Gost c;
    c.Init(key.data(), static_cast<int>(key.size()), nullptr);
    return test::EncodeBlocks(c, data);
}

// GOST R 34.11-94 built on TCipher_Gost, in the byte conventions of the
// reference code: 256-bit values are 32 bytes, least significant first. It
// exists only to check the cipher against the published digests of the hash
// with the test parameter set (the S-boxes the cipher is fixed to).
class GostR3411Check {
public:
    // Runs Step over the message in 32-byte blocks, then over the bit length and finally over the
    // sum of all blocks. An empty message skips the loop and takes just the last two steps. A
    // message of 50 bytes gives two blocks, the second with 18 message bytes and 14 zeros, so four
    // steps in all.
    static std::string Digest(const std::string& message) {
        std::uint8_t h[32] = {}, sum[32] = {}, length[32] = {}, block[32];
        std::size_t at = 0;
        for (; at < message.size(); at += 32) {
            // Clearing first pads a short last block with zeros; otherwise bytes of the previous
            // block would remain and enter both the hash and the sum.
            std::memset(block, 0, 32);
            std::memcpy(block, message.data() + at, std::min<std::size_t>(32, message.size() - at));
            Step(h, block);
            Add(sum, block);
        }
        // The length counts message bytes without the padding. For 50 bytes it is 400 bits, 0x190,
        // stored as 0x90, 0x01 and then zeros.
        const std::uint64_t bits = std::uint64_t(message.size()) * 8;
        for (int i = 0; i < 8; ++i) length[i] = std::uint8_t(bits >> (8 * i));
        // The order matters: each Step changes h, so swapping the length and the sum would give
        // another digest.
        Step(h, length);
        Step(h, sum);
        return test::BytesToHex(h, 32);
    }

private:
    // A(y4||y3||y2||y1) = (y1^y2)||y4||y3||y2, 64-bit words, y1 in bytes 0..7.
    static void A(std::uint8_t* y) {
        // The new top word needs the old y1 and y2, which the shift overwrites, so the result is
        // built in t and copied back.
        std::uint8_t t[32];
        std::memcpy(t, y + 8, 24);
        for (int i = 0; i < 8; ++i) t[24 + i] = std::uint8_t(y[i] ^ y[8 + i]);
        std::memcpy(y, t, 32);
    }
    // Transposes w, seen as 4 rows of 8 bytes, into 8 rows of 4. Byte 9 of w (i = 1, j = 1) lands
    // in k[5]. The two buffers must not overlap, because k is written while w is still being read.
    static void P(const std::uint8_t* w, std::uint8_t* k) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 8; ++j) k[i + 4 * j] = w[8 * i + j];
    }
    // psi: 16-bit words shift down by one; the new top word is
    // y1^y2^y3^y4^y13^y16.
    static void Psi(std::uint8_t* y) {
        std::uint8_t top[2];
        // Byte offsets 0, 2, 4, 6, 24 and 30 are words 1, 2, 3, 4, 13 and 16. They are read before
        // the move below overwrites them.
        for (int b = 0; b < 2; ++b) top[b] = std::uint8_t(y[b] ^ y[2 + b] ^ y[4 + b] ^ y[6 + b] ^ y[24 + b] ^ y[30 + b]);
        std::memmove(y, y + 2, 30);
        y[30] = top[0];
        y[31] = top[1];
    }
    // Adds modulo 2^256, starting at the least significant byte; the carry out of byte 31 is
    // dropped. For example, 0xff + 0x01 stores 0x00 and carries 1 into the next byte.
    static void Add(std::uint8_t* sum, const std::uint8_t* m) {
        unsigned carry = 0;
        for (int i = 0; i < 32; ++i) {
            carry += unsigned(sum[i]) + m[i];
            sum[i] = std::uint8_t(carry);
            carry >>= 8;
        }
    }
    // Replaces h by the compression of h and m. Four keys are derived from both, each encrypts one
    // 8-byte quarter of h into s, and the Psi rounds then mix s with m and the old h.
    static void Step(std::uint8_t* h, const std::uint8_t* m) {
        static const std::uint8_t kC3[32] = {0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0xff, 0x00, 0xff,
                                             0x00, 0xff, 0x00, 0xff, 0x00, 0x00, 0xff, 0xff, 0x00, 0xff, 0x00,
                                             0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0xff, 0xff, 0x00, 0xff};
        std::uint8_t u[32], v[32], w[32], key[32], s[32];
        // A changes its argument in place, so u and v are working copies; the original h and m are
        // needed again for the encryption and the final mixing.
        std::memcpy(u, h, 32);
        std::memcpy(v, m, 32);
        const std::uint8_t zeroIv[8] = {};
        for (int n = 0; n < 4; ++n) {
            // The first key uses h and m as they are. Each later key advances u by one A and v by
            // two. Only the third key has a nonzero constant, so the XOR with kC3 happens just for
            // n == 2.
            if (n > 0) {
                A(u);
                if (n == 2)
                    for (int i = 0; i < 32; ++i) u[i] ^= kC3[i];
                A(v);
                A(v);
            }
            for (int i = 0; i < 32; ++i) w[i] = std::uint8_t(u[i] ^ v[i]);
            P(w, key);
            // Each quarter has its own key and a new cipher object, so nothing carries over from
            // the quarter before.
            TCipher_Gost c;
            c.Init(key, 32, zeroIv);
            std::memcpy(s + 8 * n, h + 8 * n, 8);
            c.Encode(s + 8 * n);
        }
        // Psi is applied 12 times, once more after m is mixed in, and 61 times after h is mixed
        // in. h is overwritten only at the end because the second XOR needs its old value.
        for (int i = 0; i < 12; ++i) Psi(s);
        for (int i = 0; i < 32; ++i) s[i] ^= m[i];
        Psi(s);
        for (int i = 0; i < 32; ++i) s[i] ^= h[i];
        for (int i = 0; i < 61; ++i) Psi(s);
        std::memcpy(h, s, 32);
    }
};

TEST(Gost, KnownAnswers) { EXPECT_GE(test::CheckBlockVectorFile("block/gost.vec"), 6); }

TEST(Gost, SelfTest) { EXPECT_TRUE(TCipher_Gost::SelfTest()); }

TEST(Gost, CommonRules) {
    test::CheckCommonCipherRules([] { return std::make_unique<TCipher_Gost>(); });
}

TEST(Gost, ShortKeyIsZeroExtended) {
    const auto data = test::PatternBytes(64, 12);
    for (std::size_t n : {0u, 1u, 5u, 12u, 31u}) {
        auto key = test::PatternBytes(n, 13);
        const auto shortKey = EncodeWithKey(key, data);
        // Appends 32 - n zero bytes, so n = 31 adds a single one and n = 0 makes the whole key
        // zeros.
        key.resize(32, 0);
        EXPECT_EQ(shortKey, EncodeWithKey(key, data)) << n << " key bytes";
    }
}

TEST(Gost, OverlongKeyIsCutOrRefusedWithTheFixedMessage) {
    const auto data = test::PatternBytes(64, 14);
    const auto key = test::PatternBytes(33, 15);
    // This comparison needs CheckCipherKeySize to be off, since Init would otherwise refuse the 33
    // bytes instead of using the first 32.
    EXPECT_EQ(EncodeWithKey(key, data), EncodeWithKey({key.begin(), key.begin() + 32}, data));
    const bool saved = CheckCipherKeySize;
    CheckCipherKeySize = true;
    TCipher_Gost c;
    try {
        c.Init(key.data(), 33, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const ECipherException& e) {
        EXPECT_EQ(e.ErrorCode, 2);
        EXPECT_EQ(e.Message(), "Length from Encryptionkey is invalid.\r\nKeysize for TCipher_Gost must be to 0-32 bytes");
    }
    // The flag is global, so the earlier value is put back for whatever runs next.
    CheckCipherKeySize = saved;
    EXPECT_FALSE(c.GetFlag(1));
}

TEST(Gost, DecodeInvertsEncodeForEveryKeyWordPosition) {
    // One key word at a time, so that a key word used in the wrong place by
    // Decode shows up.
    for (int w = 0; w < 8; ++w) {
        std::vector<std::uint8_t> key(32, 0);
        // Marks the first and last byte of word w, for example bytes 8 and 11 for w = 2; the other
        // seven words stay zero.
        key[static_cast<std::size_t>(4 * w)] = 0xA5;
        key[static_cast<std::size_t>(4 * w + 3)] = 0x3C;
        TCipher_Gost c;
        c.Init(key.data(), 32, nullptr);
        const auto data = test::PatternBytes(8, 16 + static_cast<std::uint32_t>(w));
        auto work = data;
        c.Encode(work.data());
        // Without this check, an Encode and Decode that both did nothing would pass the round
        // trip.
        EXPECT_NE(work, data);
        c.Decode(work.data());
        EXPECT_EQ(work, data) << "key word " << w;
    }
}

TEST(Gost, HashOfTheStandardTestParameterSet) {
    // Published GOST R 34.11-94 digests with the test parameter set; every
    // digest runs the cipher with 4 * (blocks + 2) different keys.
    struct Case {
        const char* message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "ce85b99cc46752fffee35cab9a7b0278abb4c2d2055cff685af4912c49490f8d"},
        {"a", "d42c539e367c66e9c88a801f6649349c21871b4344c6a573f849fdce62f314dd"},
        {"abc", "f3134348c44fb1b2a277729e2285ebb5cb5e0f29c975bc753b70497c06a4d51d"},
        {"message digest", "ad4434ecb18f2c99b60cbe59ec3d2469582b65273f48de72db2fde16a4889a4d"},
        {"This is message, length=32 bytes", "b1c466d37519b82e8319819ff32595e047a28cb6f83eff1c6916a815a637fffa"},
        {"Suppose the original message has length = 50 bytes",
         "471aba57a60a770d3a76130635c1fbea4ef14de51f78b4ae57dd893b62f55208"},
    };
    for (const Case& c : cases) EXPECT_EQ(GostR3411Check::Digest(c.message), c.digest) << '"' << c.message << '"';
}

}  // namespace
}  // namespace kv
