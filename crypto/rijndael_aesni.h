#pragma once
// Internal to TCipher_Rijndael: the block functions written with the AES
// instructions (rijndael_aesni.cpp). They take the round keys exactly as the
// portable key schedule lays them out (16 bytes per round key, AES byte
// order; for decryption the equivalent-inverse-cipher keys). Call them only
// when Supported() is true.
#include <cstddef>
#include <cstdint>

namespace kv::rijndael_aesni {

// True when the CPU offers AES-NI and SSE4.1; detected once, at start-up.
bool Supported();

// One block; `in` and `out` may be equal.
void EncryptBlock(const std::uint8_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out);
void DecryptBlock(const std::uint8_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out);

// CBC decoding of `count` blocks: P[i] = D(C[i]) ^ C[i-1], with C[-1] the
// 16 bytes at `feedback`, which end as the last ciphertext block. `source`
// and `dest` are equal or do not overlap.
void DecryptCBC(const std::uint8_t* roundKeys, int rounds, std::uint8_t* feedback, const std::uint8_t* source,
                std::uint8_t* dest, std::size_t count);

}  // namespace kv::rijndael_aesni
