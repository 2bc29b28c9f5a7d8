#pragma once
// Blowfish (B. Schneier, 1993): 64-bit blocks, 16 rounds, keys of 0 to 56
// bytes.
//
// Key: Init takes `size` bytes (cut to 56, or ECipherException 2 when
// CheckCipherKeySize is set, see TCipher::InitBegin). The key bytes are used
// cyclically, so a 1-byte key equals that byte repeated to any length. An
// empty key (size 0) is accepted and treated as a key of zero bytes: the
// P-array is not XORed and the standard expansion still runs, which gives the
// same schedule as the 1-byte key 00 (the published algorithm divides by the
// key length here; this class never does).
//
// Block: two big-endian 32-bit halves, left half first, written back the same
// way. The schedule (S-boxes 4096 bytes, then the 18-word P-array) lives in
// UserData in host word order. Encode/Decode use key-dependent table look-ups
// and are not constant-time against cache-timing observers.
#include <cstddef>
#include <cstdint>

#include "crypto/cipher.h"

namespace kv {

class TCipher_Blowfish : public TCipher {
public:
    static constexpr TCipherContext Context{8, 56, 4168};
    static constexpr const char* kClassName = "TCipher_Blowfish";

    explicit TCipher_Blowfish(TProtection* protection = nullptr) : TCipher(Context, protection) {}
    const char* ClassName() const override { return kClassName; }

    // The 32 expected bytes of the self test.
    static const std::uint8_t* TestVector();
    static bool SelfTest() { return CipherSelfTest<TCipher_Blowfish>(); }

    void Init(const void* key, int size, const void* iv) override;
    void Encode(std::uint8_t* block) override;
    void Decode(std::uint8_t* block) override;

protected:
    // Decodes four blocks at a time with their rounds interleaved.
    void DecodeBlocksCBC(std::uint8_t* feedback, const std::uint8_t* source, std::uint8_t* dest,
                         std::size_t count) override;
};

}  // namespace kv
