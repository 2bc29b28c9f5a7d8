#pragma once
// DES (FIPS 46-3) and TripleDES in the encrypt-decrypt-encrypt composition.
// 64-bit blocks in DES's own bit order (first byte = bits 1..8);
// the parity bits (low bit of every key byte) are ignored, as in DES.
//
// TCipher_1DES: single DES with an 8-byte key; a shorter key is zero-filled to
// 8 bytes, a longer one cut (or ECipherException 2 when CheckCipherKeySize is
// set). UserData: the encryption schedule (128 bytes), then the decryption
// schedule (128 bytes); each is 16 round keys of two 32-bit words in host
// order, which hold the eight 6-bit S-box inputs where the round function
// reads them. Not named by any container; the base of TCipher_3DES.
//
// TCipher_3DES: three independent keys from a zero-filled 24-byte area,
// K1 = bytes 0..7, K2 = 8..15, K3 = 16..23, so a 16-byte key gives K3 = eight
// zero bytes (not K1). Encode(x) = E_K3(D_K2(E_K1(x))),
// Decode(y) = D_K1(E_K2(D_K3(y))). UserData: six schedules, E K1, D K2, E K3
// (Encode), then D K3, E K2, D K1 (Decode).
//
// CBC decoding runs four blocks through the rounds side by side.
//
// Table look-ups are indexed by key-dependent values; not constant-time
// against cache-timing observers.
#include <cstddef>
#include <cstdint>

#include "crypto/cipher.h"

namespace kv {

class TCipher_1DES : public TCipher {
public:
    static constexpr TCipherContext Context{8, 8, 256};
    static constexpr const char* kClassName = "TCipher_1DES";

    explicit TCipher_1DES(TProtection* protection = nullptr) : TCipher(Context, protection) {}
    const char* ClassName() const override { return kClassName; }

    // The 32 expected bytes of the self test.
    static const std::uint8_t* TestVector();
    static bool SelfTest() { return CipherSelfTest<TCipher_1DES>(); }

    void Init(const void* key, int size, const void* iv) override;
    void Encode(std::uint8_t* block) override;
    void Decode(std::uint8_t* block) override;

protected:
    // For derived classes with a larger key and schedule area and `stages`
    // DES operations per block.
    TCipher_1DES(const TCipherContext& context, int stages, TProtection* protection)
        : TCipher(context, protection), stages_(stages) {}

    // Decodes four blocks at a time with their rounds interleaved; the
    // decryption schedules follow the `stages_` encryption schedules.
    void DecodeBlocksCBC(std::uint8_t* feedback, const std::uint8_t* source, std::uint8_t* dest,
                         std::size_t count) override;

    static constexpr int kScheduleSize = 128;
    // Writes the 16 round keys of the 8-byte DES key into `schedule`, in
    // decryption order when `decrypt` is true.
    static void MakeSchedule(const std::uint8_t* key8, bool decrypt, std::uint8_t* schedule);
    // One block through `stages` DES operations in a row, with the schedules
    // at `schedules`, `schedules` + 128, ... (the permutations between two
    // stages cancel and are skipped).
    static void Crypt(const std::uint8_t* schedules, int stages, std::uint8_t* block);

private:
    int stages_ = 1;
};

class TCipher_3DES : public TCipher_1DES {
public:
    static constexpr TCipherContext Context{8, 24, 768};
    static constexpr const char* kClassName = "TCipher_3DES";

    explicit TCipher_3DES(TProtection* protection = nullptr) : TCipher_1DES(Context, 3, protection) {}
    const char* ClassName() const override { return kClassName; }

    static const std::uint8_t* TestVector();
    static bool SelfTest() { return CipherSelfTest<TCipher_3DES>(); }

    void Init(const void* key, int size, const void* iv) override;
    void Encode(std::uint8_t* block) override;
    void Decode(std::uint8_t* block) override;
};

}  // namespace kv
