#pragma once
// Tiger (Anderson, Biham, 1996) with this system's key schedule: 64-byte
// blocks of eight little-endian 64-bit words, three passes (multipliers 5, 7,
// 9), 24-byte digest (the state words a, b, c, each little-endian).
#include <cstdint>

#include "crypto/hash.h"

namespace kv {

// Differs from published Tiger in one place: the two right shifts by 23 in the
// key schedule (x6 -= x5 ^ (~x4 >> 23), x4 -= x3 ^ (~x2 >> 23)) are arithmetic,
// copying the top bit of the 64-bit value into the vacated bits. Digests agree
// with published Tiger only when no such shifted value has its top bit set
// (the empty message does; "abc" does not). Keys derived from passphrases
// depend on this variant, so it must not be "corrected".
//
// Padding: 0x01 (not 0x80), zeros, then the 64-bit little-endian bit count,
// which is the 32-bit byte count times 8 (modulo 2^32) with a zero high word.
// The pass count is fixed at 3, the value this class always ends up with.
// Whole blocks are compressed straight from the caller's data; nothing is
// allocated. The S-box lookups are indexed by message-dependent bytes, so
// this is not constant-time against a cache-timing observer.
class THash_Tiger : public THash {
public:
    static constexpr const char* kClassName = "THash_Tiger";
    static constexpr int kDigestSize = 24;

    THash_Tiger() = default;
    ~THash_Tiger() override;

    const char* ClassName() const override { return kClassName; }
    static const std::uint8_t* TestVector();
    static bool SelfTest() { return HashSelfTest<THash_Tiger>(); }

    void Init() override;
    void Calc(const void* data, int size) override;
    void Done() override;
    const std::uint8_t* DigestKey() const override { return digest_; }
    int DigestKeySize() const override { return kDigestSize; }

private:
    static constexpr std::uint32_t kBlockSize = 64;
    void Transform(const std::uint8_t* block);

    // The four published 256-entry S-boxes (tiger_tables.cpp).
    static const std::uint64_t kSBox[4][256];

    std::uint32_t count_ = 0;
    std::uint64_t state_[3] = {};
    std::uint8_t buffer_[kBlockSize] = {};
    std::uint8_t digest_[kDigestSize] = {};
};

}  // namespace kv
