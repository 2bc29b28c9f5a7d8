// The cipher base class driven by a small invertible toy block function, so
// that mode, tail, feedback and chain rules are checked independently of the
// real ciphers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "crypto/cipher.h"
#include "crypto/sha1.h"

namespace kv {
namespace {

// A cipher with 8-byte blocks and a 16-byte key, small enough to check by hand. The key serves
// unchanged as the schedule: bytes 0 to 7 are XORed in, bytes 8 to 15 are added. live counts the
// existing objects, so the chain tests can tell what a delete released.
class TCipher_Toy : public TCipher {
public:
    static constexpr TCipherContext Context{8, 16, 16};
    explicit TCipher_Toy(TProtection* protection = nullptr) : TCipher(Context, protection) { ++live; }
    ~TCipher_Toy() override { --live; }
    const char* ClassName() const override { return "TCipher_Toy"; }
    // The key has to be in UserData before InitEnd, because without an IV the starting vector is
    // the all-ones block encoded with that key.
    void Init(const void* key, int size, const void* iv) override {
        InitBegin(size);
        std::memcpy(UserData, key, static_cast<std::size_t>(size));
        InitEnd(iv);
    }
    // Byte-wise keyed substitution followed by a rotation of the block: the
    // rotation makes bytes depend on their neighbours' positions.
    void Encode(std::uint8_t* b) override {
        std::uint8_t t[8];
        // With kKey, a first byte of 0x10 becomes 0x10 ^ 1 = 0x11, rotated left by 3 it is 0x88,
        // and adding 9 gives 0x91, stored at index 3. The result is collected in t because b is
        // still being read while bytes move to other positions.
        for (int i = 0; i < 8; ++i) t[(i + 3) % 8] = std::uint8_t(Rot(std::uint8_t(b[i] ^ UserData[i]), 3) + UserData[8 + i]);
        std::memcpy(b, t, 8);
    }
    // Undoes the steps of Encode in reverse order. Rotating left by 5 after a rotation by 3 is a
    // full turn of 8 bits, so 0x91 at index 3 gives 0x91 - 9 = 0x88, then 0x11, then 0x10 at index
    // 0.
    void Decode(std::uint8_t* b) override {
        std::uint8_t t[8];
        for (int i = 0; i < 8; ++i) t[i] = std::uint8_t(Rot(std::uint8_t(b[(i + 3) % 8] - UserData[8 + i]), 5) ^ UserData[i]);
        std::memcpy(b, t, 8);
    }
    const std::uint8_t* UserBytes() const { return UserData; }
    static int live;

private:
    static std::uint8_t Rot(std::uint8_t v, int s) { return std::uint8_t((v << s) | (v >> (8 - s))); }
};
int TCipher_Toy::live = 0;

const std::uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const std::uint8_t kIV[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};

// Sums wrap modulo 256. With seed 7, index 0 gives 7 and index 8 gives 7 + 248 + 1 = 256, stored
// as 0.
std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t seed = 7) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = std::uint8_t(seed + i * 31 + (i >> 3));
    return v;
}

TEST(CipherFramework, UninitialisedCipherRaisesCode3AndChangesNothing) {
    TCipher_Toy c;
    auto data = Pattern(16);
    const auto before = data;
    for (auto call : {0, 1, 2}) {
        try {
            if (call == 0) c.EncodeBuffer(data.data(), data.data(), 16);
            if (call == 1) c.DecodeBuffer(data.data(), data.data(), 16);
            if (call == 2) c.MyCodeInit(paDecode);
            FAIL() << "no exception for call " << call;
        } catch (const ECipherException& e) {
            EXPECT_EQ(e.ErrorCode, 3);
            EXPECT_EQ(e.Message(), "TCipher_Toy is not initialized call Init() or InitKey() before.");
        }
    }
    EXPECT_EQ(data, before);
}

TEST(CipherFramework, OverlongKeyIsCutOrRaisesCode2) {
    std::uint8_t longKey[17];
    std::memcpy(longKey, kKey, 16);
    longKey[16] = 0xEE;
    TCipher_Toy exact, cut;
    exact.Init(kKey, 16, kIV);
    cut.Init(longKey, 17, kIV);
    EXPECT_EQ(0, std::memcmp(exact.UserBytes(), cut.UserBytes(), 16));

    CheckCipherKeySize = true;
    TCipher_Toy strict;
    try {
        strict.Init(longKey, 17, kIV);
        FAIL() << "no exception";
    } catch (const ECipherException& e) {
        EXPECT_EQ(e.ErrorCode, 2);
        EXPECT_EQ(e.Message(), "Length from Encryptionkey is invalid.\r\nKeysize for TCipher_Toy must be to 0-16 bytes");
    }
    CheckCipherKeySize = false;
    EXPECT_FALSE(strict.GetFlag(1));
}

TEST(CipherFramework, ProtectLeavesAllOnesVectorsAndZeroSchedule) {
    TCipher_Toy c;
    c.Init(kKey, 16, kIV);
    c.Protect();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c.GetVector()[i], 0xFF);
        EXPECT_EQ(c.GetFeedback()[i], 0xFF);
        EXPECT_EQ(c.GetBuffer()[i], 0x00);
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c.UserBytes()[i], 0);
    EXPECT_EQ(c.Flags, 0u);
}

// A password key: the password's SHA-1 digest cut to KeySize (16 of its 20
// bytes here), installed as Init would, with bit 0 of Flags telling so.
TEST(CipherFramework, InitKeyInstallsTheCutDigestOfThePassword) {
    const std::string password = "correct horse";
    THash_SHA1 hash;
    hash.Init();
    hash.Calc(password.data(), static_cast<int>(password.size()));
    hash.Done();
    // The null case matters because the vector then comes from the key, so it too must match when
    // the digest is installed as the key.
    for (const std::uint8_t* iv : {static_cast<const std::uint8_t*>(kIV), static_cast<const std::uint8_t*>(nullptr)}) {
        TCipher_Toy byPassword;
        byPassword.InitKey(password, iv);
        TCipher_Toy byKey;
        byKey.Init(hash.DigestKey(), 16, iv);
        EXPECT_EQ(0, std::memcmp(byPassword.UserBytes(), byKey.UserBytes(), 16));
        EXPECT_EQ(0, std::memcmp(byPassword.GetVector(), byKey.GetVector(), 8));
        EXPECT_EQ(0, std::memcmp(byPassword.GetFeedback(), byKey.GetVector(), 8));  // Done after the digest's coding
        EXPECT_TRUE(byPassword.GetFlag(0));
        EXPECT_TRUE(byPassword.GetFlag(1));
        EXPECT_FALSE(byKey.GetFlag(0));
        // A second password replaces the first key.
        byPassword.InitKey("another", iv);
        EXPECT_NE(0, std::memcmp(byPassword.UserBytes(), byKey.UserBytes(), 16));
    }
}

TEST(CipherFramework, MissingIvMeansEncryptedAllOnesBlock) {
    TCipher_Toy c;
    c.Init(kKey, 16, nullptr);
    // The expected vector is built with the cipher's own Encode. For kKey, byte 3 comes from 0xFF
    // ^ 1 = 0xFE, rotated to 0xF7, plus 9, which wraps to 0.
    std::uint8_t expected[8];
    std::memset(expected, 0xFF, 8);
    c.Encode(expected);
    EXPECT_EQ(0, std::memcmp(c.GetVector(), expected, 8));
    EXPECT_EQ(0, std::memcmp(c.GetFeedback(), expected, 8));
}

// Below 8 bytes there is no whole block to decode, so the block function only supplies a key
// stream, k = E(IV). For r = 5 the data is XORed with k[0] to k[4], while Feedback becomes all
// eight bytes of IV ^ k. Both modes behave alike here.
TEST(CipherFramework, ShortMessageIsXoredWithEncryptedFeedback) {
    for (TCipherMode mode : {cmCBC, cmCTS}) {
        for (int r = 1; r < 8; ++r) {
            TCipher_Toy c;
            c.Mode = mode;
            c.Init(kKey, 16, kIV);
            std::uint8_t k[8];
            std::memcpy(k, kIV, 8);
            c.Encode(k);
            auto data = Pattern(static_cast<std::size_t>(r));
            const auto plain = data;
            c.MyCodeInit(paDecode);
            c.MyCodeBuf(data.data(), r, paDecode);
            for (int i = 0; i < r; ++i) EXPECT_EQ(data[i], plain[i] ^ k[i]) << "mode " << int(mode) << " r " << r;
            for (int i = 0; i < 8; ++i) EXPECT_EQ(c.GetFeedback()[i], kIV[i] ^ k[i]);
        }
    }
}

// The 29 bytes are three blocks and a tail of 5. reference codes single blocks only and so needs
// no mode; the chaining value is kept by hand in f.
TEST(CipherFramework, CbcDecodingFollowsTheChainingDefinition) {
    TCipher_Toy reference, c;
    reference.Init(kKey, 16, kIV);
    c.Mode = cmCBC;
    c.Init(kKey, 16, kIV);
    const auto cipherText = Pattern(29);
    auto out = cipherText;
    c.DecodeBuffer(out.data(), out.data(), 29);
    std::uint8_t f[8];
    std::memcpy(f, kIV, 8);
    for (int blk = 0; blk < 3; ++blk) {
        std::uint8_t p[8];
        std::memcpy(p, cipherText.data() + 8 * blk, 8);
        reference.Decode(p);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(out[8 * blk + i], p[i] ^ f[i]);
        // Reads from cipherText because out was decoded in place. After the third block, f holds
        // the value whose encryption masks the tail.
        std::memcpy(f, cipherText.data() + 8 * blk, 8);
    }
    std::uint8_t k[8];
    std::memcpy(k, f, 8);
    reference.Encode(k);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[24 + i], cipherText[24 + i] ^ k[i]);
}

TEST(CipherFramework, EncodeThenDecodeRestoresAnyLength) {
    for (TCipherMode mode : {cmCBC, cmCTS}) {
        for (int n = 0; n <= 41; ++n) {
            TCipher_Toy c;
            c.Mode = mode;
            c.Init(kKey, 16, kIV);
            const auto plain = Pattern(static_cast<std::size_t>(n), 3);
            std::vector<std::uint8_t> enc(plain.size()), dec(plain.size());
            c.EncodeBuffer(plain.data(), enc.data(), n);
            c.Done();
            c.DecodeBuffer(enc.data(), dec.data(), n);
            EXPECT_EQ(dec, plain) << "mode " << int(mode) << " length " << n;
            // Shorter outputs are left out: an empty one equals its input, and a few bytes could
            // match by chance where the key stream is zero.
            if (n >= 8) {
                EXPECT_NE(enc, plain);
            }
        }
    }
}

TEST(CipherFramework, WholeBlockCallsEqualOneCallButASplitInsideABlockDoesNot) {
    for (TCipherMode mode : {cmCBC, cmCTS}) {
        const auto data = Pattern(99);
        // Starts a new cipher from kIV each time and runs the pieces without Done, so the results
        // can differ only through the way the 99 bytes are split.
        auto decodeInPieces = [&](const std::vector<int>& pieces) {
            TCipher_Toy c;
            c.Mode = mode;
            c.Init(kKey, 16, kIV);
            auto buf = data;
            int at = 0;
            for (int p : pieces) {
                c.DecodeBuffer(buf.data() + at, buf.data() + at, p);
                at += p;
            }
            return buf;
        };
        const auto whole = decodeInPieces({99});
        EXPECT_EQ(decodeInPieces({16, 32, 48, 3}), whole);
        EXPECT_EQ(decodeInPieces({8, 8, 80, 3}), whole);
        // The leading 5 bytes count as a short message: they are XORed with E(IV) instead of being
        // decoded within a block. The other 94 then start from a different feedback and different
        // block boundaries.
        EXPECT_NE(decodeInPieces({5, 94}), whole);
    }
}

TEST(CipherFramework, InPlaceEqualsOutOfPlace) {
    for (TCipherMode mode : {cmCBC, cmCTS}) {
        TCipher_Toy a, b;
        a.Mode = b.Mode = mode;
        a.Init(kKey, 16, kIV);
        b.Init(kKey, 16, kIV);
        auto inPlace = Pattern(37);
        std::vector<std::uint8_t> outOfPlace(37);
        // b has to go first, because a then overwrites inPlace, the input of both.
        b.DecodeBuffer(inPlace.data(), outOfPlace.data(), 37);
        a.DecodeBuffer(inPlace.data(), inPlace.data(), 37);
        EXPECT_EQ(inPlace, outOfPlace);
    }
}

TEST(CipherFramework, DoneResetsFeedbackAndKeepsItInBuffer) {
    TCipher_Toy c;
    c.Mode = cmCBC;
    c.Init(kKey, 16, kIV);
    c.Done();  // feedback equals vector: Buffer untouched
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.GetBuffer()[i], 0);

    auto data = Pattern(16);
    c.DecodeBuffer(data.data(), data.data(), 16);
    std::vector<std::uint8_t> feedback(c.GetFeedback(), c.GetFeedback() + 8);
    c.Done();
    EXPECT_EQ(0, std::memcmp(c.GetBuffer(), feedback.data(), 8));
    EXPECT_EQ(0, std::memcmp(c.GetFeedback(), kIV, 8));
}

TEST(CipherFramework, ZeroSizeChangesNothing) {
    TCipher_Toy c;
    c.Init(kKey, 16, kIV);
    c.MyCodeInit(paDecode);
    auto data = Pattern(8);
    const auto before = data;
    c.MyCodeBuf(data.data(), 0, paDecode);
    EXPECT_EQ(data, before);
    EXPECT_EQ(0, std::memcmp(c.GetFeedback(), kIV, 8));
}

TEST(CipherFramework, ChainDecodesHeadFirstAndEncodesTailFirst) {
    const std::uint8_t keyB[16] = {200, 3, 9, 1, 77, 6, 5, 4, 3, 2, 1, 0, 9, 8, 7, 6};
    // Both links live on the heap since deleting the head also deletes what is linked behind it. a
    // and b are unlinked ciphers with the same keys that provide the expected bytes.
    auto* head = new TCipher_Toy;
    auto* second = new TCipher_Toy;
    head->Mode = second->Mode = cmCBC;
    head->Init(kKey, 16, kIV);
    second->Init(keyB, 16, nullptr);
    head->SetProtection(second);

    TCipher_Toy a, b;
    a.Mode = b.Mode = cmCBC;
    a.Init(kKey, 16, kIV);
    b.Init(keyB, 16, nullptr);
    auto expected = Pattern(45);
    // Decoding applies head's key first and then second's, each over all 45 bytes. The chain below
    // gets 32 + 13 bytes, a split on a block boundary, so it must give the same result.
    a.DecodeBuffer(expected.data(), expected.data(), 45);
    b.DecodeBuffer(expected.data(), expected.data(), 45);

    auto data = Pattern(45);
    head->MyCodeInit(paDecode);
    head->MyCodeBuf(data.data(), 32, paDecode);
    head->MyCodeBuf(data.data() + 32, 13, paDecode);
    head->MyCodeDone(paDecode);
    EXPECT_EQ(data, expected);

    // Encoding through the same chain is the inverse.
    head->CodeBuffer(data.data(), 45, paEncode);
    EXPECT_EQ(data, Pattern(45));

    EXPECT_EQ(TCipher_Toy::live, 4);
    delete head;  // releases the rest of the chain
    EXPECT_EQ(TCipher_Toy::live, 2);
}

TEST(CipherFramework, CircularChainIsRefusedAndTheLinkStays) {
    auto* a = new TCipher_Toy;
    auto* b = new TCipher_Toy;
    auto* c = new TCipher_Toy;
    a->SetProtection(b);
    b->SetProtection(c);
    // The chain is now a, b, c. Linking c to a closes a loop through the head, and linking it to b
    // closes one that leaves the head out; both must be found.
    for (TProtection* bad : {static_cast<TProtection*>(a), static_cast<TProtection*>(b)}) {
        try {
            c->SetProtection(bad);
            FAIL() << "no exception";
        } catch (const EProtection& e) {
            EXPECT_EQ(e.Message(), "Circular Protection detected, Protection Object is invalid.");
        }
    }
    EXPECT_THROW(a->SetProtection(a), EProtection);
    EXPECT_EQ(a->GetProtection(), b);
    EXPECT_EQ(c->GetProtection(), nullptr);
    // Releases b and c through their links, so neither may be deleted separately.
    delete a;
    EXPECT_EQ(TCipher_Toy::live, 0);
}

// A link that fails while coding: CodeBuffer must still finish the chain.
class TFailingLink : public TProtection {
protected:
    void CodeBuf(std::uint8_t*, int, TPAction) override { throw Exception("link failed"); }
};

TEST(CipherFramework, CodeBufferFinishesTheChainWhenCodingFails) {
    TCipher_Toy c;
    c.Mode = cmCBC;
    c.Init(kKey, 16, kIV);
    // c decodes before its link, so its feedback has already left kIV when the link throws.
    // Finding kIV again afterwards shows that CodeBuffer finished the chain before passing the
    // exception on. The link belongs to c and goes with it at the end of the scope.
    c.SetProtection(new TFailingLink);
    auto data = Pattern(16);
    EXPECT_THROW(c.CodeBuffer(data.data(), 16, paDecode), Exception);
    EXPECT_EQ(0, std::memcmp(c.GetFeedback(), kIV, 8));
}

}  // namespace
}  // namespace kv
