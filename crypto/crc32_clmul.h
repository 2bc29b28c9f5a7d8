#pragma once
// Internal to the CRC-32: the register update written with the carry-less
// multiply instruction (PCLMULQDQ), folding 64 bytes per step in four
// independent 128-bit lanes (crc32_clmul.cpp). Same contract and same results
// as the portable CRC32Portable; call Update only when Supported() is true.
#include <cstddef>
#include <cstdint>

namespace kv::crc32_clmul {

// True when the CPU offers PCLMULQDQ and SSE4.1; detected once.
bool Supported();

std::uint32_t Update(std::uint32_t crc, const void* data, std::size_t size);

}  // namespace kv::crc32_clmul
