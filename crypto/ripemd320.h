#pragma once
// RIPEMD-320 (Dobbertin, Bosselaers, Preneel): two parallel RIPEMD-160 lines
// over 64-byte blocks of little-endian words, one register exchanged between
// the lines after each of the five rounds and no final cross-combination;
// 40-byte digest (the ten state words, little-endian).
#include <cstdint>

#include "crypto/hash.h"

namespace kv {

// The length field of the padding holds the 32-bit byte count times 8 (modulo
// 2^32) with a zero high word: the true length for up to 536,870,911 bytes.
// Whole blocks are compressed straight from the caller's data; nothing is
// allocated. No secret-dependent branches or table lookups.
class THash_RipeMD320 : public THash {
public:
    static constexpr const char* kClassName = "THash_RipeMD320";
    static constexpr int kDigestSize = 40;

    THash_RipeMD320() = default;
    ~THash_RipeMD320() override;

    const char* ClassName() const override { return kClassName; }
    static const std::uint8_t* TestVector();
    static bool SelfTest() { return HashSelfTest<THash_RipeMD320>(); }

    void Init() override;
    void Calc(const void* data, int size) override;
    void Done() override;
    const std::uint8_t* DigestKey() const override { return digest_; }
    int DigestKeySize() const override { return kDigestSize; }

private:
    static constexpr std::uint32_t kBlockSize = 64;
    void Transform(const std::uint8_t* block);

    std::uint32_t count_ = 0;
    std::uint32_t state_[10] = {};
    std::uint8_t buffer_[kBlockSize] = {};
    std::uint8_t digest_[kDigestSize] = {};
};

}  // namespace kv
