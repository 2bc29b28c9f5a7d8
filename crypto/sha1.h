#pragma once
// SHA-1 (FIPS 180-1): 64-byte blocks of big-endian words, 20-byte digest in
// the standard byte order.
#include <cstdint>

#include "crypto/hash.h"

namespace kv {

// The length field of the padding holds the 32-bit byte count times 8 (modulo
// 2^32) with a zero high word: the true length for up to 536,870,911 bytes,
// beyond which the digest differs from standard SHA-1. Whole blocks are
// compressed straight from the caller's data; nothing is allocated. Not
// constant-time relevant: no secret-dependent branches or table lookups.
class THash_SHA1 : public THash {
public:
    static constexpr const char* kClassName = "THash_SHA1";
    static constexpr int kDigestSize = 20;

    THash_SHA1() = default;
    ~THash_SHA1() override;

    const char* ClassName() const override { return kClassName; }
    static const std::uint8_t* TestVector();
    static bool SelfTest() { return HashSelfTest<THash_SHA1>(); }

    void Init() override;
    void Calc(const void* data, int size) override;
    void Done() override;
    const std::uint8_t* DigestKey() const override { return digest_; }
    int DigestKeySize() const override { return kDigestSize; }

private:
    static constexpr std::uint32_t kBlockSize = 64;
    void Transform(const std::uint8_t* block);

    std::uint32_t count_ = 0;
    std::uint32_t state_[5] = {};
    std::uint8_t buffer_[kBlockSize] = {};
    std::uint8_t digest_[kDigestSize] = {};
};

}  // namespace kv
