#pragma once
// HAVAL (Zheng, Pieprzyk, Seberry), version 1, 256-bit output, 5 passes:
// 128-byte blocks of little-endian words, 32-byte digest (the eight state
// words, little-endian).
#include <cstdint>

#include "crypto/hash.h"

namespace kv {

// Padding: 0x01, zeros up to byte 118 of the last block, the two parameter
// bytes 0x29 0x40 (version 1, 5 passes, 256 bits), then the 64-bit
// little-endian bit count, which is the 32-bit byte count times 8 (modulo
// 2^32) with a zero high word. The pass count is fixed at 5, the value this
// class always ends up with. Whole blocks are compressed straight from the
// caller's data; nothing is allocated. No secret-dependent branches or table
// lookups.
class THash_Haval256 : public THash {
public:
    static constexpr const char* kClassName = "THash_Haval256";
    static constexpr int kDigestSize = 32;

    THash_Haval256() = default;
    ~THash_Haval256() override;

    const char* ClassName() const override { return kClassName; }
    static const std::uint8_t* TestVector();
    static bool SelfTest() { return HashSelfTest<THash_Haval256>(); }

    void Init() override;
    void Calc(const void* data, int size) override;
    void Done() override;
    const std::uint8_t* DigestKey() const override { return digest_; }
    int DigestKeySize() const override { return kDigestSize; }

private:
    static constexpr std::uint32_t kBlockSize = 128;
    void Transform(const std::uint8_t* block);

    std::uint32_t count_ = 0;
    std::uint32_t state_[8] = {};
    std::uint8_t buffer_[kBlockSize] = {};
    std::uint8_t digest_[kDigestSize] = {};
};

}  // namespace kv
