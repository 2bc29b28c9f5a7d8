#pragma once
// Internal to TCipher_Rijndael: CBC decoding with the vector AES
// instructions (VAES on 256-bit registers, two blocks per instruction),
// rijndael_vaes.cpp. Same contract and same bytes as
// rijndael_aesni::DecryptCBC; call it only when Supported() is true.
#include <cstddef>
#include <cstdint>

namespace kv::rijndael_vaes {

// True when the CPU offers VAES and AVX2 and the system saves the 256-bit
// registers; detected once.
bool Supported();

void DecryptCBC(const std::uint8_t* roundKeys, int rounds, std::uint8_t* feedback, const std::uint8_t* source,
                std::uint8_t* dest, std::size_t count);

}  // namespace kv::rijndael_vaes
