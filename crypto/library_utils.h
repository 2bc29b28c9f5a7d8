#pragma once
// Small helpers the cipher and hash classes share.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// dest[i] = a[i] ^ b[i] for i < size; dest may be a or b.
void XORBuffers(const void* a, const void* b, int size, void* dest);

// 0 when the two blocks are equal, non-zero otherwise.
int MemCompare(const void* a, const void* b, int size);

// Reverses the byte order of one 32-bit word, or of count words (source and
// dest may be the same).
std::uint32_t SwapInteger(std::uint32_t value);
void SwapIntegerBuffer(const void* source, void* dest, int count);

// The class name without everything up to and including its first underscore
// ("THash_Tiger" gives "Tiger"); a name without underscore is returned whole.
std::string GetShortClassName(std::string_view className);

// The fixed 32-byte input of every cipher and hash self test.
const std::uint8_t* GetTestVector();
constexpr int kTestVectorSize = 32;

}  // namespace kv
