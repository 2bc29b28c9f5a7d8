/*
 * Tests block ciphers in two ways: against recorded inputs with their expected outputs, and
 * against rules that compare a cipher with itself. The record path creates a cipher by name,
 * passes it to an optional hook, reads the key and then checks either separate blocks or one
 * chained call, in both directions. The rule path takes a single object from its uninitialised
 * state to the final Protect, so its sections depend on the key, mode and feedback that earlier
 * code left or reset. A fatal assertion ends just the helper it stands in; the caller goes on.
 */
#include "tests/crypto/block_cipher_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "crypto/blowfish.h"
#include "crypto/des.h"
#include "crypto/gost.h"
#include "crypto/rijndael.h"
#include "tests/support/vector_file.h"

namespace kv::test {

namespace {

std::string Hex(const std::vector<std::uint8_t>& v) { return BytesToHex(v); }

// Sets the global CheckCipherKeySize for one scope. The initialiser of saved runs before the
// constructor body, so the old value is captured first, and the destructor puts it back even when
// an exception leaves the scope.
struct CheckKeySizeGuard {
    bool saved = CheckCipherKeySize;
    explicit CheckKeySizeGuard(bool value) { CheckCipherKeySize = value; }
    ~CheckKeySizeGuard() { CheckCipherKeySize = saved; }
};

// Codes each block of In on its own, without mode or IV. Decoding starts from the bytes Encode
// just produced, not from Out, which makes it a round-trip check in its own right.
void CheckEcbRecord(TCipher& c, const VectorRecord& r, const std::vector<std::uint8_t>& key) {
    const auto in = r.Bytes("In");
    const auto out = r.Bytes("Out");
    const std::size_t b = static_cast<std::size_t>(c.BlockSize());
    ASSERT_EQ(in.size(), out.size()) << r.Where();
    // An empty In would pass without testing anything, and a partial last block would make Encode
    // run past the end of work: with b = 8, the third block of 20 bytes would span 16 to 23.
    ASSERT_TRUE(!in.empty() && in.size() % b == 0) << r.Where() << ": ECB needs whole blocks";
    c.Init(key.data(), static_cast<int>(key.size()), nullptr);
    std::vector<std::uint8_t> work = in;
    for (std::size_t i = 0; i < work.size(); i += b) c.Encode(work.data() + i);
    EXPECT_EQ(Hex(work), Hex(out)) << r.Where() << ": Encode";
    for (std::size_t i = 0; i < work.size(); i += b) c.Decode(work.data() + i);
    EXPECT_EQ(Hex(work), Hex(in)) << r.Where() << ": Decode";
}

void CheckChainedRecord(TCipher& c, const VectorRecord& r, const std::vector<std::uint8_t>& key, TCipherMode mode) {
    const auto in = r.Bytes("In");
    const auto out = r.Bytes("Out");
    ASSERT_EQ(in.size(), out.size()) << r.Where();
    std::vector<std::uint8_t> iv;
    if (r.Has("IV")) {
        iv = r.Bytes("IV");
        ASSERT_EQ(iv.size(), static_cast<std::size_t>(c.BlockSize())) << r.Where();
    }
    c.Mode = mode;
    // A record without IV has to pass a real null so that the cipher derives its own starting
    // vector; data() of an empty vector need not be null, hence the explicit choice.
    c.Init(key.data(), static_cast<int>(key.size()), iv.empty() ? nullptr : iv.data());
    std::vector<std::uint8_t> work(in.size());
    c.EncodeBuffer(in.data(), work.data(), static_cast<int>(in.size()));
    EXPECT_EQ(Hex(work), Hex(out)) << r.Where() << ": EncodeBuffer";
    // Puts Feedback back to the starting vector. Without it decoding would chain on from the end
    // of the encoded message and get the first block wrong.
    c.Done();
    c.DecodeBuffer(work.data(), work.data(), static_cast<int>(work.size()));
    EXPECT_EQ(Hex(work), Hex(in)) << r.Where() << ": DecodeBuffer";
}

// Codes data in consecutive calls of the given sizes. There is no Done between the calls, so
// feedback carries from one to the next, and none at the end, so the caller can still read it. The
// caller runs Done beforehand. The sizes must not add up to more than data.size().
std::vector<std::uint8_t> Code(TCipher& c, bool encode, const std::vector<std::uint8_t>& data,
                               const std::vector<std::size_t>& pieces) {
    std::vector<std::uint8_t> out(data.size());
    std::size_t at = 0;
    for (std::size_t n : pieces) {
        if (encode)
            c.EncodeBuffer(data.data() + at, out.data() + at, static_cast<int>(n));
        else
            c.DecodeBuffer(data.data() + at, out.data() + at, static_cast<int>(n));
        at += n;
    }
    return out;
}

// Copies the bytes rather than pointing at them, because the next Done or coding call changes the
// cipher's own feedback.
std::vector<std::uint8_t> Feedback(const TCipher& c) {
    return {c.GetFeedback(), c.GetFeedback() + c.BlockSize()};
}

}  // namespace

std::unique_ptr<TCipher> MakeBlockCipher(const std::string& className) {
    if (className == TCipher_Blowfish::kClassName) return std::make_unique<TCipher_Blowfish>();
    if (className == TCipher_Rijndael::kClassName) return std::make_unique<TCipher_Rijndael>();
    if (className == TCipher_1DES::kClassName) return std::make_unique<TCipher_1DES>();
    if (className == TCipher_3DES::kClassName) return std::make_unique<TCipher_3DES>();
    if (className == TCipher_Gost::kClassName) return std::make_unique<TCipher_Gost>();
    return nullptr;
}

// Steps a 32-bit xorshift state once per byte and keeps its top eight bits. The multiplier is odd,
// so different seeds start from different states modulo 2^32. Seed 0 starts at x = 1, which one
// step turns into 0x42021, giving a first byte of 0.
std::vector<std::uint8_t> PatternBytes(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> v(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& byte : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = std::uint8_t(x >> 24);
    }
    return v;
}

// Takes data by value, so the caller's bytes stay available for comparison. The loop stops before
// a partial block, and such a tail comes back unencoded.
std::vector<std::uint8_t> EncodeBlocks(TCipher& cipher, std::vector<std::uint8_t> data) {
    for (std::size_t i = 0; i + cipher.BlockSize() <= data.size(); i += cipher.BlockSize()) cipher.Encode(data.data() + i);
    return data;
}

int CheckBlockVectorFile(const std::string& file, const std::function<void(TCipher&)>& prepare) {
    const auto records = ReadVectorFile(file);
    int checked = 0;
    for (const auto& r : records) {
        SCOPED_TRACE(r.Where());
        auto cipher = MakeBlockCipher(r.section);
        if (!cipher) {
            ADD_FAILURE() << r.Where() << ": unknown cipher section [" << r.section << "]";
            continue;
        }
        if (prepare) prepare(*cipher);
        std::vector<std::uint8_t> key;
        // KeyText wins when a record has both fields. Its characters are the key bytes themselves:
        // the text 41 gives 0x34 and 0x31, whereas a hex Key of 41 gives the single byte 0x41.
        if (r.Has("KeyText")) {
            const std::string& text = r.Text("KeyText");
            key.assign(text.begin(), text.end());
        } else {
            key = r.Bytes("Key");
        }
        const std::string mode = r.Has("Mode") ? r.Text("Mode") : "ECB";
        if (mode == "ECB")
            CheckEcbRecord(*cipher, r, key);
        else if (mode == "CBC")
            CheckChainedRecord(*cipher, r, key, cmCBC);
        else if (mode == "CTS")
            CheckChainedRecord(*cipher, r, key, cmCTS);
        else
            ADD_FAILURE() << r.Where() << ": unknown mode " << mode;
        // Counts every record with a known class, even one that failed its check or named an
        // unknown mode. A test can demand a minimum, so that an empty vector file does not pass.
        ++checked;
    }
    return checked;
}

// All sections share the object c, so their order matters: the uninitialised check has to come
// first, and later sections call Init or Done to set the feedback they start from.
void CheckCommonCipherRules(const std::function<std::unique_ptr<TCipher>()>& make) {
    auto c = make();
    const int b = c->BlockSize();
    const int keySize = c->KeySize();
    const std::string name = c->ClassName();
    SCOPED_TRACE(name);
    const auto key = PatternBytes(static_cast<std::size_t>(keySize) + 1, 11);
    const auto iv = PatternBytes(static_cast<std::size_t>(b), 12);

    // Coding before Init.
    {
        auto data = PatternBytes(static_cast<std::size_t>(2 * b), 13);
        const auto before = data;
        for (bool encode : {true, false}) {
            try {
                if (encode)
                    c->EncodeBuffer(data.data(), data.data(), 2 * b);
                else
                    c->DecodeBuffer(data.data(), data.data(), 2 * b);
                ADD_FAILURE() << "coding before Init did not raise";
            } catch (const ECipherException& e) {
                EXPECT_EQ(e.ErrorCode, 3);
                EXPECT_EQ(e.Message(), name + " is not initialized call Init() or InitKey() before.");
            }
        }
        EXPECT_EQ(data, before);
    }

    const auto block = PatternBytes(static_cast<std::size_t>(4 * b), 14);

    // Over-long keys: cut silently, or code 2 with CheckCipherKeySize.
    {
        CheckKeySizeGuard off(false);
        c->Init(key.data(), keySize + 1, nullptr);
        const auto longKey = EncodeBlocks(*c, block);
        c->Init(key.data(), keySize, nullptr);
        EXPECT_EQ(EncodeBlocks(*c, block), longKey) << "a key of KeySize + 1 bytes is cut to KeySize";
        // The last byte counts (bit 1 is never a DES parity bit).
        auto changed = key;
        changed[static_cast<std::size_t>(keySize) - 1] ^= 0x02;
        c->Init(changed.data(), keySize, nullptr);
        EXPECT_NE(EncodeBlocks(*c, block), longKey) << "the last byte of a full-length key is used";
    }
    {
        CheckKeySizeGuard on(true);
        try {
            c->Init(key.data(), keySize + 1, nullptr);
            ADD_FAILURE() << "over-long key accepted with CheckCipherKeySize";
        } catch (const ECipherException& e) {
            EXPECT_EQ(e.ErrorCode, 2);
            EXPECT_EQ(e.Message(), "Length from Encryptionkey is invalid.\r\nKeysize for " + name + " must be to 0-" +
                                       std::to_string(keySize) + " bytes");
        }
        // The section before left c initialised, so this shows that a refused Init also takes the
        // earlier key out of use. The coding call below must then fail as well.
        EXPECT_FALSE(c->GetFlag(1)) << "the object stays uninitialised";
        std::uint8_t probe[kMaxBlockSize] = {};
        EXPECT_THROW(c->EncodeBuffer(probe, probe, b), ECipherException);
        // A key of exactly KeySize bytes is fine with the check on.
        EXPECT_NO_THROW(c->Init(key.data(), keySize, nullptr));
    }

    // Decode inverts Encode.
    c->Init(key.data(), keySize, iv.data());
    {
        const auto data = PatternBytes(static_cast<std::size_t>(16 * b), 15);
        auto work = EncodeBlocks(*c, data);
        EXPECT_NE(work, data);
        for (std::size_t i = 0; i < work.size(); i += static_cast<std::size_t>(b)) c->Decode(work.data() + i);
        EXPECT_EQ(work, data);
    }

    // One call, block-by-block calls and in-place coding agree (CBC and CTS).
    const std::size_t whole = static_cast<std::size_t>(12 * b);
    // Twelve whole blocks and a tail of b - 3 bytes: 96 + 5 = 101 for b = 8, 192 + 13 = 205 for b
    // = 16. The splits below lie on block boundaries and only the last piece is partial, since a
    // partial piece in the middle would be coded as a tail and change the result.
    const auto message = PatternBytes(whole + static_cast<std::size_t>(b) - 3, 16);
    for (TCipherMode mode : {cmCBC, cmCTS}) {
        SCOPED_TRACE(mode == cmCBC ? "CBC" : "CTS");
        c->Mode = mode;
        std::vector<std::size_t> oneCall{message.size()};
        std::vector<std::size_t> blocks(12, static_cast<std::size_t>(b));
        blocks.push_back(message.size() - whole);
        std::vector<std::size_t> mixed{static_cast<std::size_t>(b), static_cast<std::size_t>(3 * b),
                                       static_cast<std::size_t>(8 * b), message.size() - whole};
        for (bool encode : {true, false}) {
            c->Done();
            const auto expected = Code(*c, encode, message, oneCall);
            const auto endFeedback = Feedback(*c);
            c->Done();
            EXPECT_EQ(Code(*c, encode, message, blocks), expected) << (encode ? "encode" : "decode") << " block by block";
            EXPECT_EQ(Feedback(*c), endFeedback);
            c->Done();
            EXPECT_EQ(Code(*c, encode, message, mixed), expected) << (encode ? "encode" : "decode") << " in pieces";
            c->Done();
            auto inPlace = message;
            if (encode)
                c->EncodeBuffer(inPlace.data(), inPlace.data(), static_cast<int>(inPlace.size()));
            else
                c->DecodeBuffer(inPlace.data(), inPlace.data(), static_cast<int>(inPlace.size()));
            EXPECT_EQ(inPlace, expected) << (encode ? "encode" : "decode") << " in place";
            EXPECT_EQ(Feedback(*c), endFeedback);
        }
    }

    // CBC encoding then decoding restores every length.
    c->Mode = cmCBC;
    // Lengths 0 to 5b - 1 give each tail size after zero to four whole blocks, so 0 to 39 for b =
    // 8.
    for (int n = 0; n <= 4 * b + b - 1; ++n) {
        const auto data = PatternBytes(static_cast<std::size_t>(n), 100 + static_cast<std::uint32_t>(n));
        auto work = data;
        c->Done();
        c->EncodeBuffer(work.data(), work.data(), n);
        c->Done();
        c->DecodeBuffer(work.data(), work.data(), n);
        EXPECT_EQ(work, data) << "length " << n;
    }

    // A short decode right after Init: data XOR E(IV); Feedback = IV ^ E(IV).
    for (int r = 1; r < b; ++r) {
        c->Init(key.data(), keySize, iv.data());
        std::vector<std::uint8_t> k = iv;
        // Computes E(IV) with the cipher under test. It runs between Init and DecodeBuffer, so it
        // relies on Encode leaving Feedback alone.
        c->Encode(k.data());
        const auto data = PatternBytes(static_cast<std::size_t>(r), 200 + static_cast<std::uint32_t>(r));
        auto work = data;
        c->DecodeBuffer(work.data(), work.data(), r);
        for (int i = 0; i < r; ++i) EXPECT_EQ(work[static_cast<std::size_t>(i)], data[static_cast<std::size_t>(i)] ^ k[static_cast<std::size_t>(i)]);
        // All b bytes are checked although only r were decoded: the new feedback depends neither
        // on the data nor on r.
        for (int i = 0; i < b; ++i) EXPECT_EQ(c->GetFeedback()[i], iv[static_cast<std::size_t>(i)] ^ k[static_cast<std::size_t>(i)]);
    }
    // CBC decoding of n whole blocks in one call (which may run several
    // blocks side by side) equals the single-block Decode XORed with the
    // previous ciphertext block, for every group size and remainder, out of
    // place on an unaligned buffer and in place; Feedback ends as the last
    // ciphertext block.
    c->Init(key.data(), keySize, iv.data());
    c->Mode = cmCBC;
    for (int n = 1; n <= 19; ++n) {
        const std::size_t size = static_cast<std::size_t>(n * b);
        const auto cipherText = PatternBytes(size, 300 + static_cast<std::uint32_t>(n));
        std::vector<std::uint8_t> expected(size);
        std::vector<std::uint8_t> previous(iv.begin(), iv.begin() + b);
        // Builds the plaintext from the definition P[i] = D(C[i]) ^ C[i-1], with the IV as the
        // block before the first. previous is read from cipherText because expected has been
        // overwritten by then; after the loop it holds the last ciphertext block, which is the
        // feedback to expect.
        for (std::size_t at = 0; at < size; at += static_cast<std::size_t>(b)) {
            std::copy_n(cipherText.begin() + static_cast<std::ptrdiff_t>(at), b, expected.begin() + static_cast<std::ptrdiff_t>(at));
            c->Decode(expected.data() + at);
            for (int i = 0; i < b; ++i) expected[at + static_cast<std::size_t>(i)] ^= previous[static_cast<std::size_t>(i)];
            previous.assign(cipherText.begin() + static_cast<std::ptrdiff_t>(at),
                            cipherText.begin() + static_cast<std::ptrdiff_t>(at) + b);
        }
        std::vector<std::uint8_t> unaligned(size + 1);
        c->Done();
        c->DecodeBuffer(cipherText.data(), unaligned.data() + 1, n * b);
        EXPECT_EQ(std::vector<std::uint8_t>(unaligned.begin() + 1, unaligned.end()), expected) << n << " blocks";
        EXPECT_EQ(Feedback(*c), previous) << n << " blocks";
        auto inPlace = cipherText;
        c->Done();
        c->DecodeBuffer(inPlace.data(), inPlace.data(), n * b);
        EXPECT_EQ(inPlace, expected) << n << " blocks in place";
    }

    // A buffer large enough to be decoded in two halves side by side gives
    // the bytes and the Feedback of decoding it in small calls, in place and
    // out of place (the halves meet at an odd block).
    {
        const std::size_t size = TCipher::kParallelBytes + static_cast<std::size_t>(3 * b) + 5;
        const auto cipherText = PatternBytes(size, 400);
        c->Init(key.data(), keySize, iv.data());
        c->Mode = cmCBC;
        std::vector<std::uint8_t> expected(size);
        // A piece is 64 whole blocks, 512 bytes for b = 8, so only the last call can end in a
        // partial block. Feedback carries across the calls, as no Done comes between them.
        const std::size_t piece = static_cast<std::size_t>(64 * b);
        for (std::size_t at = 0; at < size; at += piece) {
            const std::size_t n = std::min(piece, size - at);
            c->DecodeBuffer(cipherText.data() + at, expected.data() + at, static_cast<int>(n));
        }
        const auto endFeedback = Feedback(*c);
        std::vector<std::uint8_t> whole(size);
        c->Done();
        c->DecodeBuffer(cipherText.data(), whole.data(), static_cast<int>(size));
        EXPECT_EQ(whole, expected) << "out of place";
        EXPECT_EQ(Feedback(*c), endFeedback);
        auto inPlace = cipherText;
        c->Done();
        c->DecodeBuffer(inPlace.data(), inPlace.data(), static_cast<int>(size));
        EXPECT_EQ(inPlace, expected) << "in place";
        EXPECT_EQ(Feedback(*c), endFeedback);
    }

    // Protect returns the object to uninitialised.
    c->Protect();
    EXPECT_FALSE(c->GetFlag(1));
}

}  // namespace kv::test
