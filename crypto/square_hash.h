#pragma once
// A 128-bit iterated hash whose compression function is the Square block
// cipher keyed with the chaining value. This is the system's own
// construction, reproduced bit for bit because passphrase-derived keys depend
// on it; it is not a standard hash and its buffering is part of its
// definition.
#include <cstdint>

#include "crypto/hash.h"

namespace kv {

// State: four chaining words (initially the MD4 initial values), a 16-byte
// Buffer (initially zero) and a 32-bit byte count.
//
// Compression of a block B: encrypt B with Square under the chaining words,
// then chaining word j = ciphertext word j XOR Buffer[j] (a single byte taken
// from the object's own Buffer, whatever it holds at that moment, even when B
// is a block of the caller's data).
//
// Calc(data, n): with r = count mod 16, a partial Buffer is filled first and
// compressed from Buffer (unless the data does not reach its end: then the
// bytes are only appended). Every further whole block is compressed straight
// from the caller's data, leaving Buffer as it was; the last n mod 16 bytes
// are copied to the start of Buffer. So, unlike ordinary hashes, the digest
// depends on how the input is split: 16 bytes in one call feed forward the
// bytes of Buffer, 7 + 9 bytes feed forward the first data bytes.
//
// Done: with p = count mod 16, Buffer[p] = 0x80 and the rest zero; when
// p >= 8 that block is compressed and Buffer cleared, so 8 to 15 trailing
// bytes cost two final blocks. Then Buffer[8..15] = the 64-bit little-endian
// bit count (32-bit byte count times 8, high word zero) and one last
// compression. The digest is the four chaining words, little-endian.
//
// Nothing is allocated. The S-box lookups are indexed by data-dependent
// bytes, so this is not constant-time against a cache-timing observer.
class THash_Square : public THash {
public:
    static constexpr const char* kClassName = "THash_Square";
    static constexpr int kDigestSize = 16;
    static constexpr int kBlockSize = 16;

    THash_Square() = default;
    ~THash_Square() override;

    const char* ClassName() const override { return kClassName; }
    static const std::uint8_t* TestVector();
    static bool SelfTest() { return HashSelfTest<THash_Square>(); }

    void Init() override;
    void Calc(const void* data, int size) override;
    void Done() override;
    const std::uint8_t* DigestKey() const override { return digest_; }
    int DigestKeySize() const override { return kDigestSize; }

    // The compression function on its own: encrypts the 16-byte `block` under
    // `chain`, then chain[j] = ciphertext word j XOR feedForward[j] for
    // j = 0..3. Exposed so the buffering rules can be checked against it.
    static void Compress(std::uint32_t chain[4], const std::uint8_t* block, const std::uint8_t* feedForward);

private:
    std::uint32_t count_ = 0;
    std::uint32_t state_[4] = {};
    std::uint8_t buffer_[kBlockSize] = {};
    std::uint8_t digest_[kDigestSize] = {};
};

}  // namespace kv
