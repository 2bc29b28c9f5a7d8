#pragma once
// Overwrites a block that held secret material before it is released:
// 0xAA, 0x55, then for each pass i in [0, passes) the byte (i XOR 0xFF), then
// zeros. Every write goes through a volatile pointer, so the compiler cannot
// drop the fills even when the block is freed right after. A null pointer is
// left alone.
#include <cstddef>

namespace kv {

void WipeMemory(void* buffer, std::size_t size, int passes);

}  // namespace kv
