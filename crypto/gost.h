#pragma once
// GOST 28147-89 in simple substitution (electronic codebook) form, 32 rounds,
// 64-bit blocks, keys of 0 to 32 bytes.
//
// Key: Init copies the `size` key bytes into the 32-byte UserData that
// InitBegin has zeroed, so a shorter key is extended with zero bytes (a longer
// one is cut, or raises ECipherException 2 when CheckCipherKeySize is set).
// The key is read as eight little-endian words K1..K8; encryption uses them in
// the order K1..K8 three times, then K8..K1; decryption K1..K8, then K8..K1
// three times.
//
// S-boxes: fixed to the test parameter set of GOST R 34.11-94
// (id-GostR3411-94-TestParamSet, RFC 4357), the set the containers were made
// with; K1 substitutes bits 0..3. There is no way to choose another set.
//
// Block: N1 = little-endian word of bytes 0..3, N2 = of bytes 4..7; the
// result is written as N2 to bytes 0..3 and N1 to bytes 4..7. The tables do
// not depend on the key, but their indices do: not constant-time against
// cache-timing observers.
#include <cstddef>
#include <cstdint>

#include "crypto/cipher.h"

namespace kv {

class TCipher_Gost : public TCipher {
public:
    static constexpr TCipherContext Context{8, 32, 32};
    static constexpr const char* kClassName = "TCipher_Gost";

    explicit TCipher_Gost(TProtection* protection = nullptr) : TCipher(Context, protection) {}
    const char* ClassName() const override { return kClassName; }

    // The 32 expected bytes of the self test.
    static const std::uint8_t* TestVector();
    static bool SelfTest() { return CipherSelfTest<TCipher_Gost>(); }

    void Init(const void* key, int size, const void* iv) override;
    void Encode(std::uint8_t* block) override;
    void Decode(std::uint8_t* block) override;

protected:
    // Decodes four blocks at a time with their rounds interleaved.
    void DecodeBlocksCBC(std::uint8_t* feedback, const std::uint8_t* source, std::uint8_t* dest,
                         std::size_t count) override;
};

}  // namespace kv
