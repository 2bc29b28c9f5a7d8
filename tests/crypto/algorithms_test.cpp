/*
 * Tests how a list of algorithm letters becomes a chain of keyed ciphers. Letters are turned into
 * names, the passphrase is hashed into four derived keys, and CreateCipher links one cipher per
 * name, reaching the next through GetProtection. The round-trip tests encrypt with the support
 * encoder and decode through that chain, while others compare a chain with a single cipher keyed
 * by hand. Refusals are checked by exact message text, so rewording an error breaks them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "base/exception.h"
#include "crypto/cipher.h"
#include "crypto/haval256.h"
#include "crypto/ripemd320.h"
#include "crypto/sha1.h"
#include "crypto/square_hash.h"
#include "crypto/tiger.h"
#include "crypto/use/algorithms.h"
#include "crypto/use/key.h"
#include "tests/support/chain_encoder.h"

namespace kv {
namespace {

// Only Exception is caught; another type escapes and fails the test. The fixed return text makes a
// call that wrongly succeeds show up as a text mismatch.
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no exception)";
}

const std::uint8_t kIV[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                              0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

TEST(AlgorithmList, IdentifiersBecomeNamesInOrder) {
    // The leftover entry proves that the list is replaced, not appended to; the empty string below
    // must likewise clear it.
    STRINGS list{"stale"};
    EXPECT_EQ(SetAlgorithmsList("BRTG", list), 4);
    EXPECT_EQ(list, (STRINGS{"Blowfish", "Rijndael", "TripleDES", "Gost"}));
    EXPECT_EQ(SetAlgorithmsList("", list), 0);
    EXPECT_TRUE(list.empty());
    // Duplicates are legal and each counts. Names match in any letter case, whereas single-letter
    // identifiers must be upper case, as the refusal of 'b' below shows.
    EXPECT_EQ(SetAlgorithmsList("BB", list), 2);
    EXPECT_EQ(GetAlgorithmsInitials({"gost", "BLOWFISH", "Rijndael"}), "GBR");
    EXPECT_EQ(FindAlgorithm("tripledes"), 2);
    EXPECT_EQ(FindAlgorithm("Twofish"), -1);
}

TEST(AlgorithmList, RefusalsCarryTheirTexts) {
    STRINGS list;
    struct Case {
        // The call is stored, not made, so that it throws inside MessageOf and not while the array
        // is being built.
        std::function<void()> call;
        const char* message;
    };
    // "BRTGB" contains known letters only, so its refusal comes from the length: five entries
    // where four is the limit. Index 4 is likewise one past the last cipher, 3.
    const Case cases[] = {
        {[&] { SetAlgorithmsList("BrT", list); }, "[E:93230] Unrecognized algorithm identifier: 'r'"},
        {[&] { SetAlgorithmsList("b", list); }, "[E:93230] Unrecognized algorithm identifier: 'b'"},
        {[&] { SetAlgorithmsList("BRTGB", list); }, "[E:93231] Invalid algorithms configuration."},
        {[&] { GetAlgorithmsInitials({"Blowfish", "Twofish"}); }, "[E:93228] Unrecognized algorithm: \"Twofish\""},
        {[&] { GetAlgorithmsInitials({"Gost", "Gost", "Gost", "Gost", "Gost"}); }, "[E:93229] Invalid algorithms configuration."},
        {[&] { delete CreateCipherByIndex(4); }, "[E:93224] Unsupported algorithm"},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageOf(c.call), c.message);
}

TEST(AlgorithmChain, RefusesEmptyKeyEmptyListAndUnknownNames) {
    CKey empty, key;
    key.SetKey("secret");
    // With both key and list empty the key's code 93225 is reported, not 93223, which fixes the
    // order of the two checks.
    EXPECT_EQ(MessageOf([&] { delete CreateCipher(empty, {}, kIV); }), "[E:93225] Internal Error.");
    EXPECT_EQ(MessageOf([&] { delete CreateCipher(empty, {"Gost"}, kIV); }), "[E:93225] Internal Error.");
    EXPECT_EQ(MessageOf([&] { delete CreateCipher(key, {}, kIV); }), "[E:93223] Internal Error.");
    EXPECT_EQ(MessageOf([&] { delete CreateCipher(key, {"Gost", "Twofish"}, kIV); }),
              "[E:93221] Unsupported algorithm: \"Twofish\"");
}

// Hashes the data, then hashes that digest. The first digest is copied out because the same object
// is restarted for the second pass.
std::vector<std::uint8_t> DoubleHash(THash& h, const std::uint8_t* data, int size) {
    h.Init();
    h.Calc(data, size);
    h.Done();
    std::vector<std::uint8_t> once(h.DigestKey(), h.DigestKey() + h.DigestKeySize());
    h.Init();
    h.Calc(once.data(), static_cast<int>(once.size()));
    h.Done();
    return {h.DigestKey(), h.DigestKey() + h.DigestKeySize()};
}

TEST(AlgorithmChain, KeysAreDoubleHashesOfThePassphrase) {
    // The 0xE9 bytes are outside ASCII: the keys must come from the passphrase's 17 raw bytes,
    // without the terminator or any character conversion.
    const char* passphrase = "Correct horse \xE9t\xE9";
    CKey key;
    key.SetKey(passphrase);
    std::vector<std::vector<std::uint8_t>> keys;
    DeriveAlgorithmKeys(key, keys);
    ASSERT_EQ(keys.size(), 4u);

    const auto* p = reinterpret_cast<const std::uint8_t*>(passphrase);
    const int n = static_cast<int>(std::strlen(passphrase));
    THash_RipeMD320 ripemd;
    THash_Square square;
    THash_Haval256 haval;
    THash_Tiger tiger;
    THash_SHA1 sha1;
    // Key 0 joins two double hashes: 40 bytes of RipeMD320 and 16 of Square give 56.
    auto k0 = DoubleHash(ripemd, p, n);
    const auto sq = DoubleHash(square, p, n);
    k0.insert(k0.end(), sq.begin(), sq.end());
    EXPECT_EQ(keys[0], k0);
    EXPECT_EQ(keys[1], DoubleHash(haval, p, n));
    EXPECT_EQ(keys[2], DoubleHash(tiger, p, n));
    auto k3 = DoubleHash(sha1, p, n);
    // Key 3 is the 20-byte double SHA1 followed by the first 12 bytes of SHA1 over a single Tiger
    // pass, 32 in all. Tiger is run once here, unlike for key 2.
    tiger.Init();
    tiger.Calc(p, n);
    tiger.Done();
    sha1.Init();
    sha1.Calc(tiger.DigestKey(), 24);
    sha1.Done();
    k3.insert(k3.end(), sha1.DigestKey(), sha1.DigestKey() + 12);
    EXPECT_EQ(keys[3], k3);
    const std::size_t sizes[] = {56, 32, 24, 32};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(keys[i].size(), sizes[i]);
}

std::vector<std::uint8_t> Plain(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    // The shifted term stops the pattern repeating every 256 bytes: index 0 gives 0, index 256
    // gives 1800, which is 8 as a byte. A misplaced block therefore shows.
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + (i >> 5));
    return v;
}

// Decodes through the chain in pieces of whole 16-byte blocks and one tail.
std::vector<std::uint8_t> DecodeThroughChain(const std::string& passphrase, const std::string& initials,
                                             std::vector<std::uint8_t> body, std::size_t piece) {
    CKey key;
    key.SetKey(passphrase.c_str());
    STRINGS names;
    SetAlgorithmsList(initials, names);
    std::unique_ptr<TCipher> head(CreateCipher(key, names, kIV));
    head->MyCodeInit(paDecode);
    // The piece must be a nonzero multiple of 16, so that a partial block occurs only at the end.
    // With 333 bytes and pieces of 48, six full pieces are followed by 45 bytes: two blocks and a
    // 13-byte tail.
    for (std::size_t at = 0; at < body.size(); at += piece) {
        const std::size_t n = std::min(piece, body.size() - at);
        head->MyCodeBuf(body.data() + at, static_cast<int>(n), paDecode);
    }
    head->MyCodeDone(paDecode);
    head->Done();
    head->Protect();
    return body;
}

TEST(AlgorithmChain, EveryAlgorithmStringRoundTrips) {
    const auto plain = Plain(333);  // not a multiple of 8 or 16: every cipher codes a tail
    for (const auto& initials : test::AllAlgorithmStrings()) {
        auto body = plain;
        test::EncryptBody("pass phrase", initials, kIV, body);
        // Without this check, an encoder and decoder that both did nothing would pass the round
        // trip.
        ASSERT_NE(body, plain) << initials;
        ASSERT_EQ(DecodeThroughChain("pass phrase", initials, body, 48), plain) << initials;
    }
}

TEST(AlgorithmChain, ShortAndOddBodiesDecodeInAnyWholeBlockPieces) {
    // The lengths sit on and around the 8- and 16-byte block sizes. Length 0 never reaches
    // MyCodeBuf, so it exercises just the start and finish calls.
    for (std::size_t length : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 100u, 4096u}) {
        const auto plain = Plain(length);
        auto body = plain;
        test::EncryptBody("x", "GBRT", kIV, body);
        for (std::size_t piece : {16u, 64u, 4096u}) EXPECT_EQ(DecodeThroughChain("x", "GBRT", body, piece), plain) << length;
    }
}

TEST(AlgorithmChain, SingleRijndaelIsAes256CbcWithTheHeaderIv) {
    CKey key;
    key.SetKey("abc");
    std::vector<std::vector<std::uint8_t>> keys;
    DeriveAlgorithmKeys(key, keys);
    std::unique_ptr<TCipher> direct(CreateCipherByIndex(1));
    direct->Mode = cmCBC;
    direct->Init(keys[1].data(), 32, kIV);
    // The pattern itself serves as ciphertext, so no encoder is involved; 64 bytes are four whole
    // blocks, which keeps tail handling out of the comparison.
    auto expected = Plain(64);
    direct->DecodeBuffer(expected.data(), expected.data(), 64);
    EXPECT_EQ(DecodeThroughChain("abc", "R", Plain(64), 64), expected);
}

TEST(AlgorithmChain, OnlyTheFirstCipherTakesTheHeaderIv) {
    // "GB": Gost with the header's first 8 bytes, Blowfish from E_K0(all 0xFF).
    CKey key;
    key.SetKey("abc");
    std::unique_ptr<TCipher> head(CreateCipher(key, {"Gost", "Blowfish"}, kIV));
    EXPECT_EQ(0, std::memcmp(head->GetVector(), kIV, 8));
    // This pointer is borrowed from the chain; the test deletes just the head.
    auto* second = static_cast<TCipher*>(head->GetProtection());
    std::vector<std::vector<std::uint8_t>> keys;
    DeriveAlgorithmKeys(key, keys);
    std::unique_ptr<TCipher> blowfish(CreateCipherByIndex(0));
    // A null IV makes the reference cipher derive its own starting vector from the key, which the
    // second link must match.
    blowfish->Init(keys[0].data(), 56, nullptr);
    EXPECT_EQ(0, std::memcmp(second->GetVector(), blowfish->GetVector(), 8));
}

TEST(AlgorithmChain, RepeatedAlgorithmIsKeyedWithZeros) {
    CKey key;
    key.SetKey("abc");
    // The differing letter case checks that a repeat is recognised by algorithm and not by
    // spelling.
    std::unique_ptr<TCipher> head(CreateCipher(key, {"Blowfish", "blowfish"}, kIV));
    auto* second = static_cast<TCipher*>(head->GetProtection());
    const std::uint8_t zeros[56] = {};
    std::unique_ptr<TCipher> reference(CreateCipherByIndex(0));
    reference->Init(zeros, 56, nullptr);
    EXPECT_EQ(0, std::memcmp(second->GetVector(), reference->GetVector(), 8));
    // Two names give exactly two links, and the last one ends the chain with null.
    EXPECT_EQ(second->GetProtection(), nullptr);
}

}  // namespace
}  // namespace kv
